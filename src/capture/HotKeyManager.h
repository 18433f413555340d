// The two system-wide hot keys that set zoom marks during a recording: zoom in, and back out.
// The recording session registers its two shortcuts when a recording starts with manual marks on and
// unregisters them when it stops; the hot-key diagnostic registers them to count presses.
// Key events are read on a connection of its own to the X server by a reading thread, started at the
// first registration and kept until the manager is dropped; every press of a held combination reaches
// onTrigger later on the main thread, one per press however long the key is held.
// Thread: main thread for everything, onTrigger included.
// Owns: that connection with its grabs and the reading thread; the key layout (for the log's key
// names) must outlive the manager.
#pragma once

#include "capture/HeldHotKeys.h"
#include "model/shortcuts/KeyLayout.h"
#include "model/shortcuts/Shortcut.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavix {

namespace x11 {
class GlobalKeyGrabber;
}

class HotKeyManager : public QObject {
    Q_OBJECT

public:
    // The raw value is the action's hot-key id.
    enum class Action : uint32_t { zoomIn = 1, zoomOut = 2 };

    // "TAVX" as a four-character code (first character in the most significant byte): the manager's
    // tag, the signature of every hot-key id it registers.
    static constexpr uint32_t kSignature = uint32_t('T') << 24 | uint32_t('A') << 16 | uint32_t('V') << 8 | 'X';

    // `display` names the X display ($DISPLAY when empty).
    explicit HotKeyManager(const KeyLayout& layout, std::string display = {}, QObject* parent = nullptr);
    ~HotKeyManager() override;

    // Called on the main thread for every press of a held combination; set it before registering.
    std::function<void(Action)> onTrigger;

    // Replaces whatever was held by the two shortcuts and gives the actions that could not be
    // registered, zoom in first (empty when both were). A shortcut without ⌃, ⌥ or ⌘ fails without a
    // trace; one whose key this keyboard lacks, one that another client holds, and both when the X
    // server cannot be reached, fail with a logged error. ("register" is a C++ keyword.)
    std::vector<Action> registerShortcuts(const Shortcut& zoomIn, const Shortcut& zoomOut);

    // Releases every held combination; the reading thread stays for the next registration.
    void unregisterAll();

    // What is held now, readable from any thread; it lives as long as its last reader.
    std::shared_ptr<const HeldHotKeys> heldHotKeys() const { return held_; }

    // "zoomIn" or "zoomOut".
    static std::string_view caseName(Action action);

private:
    struct HotKeyId {
        uint32_t signature = kSignature;
        uint32_t id = 0;  // the action's raw value
    };
    struct Registration {
        HotKeyId id;
        Shortcut combination;  // as held: key code and the ⌃ ⌥ ⇧ ⌘ bits
    };

    bool startEventHandling();
    std::optional<Registration> registerOne(Action action, const Shortcut& shortcut);
    void handlePress(const Shortcut& press);

    const KeyLayout& layout_;
    const std::string display_;
    std::vector<Registration> refs_;
    std::unique_ptr<x11::GlobalKeyGrabber> grabber_;
    std::shared_ptr<HeldHotKeys> held_ = std::make_shared<HeldHotKeys>();
};

}  // namespace tavix
