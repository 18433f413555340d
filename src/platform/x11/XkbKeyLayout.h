// The keyboard layout through xkbcommon: the characters a stored virtual key code types.
// With an X connection it reads the core keyboard's keymap and active group from the server on every
// call, so a layout switch shows at once; without one, or when the server offers no XKB or stops
// answering, it uses the default US layout built by xkbcommon.
// Thread: any; calls are serialised by a lock.
// Owns: its xkbcommon context and the US keymap; the connection must outlive this object.
#pragma once

#include "model/shortcuts/KeyLayout.h"
#include "platform/x11/XConnection.h"

#include <memory>
#include <mutex>

struct xkb_context;
struct xkb_keymap;

namespace tavix::x11 {

class XkbKeyLayout final : public KeyLayout {
public:
    explicit XkbKeyLayout(XConnection* connection);
    ~XkbKeyLayout() override;

    // Translated without modifiers, except that the keypad types digits as on a keyboard without
    // num lock.
    std::optional<std::string> characters(uint16_t keyCode) const override;

    // Whether the server's layout is read (false: the default US layout).
    bool readsServerLayout() const { return deviceId_ >= 0; }

private:
    std::optional<std::string> translate(xkb_keymap* keymap, uint32_t layout, uint32_t keycode) const;
    xkb_keymap* usKeymap() const;

    mutable std::mutex mutex_;
    xkb_context* context_ = nullptr;
    XConnection* connection_ = nullptr;
    int32_t deviceId_ = -1;                   // the core keyboard; -1 when the server's layout cannot be read
    mutable xkb_keymap* usKeymap_ = nullptr;  // built on first need
};

}  // namespace tavix::x11
