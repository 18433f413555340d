// The logic of one shortcut recorder control: a button that shows a key combination and, once clicked,
// waits for the next key press carrying Control, Option (Alt) or Command (Super), which becomes the new
// combination.
//
// The combination is given (`shortcut`, a tavix::Shortcut in a QVariant) and stored by whoever gave it, on
// `recorded`: `shortcut: settings.zoomIn; onRecorded: (s) => settings.zoomIn = s`. `conflictsWith` is the
// other combination it must differ from (a Shortcut, or nothing); an equal one is still stored, only marked.
//
// While capturing, the recorder watches the whole application's keyboard through an event filter on the
// application and swallows every key press, key release and shortcut override, so that no other control,
// shortcut or text field sees a key meanwhile. A key press is judged by judgeShortcutKeyPress (the X key
// code, state and keysym that the platform puts in the event). Capturing ends on a recorded combination,
// Escape, a second toggleCapture, or when `control` (the control's item) is hidden or leaves its window,
// and when the view is destroyed: each way removes the filter.
//
// Texts are shown with the keyboard layout of the display unless a test sets its own.
// Thread: main thread.
#pragma once

#include "app/recorder/ShortcutKeyPress.h"
#include "model/shortcuts/KeyLayout.h"
#include "model/shortcuts/Shortcut.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QVariant>
#include <optional>

namespace tavix::app {

class ShortcutRecorderView : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariant shortcut READ shortcutValue WRITE setShortcutValue NOTIFY shortcutChanged)
    Q_PROPERTY(QVariant conflictsWith READ conflictsWithValue WRITE setConflictsWithValue NOTIFY conflictsWithChanged)
    Q_PROPERTY(QQuickItem* control READ control WRITE setControl NOTIFY controlChanged)
    Q_PROPERTY(bool capturing READ capturing NOTIFY capturingChanged)
    Q_PROPERTY(QString hint READ hint NOTIFY hintChanged)  // empty when there is none
    Q_PROPERTY(bool isConflicting READ isConflicting NOTIFY appearanceChanged)
    Q_PROPERTY(QString buttonText READ buttonText NOTIFY appearanceChanged)
    Q_PROPERTY(QString warningText READ warningText NOTIFY appearanceChanged)

public:
    static constexpr const char* kCapturingText = "按下组合键…";
    static constexpr const char* kHintText = "至少要带一个 Ctrl / Alt / Super";
    static constexpr const char* kConflictText = "与另一个快捷键相同，两者不能同时生效";

    explicit ShortcutRecorderView(QObject* parent = nullptr);
    ~ShortcutRecorderView() override;

    const std::optional<Shortcut>& shortcut() const { return shortcut_; }
    void setShortcut(std::optional<Shortcut> shortcut);
    QVariant shortcutValue() const;
    void setShortcutValue(const QVariant& value);
    const std::optional<Shortcut>& conflictsWith() const { return conflictsWith_; }
    void setConflictsWith(std::optional<Shortcut> other);
    QVariant conflictsWithValue() const;
    void setConflictsWithValue(const QVariant& value);
    QQuickItem* control() const { return control_; }
    void setControl(QQuickItem* control);
    // The layout the texts are shown with; null goes back to the display's. The caller keeps it alive.
    void setKeyLayout(const KeyLayout* layout);

    bool capturing() const { return capturing_; }
    QString hint() const { return hint_; }
    // The other combination registers the same hot key as this one (registersSameHotKey).
    bool isConflicting() const;
    // "按下组合键…" while capturing, else the combination's display string.
    QString buttonText() const;
    // The hint, else the conflict text when conflicting, else empty.
    QString warningText() const;

    // The button's action: starts capturing (clearing the hint), or ends it.
    Q_INVOKABLE void toggleCapture();
    Q_INVOKABLE void stopCapture();
    // What the filter does with a key press while capturing.
    void handleKeyPress(const ShortcutKeyPress& press);

signals:
    void shortcutChanged();
    void conflictsWithChanged();
    void controlChanged();
    void capturingChanged();
    void hintChanged();
    // isConflicting, buttonText or warningText may have changed.
    void appearanceChanged();
    // A combination was pressed: the giver stores it (a tavix::Shortcut in the QVariant).
    void recorded(const QVariant& shortcut);
    // The same, for C++ callers.
    void recordedShortcut(const tavix::Shortcut& shortcut);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const KeyLayout& keyLayout() const;
    void setHint(QString hint);
    void watchVisibility();
    void stopWhenHidden();

    std::optional<Shortcut> shortcut_;
    std::optional<Shortcut> conflictsWith_;
    QPointer<QQuickItem> control_;
    QPointer<QQuickWindow> window_;  // the control's window, whose hiding also ends capturing
    const KeyLayout* keyLayout_ = nullptr;
    bool capturing_ = false;
    bool filterInstalled_ = false;
    QString hint_;
};

}  // namespace tavix::app
