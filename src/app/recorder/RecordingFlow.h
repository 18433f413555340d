// The road every interactive recording takes: the recording page's start/stop button, the recording panel's
// stop control and the "--auto-record" launch flag all come here. The flow shows the panel (which puts the
// main window away), waits kPanelSettleDelay so the first frames show the desktop rather than the window
// leaving, reads the start arguments at that moment and starts the session; a failed start hides the panel
// again. A stop stops the session and hides the panel once the package is written.
//
// The session alone changes its state; the flow only watches it. A stop is never lost: during the settle
// wait it cancels the start and hides the panel, while the session is preparing it stops the recording as
// soon as it is running. A start while one is pending, preparing or finishing does nothing, so the panel is
// never shown twice nor hidden under a running recording. A recording that ends by itself (its window closed,
// its monitor removed, the disk full) ends like a stopped one: the panel is hidden once the package is
// written. A picked window that has closed leaves the selection when the desktop tells of it, at the start and after
// every recording; a start without the picked window is refused by the session, never made of another window. After
// every start and every recording the sound server is looked at again, so that the page offers the microphone and the
// system audio as they are now.
//
// Thread: main thread. Owned by the application: its waits are timers that are never cancelled and may
// outlive every page. Holds the shared objects without owning them; they outlive it.
#pragma once

#include "app/shell/AppObjects.h"
#include "capture/RecordingSessionState.h"

#include <QObject>
#include <QStringList>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

namespace tavix::app {

class CameraModeSetting;
class RecordingPanel;
struct StartArguments;

class RecordingFlow : public QObject {
    Q_OBJECT

public:
    // Between showing the panel and starting: the main window has gone and the panel is drawn.
    static constexpr std::chrono::milliseconds kPanelSettleDelay{350};
    // "--auto-record": the page is drawn before the recording starts, and the recording is long enough to edit.
    static constexpr std::chrono::milliseconds kAutoRecordStartDelay{2000};
    static constexpr std::chrono::milliseconds kAutoRecordStopDelay{4000};

    RecordingFlow(AppObjects objects, CameraModeSetting& cameraMode, RecordingPanel& panel, QStringList arguments,
                  QObject* parent = nullptr);

    // The start/stop button: stops a running recording (then hides the panel), otherwise starts one (see
    // above). `done` runs when this call's work is over: the recording runs or failed, or the stop finished.
    void startRecording(std::function<void()> done = {});
    // The panel's stop control.
    void hudStopAction();
    // The recording page came on screen: the permissions are read again (at once and through the screen
    // probe) and, with "--auto-record", a recording starts kAutoRecordStartDelay later and stops
    // kAutoRecordStopDelay after that.
    void pageAppeared();
    // "--auto-record": with "--with-camera" the camera toggle first follows the camera access.
    void autoRecordTask();

    // The process of the picked window when the window scope is resolved, else none.
    std::optional<std::int32_t> pickedWindowPID() const;
    // What a start now would ask the session for.
    StartArguments startArguments() const;
    // Between the panel's show and the session's start.
    bool startPending() const { return pendingStart_.has_value(); }

private:
    void beginStart(std::function<void()> done);
    void stopThenHide(std::function<void()> done);
    // The session's state changed: a finishing that no stop of this flow asked for hides the panel when done.
    void sessionStateChanged();
    void recordingEnded();
    // Runs `then` once the session's state is no longer `busy` (at once when it is not now).
    void whenStateLeaves(RecordingSessionState::Case busy, std::function<void()> then);

    AppObjects objects_;
    CameraModeSetting& cameraMode_;
    RecordingPanel& panel_;
    QStringList arguments_;
    std::optional<std::uint64_t> pendingStart_;  // the ticket of the start in its settle wait
    std::uint64_t nextTicket_ = 0;
    bool startInFlight_ = false;      // the session is starting for this flow
    bool stopWhenRecording_ = false;  // a stop came while the session was starting
    bool stopping_ = false;           // this flow waits for the session to finish
};

}  // namespace tavix::app
