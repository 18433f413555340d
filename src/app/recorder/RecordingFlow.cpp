/*
 * Drives each start and stop of the recording session through three waits, each marked by its own
 * flag. pendingStart_ holds the ticket of the panel's settle timer, startInFlight_ covers the
 * session's preparing phase, and stopping_ covers the finishing phase a stop waits out. Each wait
 * ends either in a single-shot timer whose context is this flow or in whenStateLeaves, a
 * self-removing connection to the session's stateChanged. A stop that arrives during an earlier
 * wait is kept in these flags rather than sent to the session. sessionStateChanged catches a
 * finish that no stop of this flow asked for, so that case also reaches recordingEnded and hides
 * the panel.
 */
#include "app/recorder/RecordingFlow.h"

#include "app/recorder/CameraModeSetting.h"
#include "app/recorder/RecordingPanel.h"
#include "app/recorder/StartArguments.h"
#include "app/state/CaptureToggles.h"
#include "app/state/ScopeSelection.h"
#include "base/log/Log.h"
#include "capture/PermissionManager.h"
#include "capture/RecordingSession.h"

#include <QPointer>
#include <QTimer>
#include <memory>

namespace tavix::app {

namespace {
using Case = RecordingSessionState::Case;

// Callers may pass an empty function, such as the default argument or stopThenHide({}), so it is
// tested before the call.
void finish(const std::function<void()>& done) {
    if (done) done();
}
}  // namespace

RecordingFlow::RecordingFlow(AppObjects objects, CameraModeSetting& cameraMode, RecordingPanel& panel,
                             QStringList arguments, QObject* parent)
    : QObject(parent), objects_(objects), cameraMode_(cameraMode), panel_(panel), arguments_(std::move(arguments)) {
    connect(objects_.session, &RecordingSession::stateChanged, this, &RecordingFlow::sessionStateChanged);
}

std::optional<std::int32_t> RecordingFlow::pickedWindowPID() const {
    const ScopeSelection& selection = *objects_.scopeSel;
    if (!std::holds_alternative<CaptureScope::Window>(selection.resolvedScope().value)) return std::nullopt;
    if (!selection.pickedWindow()) return std::nullopt;
    return selection.pickedWindow()->pid;
}

StartArguments RecordingFlow::startArguments() const {
    const CaptureToggles& toggles = *objects_.toggles;
    const PermissionManager& permissions = *objects_.permissions;
    return startArgumentsFor({.keyboard = toggles.keyboard(),
                              .microphone = toggles.microphone(),
                              .systemAudio = toggles.systemAudio(),
                              .camera = toggles.camera(),
                              .cameraModeRaw = cameraMode_.raw(),
                              .scope = objects_.scopeSel->resolvedScope()},
                             {.accessibility = permissions.accessibility(),
                              .microphone = permissions.microphone(),
                              .camera = permissions.camera(),
                              .systemAudio = permissions.systemAudio(),
                              .soundServerReachable = permissions.soundServerReachable()});
}

void RecordingFlow::startRecording(std::function<void()> done) {
    const Case state = objects_.session->state().kind();
    // A press while a start or stop is under way is ignored, but it still runs done, so a caller
    // waiting on it (the auto-record chain) goes on.
    if (pendingStart_ || startInFlight_ || state == Case::preparing || state == Case::finishing) {
        TAVIX_LOG("recorder", info, "a start or stop is already under way; the button does nothing");
        finish(done);
        return;
    }
    if (state == Case::recording) {
        // A second press while recording acts as the stop.
        stopThenHide(std::move(done));
        return;
    }
    beginStart(std::move(done));
}

void RecordingFlow::beginStart(std::function<void()> done) {
    RecordingSession& session = *objects_.session;
    // The panel is the process's; the flow may be gone when its stop control is pressed.
    panel_.show(pickedWindowPID(), session, objects_.shortcuts, [flow = QPointer<RecordingFlow>(this)] {
        if (flow) flow->hudStopAction();
    });
    // Each start takes a new ticket, and the timer compares it with pendingStart_. For example,
    // ticket 1 is cancelled and ticket 2 becomes pending; when ticket 1's timer fires it sees 2,
    // not 1, and only runs its done.
    const std::uint64_t ticket = ++nextTicket_;
    pendingStart_ = ticket;
    QTimer::singleShot(kPanelSettleDelay, this, [this, ticket, done = std::move(done)]() mutable {
        if (pendingStart_ != ticket) {  // a stop cancelled it
            finish(done);
            return;
        }
        pendingStart_.reset();
        // A picked window that closed meanwhile (its ID perhaps taken by a new window) is not recorded: the start
        // asks for no window then, and the session refuses it.
        objects_.scopeSel->dropClosedPickedWindow();
        // The arguments are read after the settle wait, so toggles changed during those 350 ms are
        // used.
        const StartArguments arguments = startArguments();
        RecordingSession& session = *objects_.session;
        // This is set before start because start may leave preparing at once; whenStateLeaves then
        // runs immediately and clears it.
        startInFlight_ = true;
        session.start(std::nullopt, arguments.keyboard, objects_.shortcuts, arguments.microphone, arguments.systemAudio,
                      arguments.cameraMode, arguments.scope, arguments.camera, std::nullopt);
        whenStateLeaves(Case::preparing, [this, done = std::move(done)]() mutable {
            startInFlight_ = false;
            // The start has just tried the sound server: the chips follow what it found.
            objects_.permissions->refreshSound();
            RecordingSession& session = *objects_.session;
            panel_.showCameraPreview(&session.camera());
            // The start failed. Any stop queued meanwhile is dropped and the panel is hidden,
            // since nothing runs under it.
            if (session.state().kind() != Case::recording) {
                stopWhenRecording_ = false;
                panel_.hide();
                finish(done);
            } else if (stopWhenRecording_) {
                stopWhenRecording_ = false;
                TAVIX_LOG("recorder", notice, "stop was pressed while the recording started; it stops now");
                stopThenHide(std::move(done));
            } else {
                finish(done);
            }
        });
    });
}

void RecordingFlow::hudStopAction() {
    // Still in the settle wait: clearing the ticket makes the timer only run done, so the session
    // is never started.
    if (pendingStart_) {
        TAVIX_LOG("recorder", notice, "stop was pressed before the recording started; the start is cancelled");
        pendingStart_.reset();
        panel_.hide();
        return;
    }
    if (startInFlight_) {
        // The session is still preparing and cannot stop yet. beginStart's continuation reads this
        // flag once preparing ends.
        stopWhenRecording_ = true;
        return;
    }
    // The session's stop does nothing unless it is recording, and whenStateLeaves runs at once
    // when the session is not finishing, so the panel is hidden either way.
    stopThenHide({});
}

void RecordingFlow::stopThenHide(std::function<void()> done) {
    // This is set before stop, so sessionStateChanged, fired as the session enters finishing, sees
    // this flow's own stop and adds no second wait.
    stopping_ = true;
    objects_.session->stop();  // nothing unless recording
    whenStateLeaves(Case::finishing, [this, done = std::move(done)] {
        recordingEnded();
        finish(done);
    });
}

void RecordingFlow::sessionStateChanged() {
    // Only a finishing that this flow did not start is handled; every other state change is left
    // to the waits already set up.
    if (stopping_ || objects_.session->state().kind() != Case::finishing) return;
    TAVIX_LOG(
        "recorder", notice,
        "the recording ended without a stop of this flow (by itself or for a quit); it finishes as a stopped one");
    stopping_ = true;
    whenStateLeaves(Case::finishing, [this] { recordingEnded(); });
}

void RecordingFlow::recordingEnded() {
    // Clearing the flag lets the next unrequested finish be caught by sessionStateChanged.
    stopping_ = false;
    // The sound server may have gone while recording (the page then offers neither microphone nor system
    // audio, and looks for the server until it is back).
    objects_.permissions->refreshSound();
    objects_.scopeSel->dropClosedPickedWindow();
    panel_.hide();
}

void RecordingFlow::whenStateLeaves(Case busy, std::function<void()> then) {
    RecordingSession& session = *objects_.session;
    if (session.state().kind() != busy) {
        then();
        return;
    }
    // The connection lives in a shared_ptr captured by the slot, so the slot can disconnect itself
    // after the first change away from busy.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(&session, &RecordingSession::stateChanged, this,
                          [&session, busy, connection, then = std::move(then)]() mutable {
                              if (session.state().kind() == busy) return;
                              // Disconnecting destroys the slot and its captures, so then is moved
                              // out first and run after the disconnect.
                              auto run = std::move(then);  // the slot goes with the disconnect
                              QObject::disconnect(*connection);
                              run();
                          });
}

void RecordingFlow::pageAppeared() {
    objects_.permissions->refresh();
    objects_.permissions->refreshScreenRecordingViaShareableContent();
    if (arguments_.contains(QStringLiteral("--auto-record"))) {
        TAVIX_LOG("recorder", info, "--auto-record: a recording starts in %lld ms",
                  static_cast<long long>(kAutoRecordStartDelay.count()));
        autoRecordTask();
    }
}

void RecordingFlow::autoRecordTask() {
    PermissionManager& permissions = *objects_.permissions;
    if (arguments_.contains(QStringLiteral("--with-camera"))) {
        permissions.request(PermissionManager::Kind::camera);
        permissions.refresh();
        // The toggle follows the camera status as it reads after the request and the refresh.
        objects_.toggles->setCamera(permissions.camera() == PermissionManager::Status::granted);
    }
    QTimer::singleShot(kAutoRecordStartDelay, this, [this] {
        // The inner startRecording runs kAutoRecordStopDelay after the first call's done and acts
        // on whatever state the session is in then; a running recording is stopped.
        startRecording([this] { QTimer::singleShot(kAutoRecordStopDelay, this, [this] { startRecording(); }); });
    });
}

}  // namespace tavix::app
