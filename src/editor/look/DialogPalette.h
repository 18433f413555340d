// The shared look as Qt's palette, for what Qt draws with its own colours inside Tavix's windows (the parts
// of Qt Quick Controls a view does not restyle: a scroll bar, a text field's selection, any dialog of Qt's
// own). Tavix's own views never read it; they take their colours from Palette.
//   window: card     windowText, text, buttonText, brightText: text1     base: well     alternateBase: panel
//   button: chip     light (title band, highlighted row): chip            midlight (pressed row): lineHover
//   mid (field outline): lineHover     dark (dialog outline): line        shadow (dimmed window): black
//   highlight, link: accent     highlightedText: well     placeholderText: text4     disabled texts: text5
// Thread: any.
#pragma once

#include <QPalette>

namespace tavix::look {

QPalette dialogPalette();

}  // namespace tavix::look
