// The shared look as Qt's palette, for what Qt draws with its own colours inside Tavix's windows: the save
// dialog and the folder chooser of Qt Quick Dialogs (title band, file list, name field, buttons). Tavix's
// own views never read it; they take their colours from Palette.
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
