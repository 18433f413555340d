// The logic of the main window's content, one per window: which page is shown and what its tabs look like,
// the top bar's reload button, and the application-wide reactions while the window is open:
//   - a finished recording opens in the editor, the library rescans and the edit page comes up (a failed
//     one changes nothing here); not once the application quits, when the quit finishes the recording;
//   - shown(): with "--hud-demo" the recording panel comes up without a recording (its stop only hides it);
//     on the edit page without an open recording, the latest recording is loaded;
//   - each time the application becomes active: the permission statuses are refreshed (at once and through
//     the asynchronous screen probe) and, with "--seek <seconds>", the editor seeks there 0.6 s later.
// Launch flags are searched anywhere in the arguments: "--edit" wins over "--library" for the first page.
//
// Thread: main thread. Holds the application's objects without owning them; they outlive it.
#pragma once

#include "app/shell/AppObjects.h"
#include "capture/RecordingSessionState.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <chrono>
#include <optional>
#include <string_view>

namespace tavix::app {

class RootView : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString mode READ modeText NOTIFY modeChanged)
    Q_PROPERTY(QStringList tabs READ tabs CONSTANT)
    Q_PROPERTY(bool showsReloadLatest READ showsReloadLatest NOTIFY modeChanged)
    Q_PROPERTY(QString reloadLatestText READ reloadLatestText CONSTANT)
    Q_PROPERTY(QString hintTitle READ hintTitle CONSTANT)
    Q_PROPERTY(QString hintBody READ hintBody CONSTANT)

public:
    // The pages, in the order of their tabs; the raw values are the tab texts.
    enum class Mode { record, library, edit };
    static constexpr Mode kAllModes[] = {Mode::record, Mode::library, Mode::edit};

    // How long after the application became active the "--seek" flag moves the playhead: the editor has
    // loaded its recording by then.
    static constexpr std::chrono::milliseconds kSeekDelay{600};

    RootView(AppObjects objects, QStringList arguments, QObject* parent = nullptr);

    // The first page for these process arguments.
    static Mode initialMode(const QStringList& arguments);
    // The "--seek" time: the argument after the first "--seek" when the whole of it is a number (no white
    // space before it, nothing after it, not nan); nothing otherwise.
    static std::optional<double> seekTime(const QStringList& arguments);

    Mode mode() const { return mode_; }
    void selectMode(Mode mode);
    // A tab's action, by its text; a text that is no tab is ignored (logged).
    Q_INVOKABLE void selectMode(const QString& raw);
    // The library page handed a recording to the editor: the edit page comes up, nothing more.
    Q_INVOKABLE void showEditPage();
    // The top bar's "重新载入最近录制".
    Q_INVOKABLE void reloadLatest();
    // The window came on screen.
    Q_INVOKABLE void shown();
    // The application became active (the shell connects this to the application's state).
    void applicationBecameActive();
    // The recording session's new state (connected to the session's stateChanged).
    void recordingStateChanged(const RecordingSessionState& state);
    // The application quits: a recording that finishes from now on is left in the library, not opened.
    void applicationQuits() { applicationQuits_ = true; }

    QString modeText() const;
    static QStringList tabs();
    bool showsReloadLatest() const { return mode_ == Mode::edit; }
    static QString reloadLatestText();
    static QString hintTitle();
    static QString hintBody();

signals:
    void modeChanged();

private:
    void setMode(Mode mode);

    AppObjects objects_;
    QStringList arguments_;
    Mode mode_;
    bool applicationQuits_ = false;
};

std::string_view rawValue(RootView::Mode mode);
std::optional<RootView::Mode> rootModeFromRaw(std::string_view raw);

}  // namespace tavix::app
