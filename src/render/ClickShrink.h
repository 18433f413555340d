// How much the cursor shrinks right after a click: down to 1 - amount over 0.1 s, back to full size
// over the next 0.22 s. Pure; any thread.
#pragma once

namespace tavix {

// The scale factor `ageSeconds` after a click; 1 before the click, from 0.32 s on, and for NaN.
double clickShrinkScale(double ageSeconds, double amount);

}  // namespace tavix
