// The state machine of one recording at a time: makes the recording package, starts and stops the five
// recorders in a fixed order (screen, events, microphone, camera, mark hot keys), keeps the live
// figures the recording page and panel show (elapsed time, click and mark counts, the last mark,
// warnings) and at the end completes and writes the package's meta.json, which claims only what the files hold. It
// holds the package folder open while it records (OpenPackageFolder): meta.json lands where the folder is, also when
// the user moved it, in room kept for it from the start; and it watches the folder's disk (PackageWatch), stopping
// the recording while what it recorded still fits, and at once when the folder is gone. A start without the room a
// recording needs is refused (StartRoom). One session serves every recording of the process.
//
// Thread: main thread for everything (the recorders' callbacks come back to it by queued calls).
// start and stop return at once; their blocking work (starting and stopping the screen capture, the
// microphone and the camera) runs on the session's worker "tavix.session" and each step continues on
// the main thread, so the event loop keeps turning. The preparing and finishing states keep a second
// start or stop out meanwhile. Every property signals only when its value really changes.
// Owns: the five recorders and the worker; the library it writes into must outlive it.
#pragma once

#include "base/concurrency/SerialQueue.h"
#include "base/files/FolderLock.h"
#include "capture/CameraRecorder.h"
#include "capture/EventRecorder.h"
#include "capture/HotKeyManager.h"
#include "capture/MicrophoneRecorder.h"
#include "capture/OpenPackageFolder.h"
#include "capture/PackageTrouble.h"
#include "capture/PackageWatch.h"
#include "capture/RecordingClock.h"
#include "capture/RecordingMetaCompletion.h"
#include "capture/RecordingSessionState.h"
#include "capture/ScreenCaptureEngine.h"
#include "capture/SessionDesktop.h"
#include "model/CameraMode.h"
#include "model/CaptureScope.h"
#include "model/RecordingMeta.h"
#include "model/geometry/Screen.h"
#include "platform/camera/CameraDevice.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tavix {

class RecordingLibrary;
class ShortcutSettings;

class RecordingSession : public QObject {
    Q_OBJECT

public:
    using State = RecordingSessionState;
    using MarkPulse = RecordingMarkPulse;

    static constexpr int64_t kFps = 60;
    static constexpr double kBppCoefficient = 0.05;
    static constexpr std::chrono::milliseconds kTickInterval{100};  // how often the live figures refresh

    // What the session records from and writes into; the defaults are the user's desktop and library.
    struct Environment {
        std::string xDisplay;                            // the X display recorded; $DISPLAY when empty
        RecordingLibrary* library = nullptr;             // RecordingLibrary::shared() when null
        std::shared_ptr<camera::CameraCatalog> cameras;  // the system's V4L2 cameras when null
        const WindowSystem* windows = nullptr;           // stands in for the display's screens and windows
        double movieFragmentInterval = ScreenCaptureEngine::Setup::kMovieFragmentInterval;
    };

    explicit RecordingSession(QObject* parent = nullptr);
    explicit RecordingSession(Environment environment, QObject* parent = nullptr);
    ~RecordingSession() override;

    // Starts a recording when the state is idle, finished or failed (else nothing changes): the state
    // becomes preparing at once, then recording, or failed with the user's text (the package folder of
    // a failed start is removed). A microphone, camera or hot keys that fail become warnings. A library disk
    // without the room a recording needs fails the start (StartRoom.h).
    // displayID: used only when the scope names no connected screen (else the primary display).
    // scope: a region is recorded as its part on its display, in the whole pixels grabbed there; the events
    // are normalised to that same rectangle and meta.json's scope holds it. A region that cannot be recorded on
    // its display (RegionRefusal.h: no area, its display gone, off the screen, too small) fails the start before any
    // package is made, as does a window scope whose window has closed (or ID 0: none picked).
    // shortcuts: the mark hot keys are registered only with settings whose manual marks are on.
    // cameraDevice: none for the first camera.
    void start(std::optional<uint32_t> displayID, bool keyboard, const ShortcutSettings* shortcuts, bool microphone,
               bool systemAudio, CameraMode cameraMode, const CaptureScope& scope, bool camera,
               std::optional<camera::CameraDevice> cameraDevice);
    // Stops a recording when the state is recording (else nothing changes): finishing, then finished
    // with the package (where its folder is now: it may have been moved while recording), or failed when the
    // folder is gone or meta.json cannot be written. A recording also stops by itself when its disk runs out of
    // room (PackageWatch), early enough for what it recorded to fit, and at once when its package folder is gone.
    void stop();
    // Ends the recording being made or finished at once, without the event loop: for a process that ends without
    // returning to it (exit() called while it records). Stops it as stop does, waits for the recorders however
    // long they take and completes the package as the stop's finish does; the state becomes finished or failed
    // before it returns. Nothing while the recording is still starting (its package then reads as one cut short)
    // or when none runs.
    void finishNow();
    bool canRestart() const;

