// An under-damped spring released from rest at 0 that settles at 1, described like a platform spring
// animation: its response (the period of the undamped oscillation) and its damping fraction.
// Thread: any; plain values.
#pragma once

namespace tavix::look {

struct DampedSpring {
    double response;         // seconds per undamped oscillation (2π / ω0), > 0
    double dampingFraction;  // ζ, strictly between 0 and 1

    // Position `seconds` after the release: 0 at 0, rising past 1 by exp(-ζπ / √(1-ζ²)) and settling at 1.
    double position(double seconds) const;
    // Time from which the position stays within `tolerance` of 1 (the oscillation's envelope drops below it).
    double settleSeconds(double tolerance) const;
};

}  // namespace tavix::look
