// The keyboard layout as the model needs it: the characters a key types.
// Implemented by the platform layer (the X keyboard layout) and injected by the application and the
// command line; tests may use a simulated one.
// Thread: implementations may be called from any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tavix {

class KeyLayout {
public:
    virtual ~KeyLayout() = default;

    // The UTF-8 text that the key with this stored virtual key code types without any modifier key in the
    // current layout; nothing when there is no layout, the key is unknown to it, is a dead key or types
    // no character.
    virtual std::optional<std::string> characters(uint16_t keyCode) const = 0;
};

}  // namespace tavix