    const State& state() const { return state_; }
    double elapsed() const { return elapsed_; }
    const std::optional<ScreenCaptureEngine::Report>& lastCaptureReport() const { return lastCaptureReport_; }
    int64_t markerCount() const { return markerCount_; }
    int64_t zoomInCount() const { return zoomInCount_; }
    int64_t zoomOutCount() const { return zoomOutCount_; }
    const std::optional<MarkPulse>& lastMark() const { return lastMark_; }
    bool isZoomedIn() const { return isZoomedIn_; }
    const std::optional<std::string>& hotkeyWarning() const { return hotkeyWarning_; }
    const std::optional<std::string>& interruptNotice() const { return interruptNotice_; }
    const std::optional<std::string>& micWarning() const { return micWarning_; }
    // After the stop also what the package lacks: side streams that failed or kept nothing, and whether the picture
    // was saved.
    const std::optional<std::string>& cameraWarning() const { return cameraWarning_; }
    // The side streams (system audio, microphone, camera) that ended while the recording goes on, as they
    // end, for the recording panel; meta.json and cameraWarning name them at the stop. Cleared by start.
    const std::vector<EndedSideStream>& endedSideStreams() const { return endedSideStreams_; }
    // What befell the package while recording (its disk ran out of room, its folder was moved or is gone), as
    // it happens; after a move, where the recording was saved. Cleared by start.
    const std::optional<PackageTrouble>& packageTrouble() const { return packageTrouble_; }
    bool hasTicker() const { return ticker_.isActive(); }
    // Wall-clock time at which the recording state was entered.
    const std::optional<std::chrono::system_clock::time_point>& startedAt() const { return startedAt_; }
    // The package of the current or last recording; where its folder is now when it was moved while recording.
    const std::optional<std::filesystem::path>& packageURL() const { return packageURL_; }
    // The metadata made at start; the written meta.json holds the completed record.
    const std::optional<RecordingMeta>& meta() const { return meta_; }

    // The command line keeps its own reading of the last report.
    void setLastCaptureReport(std::optional<ScreenCaptureEngine::Report> report);

    ScreenCaptureEngine& engine() { return engine_; }
    EventRecorder& events() { return events_; }
    HotKeyManager& hotkeys() { return hotkeys_; }
    MicrophoneRecorder& mic() { return mic_; }
    CameraRecorder& camera() { return camera_; }

signals:
    void stateChanged();
    void elapsedChanged();
    void lastCaptureReportChanged();
    void markerCountChanged();
    void zoomInCountChanged();
    void zoomOutCountChanged();
    void lastMarkChanged();
    void isZoomedInChanged();
    void hotkeyWarningChanged();
    void interruptNoticeChanged();
    void micWarningChanged();
    void cameraWarningChanged();
    void endedSideStreamsChanged();
    void packageTroubleChanged();
    void tickerChanged();
    void startedAtChanged();
    void packageURLChanged();
    void metaChanged();

private:
    // What one start asked for, carried from step to step.
    struct StartRequest;

