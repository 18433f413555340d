/*
 * Drives one recorder control: it holds the shown shortcut and the one it must differ from, and
 * while capturing it turns application key events into recorded shortcuts. toggleCapture installs
 * an application-wide event filter. eventFilter swallows key traffic and passes presses to
 * handleKeyPress, which acts on the outcome of judgeShortcutKeyPress. stopCapture takes the filter
 * off; it is reached from Escape, a recording, a second toggle and the visibility watch on the
 * control and its window. Each setter compares first and emits its own signal plus
 * appearanceChanged only on a real change.
 */
#include "app/recorder/ShortcutRecorderView.h"

#include "platform/x11/DisplayKeyLayout.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include <memory>
#include <type_traits>

namespace tavix::app {
namespace {

// A QVariant holding anything other than a Shortcut, an invalid one included, reads as no
// shortcut. Setting such a value therefore clears the property.
std::optional<Shortcut> shortcutOf(const QVariant& value) {
    if (value.metaType() == QMetaType::fromType<Shortcut>()) return value.value<Shortcut>();
    return std::nullopt;
}

QVariant valueOf(const std::optional<Shortcut>& shortcut) {
    return shortcut ? QVariant::fromValue(*shortcut) : QVariant();
}

bool isKeyEvent(const QEvent& event) {
    return event.type() == QEvent::KeyPress || event.type() == QEvent::KeyRelease ||
           event.type() == QEvent::ShortcutOverride;
}

}  // namespace

ShortcutRecorderView::ShortcutRecorderView(QObject* parent) : QObject(parent) {}

// The instance check skips the removal when the application object no longer exists at teardown.
ShortcutRecorderView::~ShortcutRecorderView() {
    if (filterInstalled_ && QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
}

void ShortcutRecorderView::setShortcut(std::optional<Shortcut> shortcut) {
    if (shortcut == shortcut_) return;
    shortcut_ = shortcut;
    emit shortcutChanged();
    emit appearanceChanged();
}

QVariant ShortcutRecorderView::shortcutValue() const { return valueOf(shortcut_); }

void ShortcutRecorderView::setShortcutValue(const QVariant& value) { setShortcut(shortcutOf(value)); }

void ShortcutRecorderView::setConflictsWith(std::optional<Shortcut> other) {
    if (other == conflictsWith_) return;
    conflictsWith_ = other;
    emit conflictsWithChanged();
    emit appearanceChanged();
}

QVariant ShortcutRecorderView::conflictsWithValue() const { return valueOf(conflictsWith_); }

void ShortcutRecorderView::setConflictsWithValue(const QVariant& value) { setConflictsWith(shortcutOf(value)); }

void ShortcutRecorderView::setControl(QQuickItem* control) {
    if (control == control_) return;
    // Drops every connection from the old control to this view, including the visibleChanged and
    // windowChanged ones made by watchVisibility.
    if (control_) disconnect(control_, nullptr, this, nullptr);
    control_ = control;
    watchVisibility();
    emit controlChanged();
}

// Runs on a new control and on each windowChanged. The old window is disconnected first, so hiding
// a window the control has left cannot stop capture.
void ShortcutRecorderView::watchVisibility() {
    if (window_) disconnect(window_, nullptr, this, nullptr);
    window_ = control_ ? control_->window() : nullptr;
    if (control_) {
        // UniqueConnection keeps the repeated calls here from stacking duplicate connections on
        // the control.
        connect(control_, &QQuickItem::visibleChanged, this, &ShortcutRecorderView::stopWhenHidden,
                Qt::UniqueConnection);
        connect(control_, &QQuickItem::windowChanged, this, &ShortcutRecorderView::watchVisibility,
                Qt::UniqueConnection);
    }
    if (window_) connect(window_, &QWindow::visibleChanged, this, &ShortcutRecorderView::stopWhenHidden);
    // Checks at once, so a control that is already hidden, or that has no window, ends any capture
    // in progress.
    stopWhenHidden();
}

void ShortcutRecorderView::stopWhenHidden() {
    if (!control_) return;
    // A missing window counts as hidden.
    if (!control_->isVisible() || !window_ || !window_->isVisible()) stopCapture();
}

void ShortcutRecorderView::setKeyLayout(const KeyLayout* layout) {
    keyLayout_ = layout;
    emit appearanceChanged();
}

const KeyLayout& ShortcutRecorderView::keyLayout() const {
    if (keyLayout_) return *keyLayout_;
    // One connection for every recorder of the process, opened on first use.
    static const std::unique_ptr<KeyLayout> display = x11::openDisplayKeyLayout();
    return *display;
}

bool ShortcutRecorderView::isConflicting() const {
    // Both shortcuts must be set; with either one missing there is no conflict.
    return shortcut_ && conflictsWith_ && registersSameHotKey(*shortcut_, *conflictsWith_);
}

QString ShortcutRecorderView::buttonText() const {
    if (capturing_) return QString::fromUtf8(kCapturingText);
    // With no shortcut the button text is empty.
    return shortcut_ ? QString::fromStdString(shortcut_->displayString(keyLayout())) : QString();
}

QString ShortcutRecorderView::warningText() const {
    // The hint takes precedence over the conflict text. A rejected press therefore hides the
    // conflict warning until toggleCapture clears the hint at the next start.
    if (!hint_.isEmpty()) return hint_;
    return isConflicting() ? QString::fromUtf8(kConflictText) : QString();
}

void ShortcutRecorderView::toggleCapture() {
    if (capturing_) {
        stopCapture();
        return;
    }
    capturing_ = true;
    setHint({});
    // The filter is installed at most once; filterInstalled_ tracks it so stopCapture and the
    // destructor know whether to remove it.
    if (!filterInstalled_) {
        QCoreApplication::instance()->installEventFilter(this);
        filterInstalled_ = true;
    }
    emit capturingChanged();
    emit appearanceChanged();
}

void ShortcutRecorderView::stopCapture() {
    // The filter is removed before the capturing_ check, so the removal happens even when capture
    // is already off. The signals fire only when capturing actually changes.
    if (filterInstalled_) {
        QCoreApplication::instance()->removeEventFilter(this);
        filterInstalled_ = false;
    }
    if (!capturing_) return;
    capturing_ = false;
    emit capturingChanged();
    emit appearanceChanged();
}

void ShortcutRecorderView::handleKeyPress(const ShortcutKeyPress& press) {
    // ModifierChange and UnknownKey match no branch and do nothing, so capturing goes on.
    std::visit(
        [this](const auto& outcome) {
            using Outcome = std::decay_t<decltype(outcome)>;
            if constexpr (std::is_same_v<Outcome, shortcut_key::Cancel>) {
                stopCapture();
            } else if constexpr (std::is_same_v<Outcome, shortcut_key::Rejected>) {
                setHint(QString::fromUtf8(kHintText));
            } else if constexpr (std::is_same_v<Outcome, shortcut_key::Recorded>) {
                // Both signals carry the same shortcut, the C++ one first. stopCapture runs after
                // them, so their handlers still see capturing as true.
                emit recordedShortcut(outcome.shortcut);
                emit recorded(QVariant::fromValue(outcome.shortcut));
                stopCapture();
            }
        },
        judgeShortcutKeyPress(press));
}

bool ShortcutRecorderView::eventFilter(QObject* watched, QEvent* event) {
    // Outside capture, or for non-key events, the base class decides, and the event goes on as
    // usual.
    if (!capturing_ || !isKeyEvent(*event)) return QObject::eventFilter(watched, event);
    // Accepting the override keeps the application's shortcuts from firing; the press that follows is the
    // one judged, and neither reaches anything else.
    event->accept();
    if (event->type() == QEvent::KeyPress) {
        const auto& key = static_cast<const QKeyEvent&>(*event);
        // The native scan code is the X keycode, and a value above 0xFF becomes 0 rather than
        // wrapping. The native modifiers are cut to 16 bits, and the native virtual key is passed
        // as the keysym.
        handleKeyPress({uint8_t(key.nativeScanCode() <= 0xFF ? key.nativeScanCode() : 0),
                        uint16_t(key.nativeModifiers()), key.nativeVirtualKey()});
    }
    // Returning true stops delivery of every key event while capturing, releases and overrides
    // included.
    return true;
}

void ShortcutRecorderView::setHint(QString hint) {
    if (hint == hint_) return;
    hint_ = std::move(hint);
    emit hintChanged();
    emit appearanceChanged();
}

}  // namespace tavix::app
