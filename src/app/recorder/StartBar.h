// What the recording page's bottom bar shows for a given moment: the status line, the start/stop button (text,
// fill, whether it reacts, how bright it is), the readiness hint and, under the button, the session's notices
// (why the last recording ended by itself, what befell its package, a microphone or camera that did not record). A
// plain function of the session's state, the screen-recording permission and the scope selection, so every case can be
// checked without a window. Value types; any thread.
#pragma once

#include "app/state/ScopeSelection.h"
#include "capture/PackageTrouble.h"
#include "capture/PermissionManager.h"
#include "capture/RecordingSessionState.h"
#include "model/CaptureScope.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <optional>
#include <string>

namespace tavix::app {

struct StartBar {
    enum class Status { none, recording, failed };

    // Brightness of the button while the screen cannot be recorded or the selection is incomplete.
    static constexpr double kUnavailableOpacity = 0.4;

    Status status = Status::none;
    QString elapsedText;     // recording: the running time
    QString scopeLabel;      // recording: "全屏", "窗口" or "选定区域"
    QString failureMessage;  // failed: the session's message
    QString buttonText;
    QColor buttonFill;
    bool buttonEnabled = false;
    double buttonOpacity = 1;
    QString hintText;  // empty: no hint; "先选一个窗口", "「XTerm · victim」已关闭，先另选一个窗口" or "先框选一块区域"
    QStringList notices;  // in amber under the button, each on its own lines

    bool operator==(const StartBar&) const = default;
};

// The moment the bar shows.
struct StartBarInput {
    RecordingSessionState state = RecordingSessionState::idle();
    double elapsed = 0;  // seconds
    PermissionManager::Status screenRecording = PermissionManager::Status::granted;
    bool selectionReady = true;
    ScopeSelection::Kind kind = ScopeSelection::Kind::display;
    CaptureScope resolvedScope;
    // The picked window that closed, until another is picked: the hint says why a window is wanted again.
    std::optional<CaptureScope::WindowChoice> closedWindow;
    // The session's notices; each stays until the next start clears it.
    std::optional<std::string> interruptNotice;
    // What befell the package (its disk, its folder moved or gone); said once when it is the interruption, and
    // not for a folder gone when the recording failed for it (the failure says so).
    std::optional<PackageTrouble> packageTrouble;
    std::optional<std::string> micWarning;
    std::optional<std::string> cameraWarning;
};

StartBar startBarFor(const StartBarInput& input);

// The running time as "mm:ss.hh": whole minutes (past 59 when it runs that long), seconds and hundredths,
// each cut towards zero.
QString formatElapsed(double seconds);

// The status row's word for a scope.
QString scopeLabel(const CaptureScope& scope);

// The fills of the button.
QColor startFill();  // rose
QColor stopFill();   // a dark grey

}  // namespace tavix::app