    // The steps of start, each continuing the one before on the main thread: the display, the package,
    // the events and hot keys, then the screen capture; the microphone; the camera.
    void beginStart(std::shared_ptr<StartRequest> request);
    void continueAfterScreen(std::shared_ptr<StartRequest> request,
                             std::expected<void, ScreenCaptureEngine::CaptureError> started);
    // started: none when the stream was not asked for.
    void continueAfterMicrophone(std::shared_ptr<StartRequest> request,
                                 std::optional<std::expected<void, MicrophoneRecorder::MicError>> started);
    void continueAfterCamera(std::shared_ptr<StartRequest> request,
                             std::optional<std::expected<void, CameraRecorder::CameraError>> started);
    void startCleanUp(std::shared_ptr<StartRequest> request, const std::string& error);
    // What the stop's work on the worker found, handed to the main thread once: by the event loop, or by finishNow
    // when the process ends without it.
    struct PendingStop {
        using Stopped = std::pair<ScreenCaptureEngine::Report, KeptTracks>;
        std::mutex lock;
        std::optional<Stopped> stopped;  // under the lock: set by the worker
        bool taken = false;              // under the lock: finished on the main thread
    };
    // Finishes the recording with the stop's outcome, unless that was done already or it has not come yet.
    void finishStop(const std::shared_ptr<PendingStop>& pending);
    // kept: what the package's files hold, read after the recorders stopped.
    void finishRecording(const ScreenCaptureEngine::Report& report, const KeptTracks& kept);
    // meta.json while recording: what is known so far, marked interrupted, so that a recording whose
    // process dies can still be opened. Replaced by the complete record when the recording finishes.
    void writeProvisionalMeta();
    // Starts watching the package's disk and folder for the recording that has just started.
    void watchPackage();
    // What the watch tells, heard on the main thread while recording.
    void noteRoomRunningOut(int64_t availableBytes);
    void notePackageMoved(const std::filesystem::path& now);
    void notePackageGone();
    // The capture's first complete frame (host seconds), heard on the main thread.
    void noteFirstFrame(double pts);
    // A side stream's first time (host seconds), heard on the main thread: meta.json gains it at once.
    void noteSideStreamTime(std::optional<double> SideStreamFigures::*field, double pts);
    // A side stream that ended while recording, heard on the main thread.
    void noteSideStreamEnded(const std::string& stream, const std::string& reason);

    // Any thread: the screen capture stopped by itself.
    void handleInterruption(const std::string& reason);
    void handleMark(RecordedEvent::Kind kind);
    void tick();

    // Runs `work` on the worker, then `then` with its result on the main thread (dropped with the session).
    template <class Result>
    void offMain(std::function<Result()> work, std::function<void(Result)> then);

    template <class T>
    void assign(T& field, T value, void (RecordingSession::*changed)());
    void setState(State state);

    std::unique_ptr<SessionDesktop> desktop_;
    RecordingLibrary& library_;

    State state_ = State::idle();
    double elapsed_ = 0;
    std::optional<ScreenCaptureEngine::Report> lastCaptureReport_;
    int64_t markerCount_ = 0;
    int64_t zoomInCount_ = 0;
    int64_t zoomOutCount_ = 0;
    std::optional<MarkPulse> lastMark_;
    bool isZoomedIn_ = false;
    std::optional<std::string> hotkeyWarning_;
    std::optional<std::string> interruptNotice_;
    std::optional<std::string> micWarning_;
    std::optional<std::string> cameraWarning_;
    std::vector<EndedSideStream> endedSideStreams_;
    std::optional<PackageTrouble> packageTrouble_;
    ScreenCaptureEngine engine_;
    EventRecorder events_;
    HotKeyManager hotkeys_;
    MicrophoneRecorder mic_;
    CameraRecorder camera_;
    QTimer ticker_;
    std::optional<std::chrono::system_clock::time_point> startedAt_;
    RecordingClock clock_;                 // the recording's length, on the monotonic host clock
    std::optional<double> firstFramePTS_;  // of the current recording, once the capture has had one
    SideStreamFigures sideStreamTimes_;    // the first times of the current recording's side streams so far
    std::optional<std::filesystem::path> packageURL_;
    std::optional<RecordingMeta> meta_;
    std::shared_ptr<PendingStop> pendingStop_;  // the stop under way, until it is finished
    // Held on the package folder from its creation until its meta.json is complete (or it is removed).
    std::optional<files::FolderLock> packageLock_;
    // The package folder, open from its creation until its meta.json is complete, with room for that kept.
    std::optional<OpenPackageFolder> packageFolder_;
    PackageWatch watch_;  // after the recorders it asks: stopped before they go
    int64_t watchMarginBytes_ = 0;

    SerialQueue worker_{"tavix.session"};  // last: its tasks finish before the recorders go
};

}  // namespace tavix
