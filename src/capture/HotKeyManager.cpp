/*
 * Registers the two zoom shortcuts as global X grabs and routes their presses to onTrigger.
 * registerShortcuts drops every earlier grab, opens the key grabber once, grabs each valid
 * shortcut through registerOne and publishes what it holds to the shared HeldHotKeys. The
 * grabber's callback only queues handlePress onto this object's thread, where the press is matched
 * against refs_. registerShortcuts and unregisterAll keep refs_ and held_ in step.
 */
#include "capture/HotKeyManager.h"

#include "base/concurrency/MainThread.h"
#include "base/log/Log.h"
#include "platform/x11/GlobalKeyGrabber.h"
#include "platform/x11/KeyCodeTable.h"

#include <QMetaObject>

#include <algorithm>

namespace tavix {
namespace {

// A shift-only or bare key would take a key from every application's typing.
constexpr uint64_t kRequiredModifiers = Shortcut::kControl | Shortcut::kOption | Shortcut::kCommand;

}  // namespace

HotKeyManager::HotKeyManager(const KeyLayout& layout, std::string display, QObject* parent)
    : QObject(parent), layout_(layout), display_(std::move(display)) {}

HotKeyManager::~HotKeyManager() {
    unregisterAll();
    grabber_.reset();  // ends the reading thread before any member it posts to goes
}

std::string_view HotKeyManager::caseName(Action action) { return action == Action::zoomIn ? "zoomIn" : "zoomOut"; }

std::vector<HotKeyManager::Action> HotKeyManager::registerShortcuts(const Shortcut& zoomIn, const Shortcut& zoomOut) {
    unregisterAll();
    // Called before the modifier check. When the grabber cannot be opened, each shortcut that has
    // a required modifier fails, and the cause is logged once, here.
    const bool handling = startEventHandling();
    std::vector<Action> failed;
    for (auto [action, shortcut] : {std::pair{Action::zoomIn, zoomIn}, std::pair{Action::zoomOut, zoomOut}}) {
        // For example, ⇧F5 carries only kShift, so it fails here with no log line.
        if (!(shortcut.modifierFlags & kRequiredModifiers)) {
            failed.push_back(action);
            continue;
        }
        std::optional<Registration> registration = handling ? registerOne(action, shortcut) : std::nullopt;
        if (registration)
            refs_.push_back(*registration);
        else
            failed.push_back(action);
    }
    std::vector<Shortcut> held;
    for (const Registration& registration : refs_) held.push_back(registration.combination);
    // Built from refs_, so the published set holds exactly what was grabbed, in registration
    // order.
    held_->replace(std::move(held));
    return failed;
}

bool HotKeyManager::startEventHandling() {
    if (grabber_) return true;
    auto grabber = x11::GlobalKeyGrabber::open(
        [this](Shortcut press) {
            // The press is queued to this object's thread, so handlePress and onTrigger never run
            // inside the grabber's callback.
            QMetaObject::invokeMethod(
                this, [this, press] { handlePress(press); }, Qt::QueuedConnection);
        },
        display_);
    if (!grabber) {
        TAVIX_LOG("hotkey", error, "no hot keys: %s", grabber.error().c_str());
        return false;
    }
    grabber_ = std::move(*grabber);
    return true;
}

std::optional<HotKeyManager::Registration> HotKeyManager::registerOne(Action action, const Shortcut& shortcut) {
    const std::string shown = shortcut.displayString(layout_);
    // The duplicate check, the grab and the matching in handlePress all use this reduced form, so
    // they compare only the ⌃ ⌥ ⇧ ⌘ bits.
    const Shortcut combination = HeldHotKeys::heldForm(shortcut);
    if (!x11::xKeycodeForVirtualKey(combination.keyCode)) {
        TAVIX_LOG("hotkey", error, "register %s failed: key code %d has no key on this keyboard", shown.c_str(),
                  int(combination.keyCode));
        return std::nullopt;
    }
    // The server lets one client grab a combination twice; a second action on it would take over
    // the first one's presses and release its grab when it goes.
    if (std::ranges::any_of(refs_, [&](const Registration& held) { return held.combination == combination; })) {
        TAVIX_LOG("hotkey", error, "register %s failed: the other mark already uses it", shown.c_str());
        return std::nullopt;
    }
    if (const auto granted = grabber_->grab(combination); !granted) {
        // connected separates a refused grab from a lost connection; it only chooses the log text.
        if (grabber_->connected())
            TAVIX_LOG("hotkey", error, "register %s failed (%d) — 可能已被其它 App 占用", shown.c_str(),
                      granted.error());
        else
            TAVIX_LOG("hotkey", error, "register %s failed: the X server is gone", shown.c_str());
        return std::nullopt;
    }
    TAVIX_LOG("hotkey", info, "registered %s as %s", shown.c_str(), caseName(action).data());
    // The action's raw value, 1 or 2, becomes the id that handlePress turns back into an Action.
    return Registration{HotKeyId{kSignature, uint32_t(action)}, combination};
}

void HotKeyManager::unregisterAll() {
    // refs_ gains entries only after a grabber has opened, and grabber_ is reset only in the
    // destructor, after this call. So grabber_ is set whenever this loop has something to ungrab.
    for (const Registration& registration : refs_) grabber_->ungrab(registration.combination);
    refs_.clear();
    // Cleared too, so the event recorder no longer takes these keys for zoom marks.
    held_->replace({});
}

void HotKeyManager::handlePress(const Shortcut& press) {
    if (!isMainThread()) {
        TAVIX_LOG("hotkey", fault, "a hot-key press reached a thread other than the main thread; dropped");
        return;
    }
    // A press that is no longer held (released meanwhile), or another key typed while a held one is down.
    const auto held = std::ranges::find(refs_, press, &Registration::combination);
    if (held == refs_.end()) return;
    const uint32_t id = held->id.id;  // the signature is not examined
    if (id != uint32_t(Action::zoomIn) && id != uint32_t(Action::zoomOut)) return;
    // With onTrigger unset, the press is dropped without a word.
    if (onTrigger) onTrigger(Action(id));
}

}  // namespace tavix
