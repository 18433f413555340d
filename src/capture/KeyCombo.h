// How a recorded key press reads, and which key presses are stored at all.
// Thread: any. Pure functions (the layout answers from any thread).
#pragma once

#include "model/shortcuts/KeyLayout.h"
#include "platform/x11/InputMonitor.h"

#include <optional>
#include <string>

namespace tavix {

// The fixed names of keys that type nothing printable or a blank: ⏎ ⇥ 空格 ⌫ esc ← → ↓ ↑.
std::optional<std::string> specialKeyName(uint16_t virtualKey);

// "⌃⌥⇧⌘" for the modifiers held, in this order, then the key: its fixed name, else the characters it
// types without modifiers, upper-cased. A key that types nothing gives the modifiers alone (possibly
// ""), except a key with a fixed name: the arrows type nothing here, yet have names.
// Examples: ⌘C, ⌃⇧空格, esc.
std::string keyCombo(const x11::KeyInput& key, const KeyLayout& layout);

// Whether a key press may be written: it carries ⌃, ⌥ or ⌘, or it is a function key or a key of the
// fixed table that types no text (not the space bar). Plain typing, with or without ⇧ or AltGr, is
// never stored: X11 cannot tell when a password is being typed.
bool isStoredKeyPress(const x11::KeyInput& key);

}  // namespace tavix
