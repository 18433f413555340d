#include "capture/RecordingSession.h"

#include "base/concurrency/HostClock.h"
#include "base/files/FolderLock.h"
#include "base/log/Log.h"
#include "capture/CaptureGeometry.h"
#include "capture/LostRecording.h"
#include "capture/PackageFlush.h"
#include "capture/PackageFolder.h"
#include "capture/PackageWhereabouts.h"
#include "capture/RecordingMetaCompletion.h"
#include "capture/RegionRefusal.h"
#include "capture/StartRoom.h"
#include "model/RecordingMetaJson.h"
#include "model/RecordingPackageFiles.h"
#include "model/geometry/CaptureScopeScreens.h"
#include "model/geometry/ScreenSpaces.h"
#include "model/library/RecordingLibrary.h"
#include "model/shortcuts/ShortcutSettings.h"

#include <QPointer>

#include <algorithm>
#include <system_error>
#include <utility>
#include <vector>

namespace tavix {
namespace {

constexpr const char* kHotKeyFailureTail = "的快捷键注册失败，可能已被其它 App 占用。换一个组合再试。";

std::string hotkeyWarningText(const std::vector<HotKeyManager::Action>& failed) {
    std::string names;
    for (const HotKeyManager::Action action : failed)
        names += (names.empty() ? "" : "、") +
                 std::string(action == HotKeyManager::Action::zoomIn ? "放大标记" : "还原标记");
    return names + kHotKeyFailureTail;
}

// The screen recorded from and the display ID kept in meta.json.
struct ChosenDisplay {
    Screen screen;
    uint32_t displayID = 0;
};

// The scope's own screen when it has a display ID; else the given display's, or the primary display's,
// falling back to the primary screen; nothing without any screen.
std::optional<ChosenDisplay> chooseDisplay(const CaptureScope& scope, std::optional<uint32_t> displayID,
                                           const WindowSystem& windows) {
    const std::optional<Screen> scopeScreen = screen(scope, windows);
    if (scopeScreen && scopeScreen->displayID) return ChosenDisplay{*scopeScreen, *scopeScreen->displayID};
    const std::vector<Screen> all = screens(windows);
    const uint32_t mainDisplayID = all.empty() ? 0 : all.front().displayID.value_or(0);
    const uint32_t id = displayID.value_or(mainDisplayID);
    if (scopeScreen) return ChosenDisplay{*scopeScreen, id};
    if (auto byID = screenForDisplayID(all, id)) return ChosenDisplay{*byID, id};
    if (!all.empty()) return ChosenDisplay{all.front(), id};
    return std::nullopt;
}

// A window scope whose window is not there: closed since it was picked (its ID may name another program's window by
// the time one looks again), or none picked (ID 0, X's None). Nothing for a window that is there, and for any other
// scope.
std::optional<std::string> missingWindowRefusal(const CaptureScope& scope, const WindowSystem& windows) {
    const auto* window = std::get_if<CaptureScope::Window>(&scope.value);
    if (!window) return std::nullopt;
    if (window->windowID == 0) return "没有选中的窗口，没有录制";
    if (!windows.windowPixels(window->windowID)) return "要录制的窗口已关闭，没有录制";
    return std::nullopt;
}

int64_t pictureBitRate(int64_t pixelWidth, int64_t pixelHeight) {
    return captureBitRate(RecordingSession::kBppCoefficient, pixelWidth, pixelHeight, RecordingSession::kFps);
}

// The streams of the recording as it started.
RecordingRates startedRates(const RecordingMeta& meta) {
    return {pictureBitRate(meta.captureWidth, meta.captureHeight), meta.hasSystemAudio, meta.hasMicrophone,
            meta.hasCamera};
}

// The room a start needs for the streams chosen, at the picture size the capture will take (none where the scope
// gives no area: the capture refuses it).
int64_t startRoomNeeded(const CaptureScope& scope, const std::vector<Screen>& present, const WindowSystem& windows,
                        bool systemAudio, bool microphone, bool camera) {
    const auto* window = std::get_if<CaptureScope::Window>(&scope.value);
    const std::optional<ScreenCaptureArea> area =
        window ? captureAreaForWindow(windows, window->windowID) : captureAreaFor(scope, present);
    const int64_t picture = area ? pictureBitRate(area->pixelWidth, area->pixelHeight) : 0;
    return StartRoom::neededBytes({picture, systemAudio, microphone, camera});
}

}  // namespace

struct RecordingSession::StartRequest {
    std::optional<uint32_t> displayID;
    bool keyboard = false;
    bool marks = false;  // manual marks on, with these shortcuts
    Shortcut zoomIn;
    Shortcut zoomOut;
    bool microphone = false;
    bool systemAudio = false;
    CameraMode cameraMode = CameraMode::zoom;
    CaptureScope scope;
    bool camera = false;
    std::optional<camera::CameraDevice> cameraDevice;

    uint32_t chosenDisplayID = 0;
    int64_t roomNeeded = 0;                              // on the disk, for what was chosen (StartRoom)
    std::optional<std::filesystem::path> createdFolder;  // the package this start made
    bool micStarted = false;
    bool cameraStarted = false;
};

RecordingSession::RecordingSession(QObject* parent) : RecordingSession(Environment{}, parent) {}

RecordingSession::RecordingSession(Environment environment, QObject* parent)
    : QObject(parent),
      desktop_(std::make_unique<SessionDesktop>(environment.xDisplay, environment.windows)),
      library_(environment.library ? *environment.library : RecordingLibrary::shared()),
      engine_(
          ScreenCaptureEngine::Setup{environment.xDisplay, environment.movieFragmentInterval, &desktop_->ownWindows()}),
      events_(EventRecorder::Desktop{desktop_->windows(), desktop_->keyLayout(), desktop_->ownWindows(),
                                     environment.xDisplay}),
      hotkeys_(desktop_->keyLayout(), environment.xDisplay),
      camera_(std::move(environment.cameras)),
      clock_(hostNow) {
    ticker_.setInterval(kTickInterval);
    connect(&ticker_, &QTimer::timeout, this, &RecordingSession::tick);
    // Queued to the session: dropped when it is gone by then.
    const auto heard = [this](std::optional<double> SideStreamFigures::*field) {
        return [this, field](double pts) {
            QMetaObject::invokeMethod(
                this, [this, field, pts] { noteSideStreamTime(field, pts); }, Qt::QueuedConnection);
        };
    };
    mic_.onFirstSample = heard(&SideStreamFigures::micFirstSamplePTS);
    camera_.onFirstFrame = heard(&SideStreamFigures::cameraFirstFramePTS);
    camera_.onFirstLitFrame = heard(&SideStreamFigures::cameraFirstLitPTS);
    const auto ended = [this](const char* stream) {
        return [this, stream](const std::string& reason) {
            QMetaObject::invokeMethod(
                this, [this, stream, reason] { noteSideStreamEnded(stream, reason); }, Qt::QueuedConnection);
        };
    };
    engine_.onSystemAudioFailure = ended(kSystemAudioStream);
    mic_.onFailure = ended(kMicrophoneStream);
    camera_.onFailure = ended(kCameraStream);
}

RecordingSession::~RecordingSession() = default;

bool RecordingSession::canRestart() const {
    return state_.kind() == State::Case::finished || state_.kind() == State::Case::failed;
}

template <class T>
void RecordingSession::assign(T& field, T value, void (RecordingSession::*changed)()) {
    if (field == value) return;
    field = std::move(value);
    (this->*changed)();
}

void RecordingSession::setState(State state) {
    if (state_ == state) return;
    TAVIX_LOG("session", debug, "state %s -> %s", state_.debugText().c_str(), state.debugText().c_str());
    state_ = std::move(state);
    emit stateChanged();
}

void RecordingSession::setLastCaptureReport(std::optional<ScreenCaptureEngine::Report> report) {
    assign(lastCaptureReport_, std::move(report), &RecordingSession::lastCaptureReportChanged);
}

template <class Result>
void RecordingSession::offMain(std::function<Result()> work, std::function<void(Result)> then) {
    worker_.async([this, work = std::move(work), then = std::move(then)] {
        Result result = work();
        // Queued to the session: dropped when it is gone by then.
        QMetaObject::invokeMethod(
            this, [then, result = std::move(result)] { then(result); }, Qt::QueuedConnection);
    });
}

void RecordingSession::start(std::optional<uint32_t> displayID, bool keyboard, const ShortcutSettings* shortcuts,
                             bool microphone, bool systemAudio, CameraMode cameraMode, const CaptureScope& scope,
                             bool camera, std::optional<camera::CameraDevice> cameraDevice) {
    if (state_.kind() != State::Case::idle && !canRestart()) return;
    setState(State::preparing());
    assign(interruptNotice_, {}, &RecordingSession::interruptNoticeChanged);
    assign(hotkeyWarning_, {}, &RecordingSession::hotkeyWarningChanged);
    assign(micWarning_, {}, &RecordingSession::micWarningChanged);
    assign(cameraWarning_, {}, &RecordingSession::cameraWarningChanged);
    assign(endedSideStreams_, {}, &RecordingSession::endedSideStreamsChanged);
    assign(packageTrouble_, {}, &RecordingSession::packageTroubleChanged);
    assign(markerCount_, int64_t(0), &RecordingSession::markerCountChanged);
    assign(zoomInCount_, int64_t(0), &RecordingSession::zoomInCountChanged);
    assign(zoomOutCount_, int64_t(0), &RecordingSession::zoomOutCountChanged);
    assign(lastMark_, {}, &RecordingSession::lastMarkChanged);
    assign(isZoomedIn_, false, &RecordingSession::isZoomedInChanged);
    assign(elapsed_, 0.0, &RecordingSession::elapsedChanged);

    auto request = std::make_shared<StartRequest>();
    request->displayID = displayID;
    request->keyboard = keyboard;
    if (shortcuts && shortcuts->manualMarksEnabled()) {
        request->marks = true;
        request->zoomIn = shortcuts->zoomIn();
        request->zoomOut = shortcuts->zoomOut();
    }
    request->microphone = microphone;
    request->systemAudio = systemAudio;
    request->cameraMode = cameraMode;
    request->scope = scope;
    request->camera = camera;
    request->cameraDevice = std::move(cameraDevice);
    beginStart(std::move(request));
}

void RecordingSession::beginStart(std::shared_ptr<StartRequest> request) {
    // A region whose display is gone, with no part on its display (typed beyond the screen), or no part a pixel wide
    // or large enough for a picture, and a window that has closed, are refused before anything is made: recording
    // another display or window instead would record what the user did not ask for.
    const std::vector<Screen> present = screens(desktop_->windows());
    if (const std::optional<std::string> refusal = unrecordableRegion(request->scope, present, RegionPickedIn::screen))
        return startCleanUp(request, *refusal);
    if (const std::optional<std::string> refusal = missingWindowRefusal(request->scope, desktop_->windows()))
        return startCleanUp(request, *refusal);
    // One rectangle for the picture, the pointer positions and meta.json: a region is cut to its display and
    // to the pixels grabbed there, once, here.
    request->scope = recordedScope(request->scope, present);
    const std::optional<ChosenDisplay> chosen = chooseDisplay(request->scope, request->displayID, desktop_->windows());
    if (!chosen) return startCleanUp(request, ScreenCaptureEngine::CaptureError::noDisplayAvailable().description());
    request->chosenDisplayID = chosen->displayID;
    request->roomNeeded = startRoomNeeded(request->scope, present, desktop_->windows(), request->systemAudio,
                                          request->microphone, request->camera);

    // Locked as it is made: readers (the library, the command line, the editor) see from the lock that the
    // package is being recorded; the kernel lets it go if this process dies, and the package then reads as
    // interrupted.
    auto folder = makePackageFolder(library_, std::chrono::system_clock::now(), packageLock_);
    if (!folder) return startCleanUp(request, folder.error());
    request->createdFolder = *folder;
    assign(packageURL_, std::optional(*folder), &RecordingSession::packageURLChanged);
    // Held open from here on: meta.json reaches the folder wherever it is moved, with its room kept.
    auto opened = OpenPackageFolder::open(*folder);
    if (!opened) {
        TAVIX_LOG("session", error, "cannot hold the package open: %s", opened.error().c_str());
        return startCleanUp(request, "无法打开录制包 " + folder->string());
    }
    packageFolder_ = std::move(*opened);
    // Before anything records; again once the recorders have started, with the same figure.
    if (const std::optional<std::string> refusal = startRoomRefusal(*packageFolder_, request->roomNeeded))
        return startCleanUp(request, *refusal);

    EventRecorder* events = &events_;
    firstFramePTS_.reset();
    sideStreamTimes_ = {};
    engine_.onFirstFrame = [this, events](double pts) {
        events->setTimeOrigin(pts);
        QMetaObject::invokeMethod(
            this, [this, pts] { noteFirstFrame(pts); }, Qt::QueuedConnection);
    };
    engine_.onInterrupt = [this](const std::string& reason) { handleInterruption(reason); };

    auto eventsStarted =
        events_.start(chosen->screen, request->scope, *folder / package::kEventsFile, request->keyboard);
    if (!eventsStarted) return startCleanUp(request, eventsStarted.error());
    events_.setOnCameraMark([this](RecordedEvent::Kind kind) { handleMark(kind); });

    if (request->marks) {
        hotkeys_.onTrigger = [events](HotKeyManager::Action action) {
            events->cameraMark(action == HotKeyManager::Action::zoomIn ? RecordedEvent::Kind::zoomIn
                                                                       : RecordedEvent::Kind::zoomOut);
        };
        const std::vector<HotKeyManager::Action> failed = hotkeys_.registerShortcuts(request->zoomIn, request->zoomOut);
        // Presses of the held combinations are marks, not key combinations of the user's work.
        events_.setHeldHotKeys(hotkeys_.heldHotKeys());
        if (!failed.empty())
            assign(hotkeyWarning_, std::optional(hotkeyWarningText(failed)), &RecordingSession::hotkeyWarningChanged);
    }

    ScreenCaptureEngine::Config config;
    config.displayID = chosen->displayID;
    config.scope = request->scope;
    config.fps = kFps;
    config.bppCoefficient = kBppCoefficient;
    config.outputURL = *folder / package::kScreenFile;
    config.capturesSystemAudio = request->systemAudio;
    using Started = std::expected<void, ScreenCaptureEngine::CaptureError>;
    offMain<Started>([this, config] { return engine_.start(config); },
                     [this, request](Started started) { continueAfterScreen(request, std::move(started)); });
}

void RecordingSession::continueAfterScreen(std::shared_ptr<StartRequest> request,
                                           std::expected<void, ScreenCaptureEngine::CaptureError> started) {
    if (!started) return startCleanUp(request, started.error().description());
    using MicStarted = std::expected<void, MicrophoneRecorder::MicError>;
    if (!request->microphone) return continueAfterMicrophone(request, std::nullopt);
    const std::filesystem::path url = *request->createdFolder / package::kMicrophoneFile;
    offMain<MicStarted>([this, url] { return mic_.start(url); },
                        [this, request](MicStarted result) { continueAfterMicrophone(request, std::move(result)); });
}

void RecordingSession::continueAfterMicrophone(
    std::shared_ptr<StartRequest> request, std::optional<std::expected<void, MicrophoneRecorder::MicError>> started) {
    if (started && *started) request->micStarted = true;
    if (started && !*started) {
        const std::string description = started->error().description();
        assign(micWarning_, std::optional("麦克风启动失败：" + description + "。已按静音继续录制。"),
               &RecordingSession::micWarningChanged);
        TAVIX_LOG("session", error, "mic failed: %s", description.c_str());
    }

    RecordingMeta meta;
    meta.version = 1;
    meta.createdAt = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    meta.source = RecordingMeta::Source::display;
    meta.displayID = request->chosenDisplayID;
    meta.captureWidth = engine_.pixelWidth();
    meta.captureHeight = engine_.pixelHeight();
    meta.fps = kFps;
    meta.scaleFactor = engine_.scaleFactor();
    meta.cursorSeparated = true;
    meta.cameraMode = CameraMode::zoom;
    assign(meta_, std::optional(meta), &RecordingSession::metaChanged);

    using CameraStarted = std::expected<void, CameraRecorder::CameraError>;
    if (!request->camera) return continueAfterCamera(request, std::nullopt);
    const std::filesystem::path url = *request->createdFolder / package::kCameraFile;
    offMain<CameraStarted>([this, device = request->cameraDevice, url] { return camera_.start(device, url); },
                           [this, request](CameraStarted result) { continueAfterCamera(request, std::move(result)); });
}

void RecordingSession::continueAfterCamera(std::shared_ptr<StartRequest> request,
                                           std::optional<std::expected<void, CameraRecorder::CameraError>> started) {
    if (started && *started) request->cameraStarted = true;
    if (started && !*started) {
        const std::string description = started->error().description();
        assign(cameraWarning_, std::optional("摄像头启动失败：" + description + "。已按无画中画继续录制。"),
               &RecordingSession::cameraWarningChanged);
        TAVIX_LOG("session", error, "camera failed: %s", description.c_str());
    }

    RecordingMeta meta = meta_.value_or(RecordingMeta{});
    // screen.mov carries system audio only when the capture could add its track.
    meta.hasSystemAudio = request->systemAudio && engine_.hasSystemAudioTrack();
    meta.hasMicrophone = request->micStarted;
    meta.hasCamera = request->cameraStarted;
    meta.cameraMode = request->cameraMode;
    meta.scope = request->scope;
    assign(meta_, std::optional(meta), &RecordingSession::metaChanged);

    // Refused now, rather than stopped by the disk watch early, when another program took the room meanwhile.
    watchMarginBytes_ = PackageWatch::marginBytes(startedRates(meta).watchedBitsPerSecond());
    if (const std::optional<std::string> refusal = startRoomRefusal(*packageFolder_, request->roomNeeded))
        return startCleanUp(request, *refusal);

    clock_.markStarted();
    assign(startedAt_, std::optional(std::chrono::system_clock::now()), &RecordingSession::startedAtChanged);
    setState(State::recording());
    writeProvisionalMeta();
    watchPackage();
    ticker_.start();
    emit tickerChanged();
    TAVIX_LOG("session", info, "session started at %s", request->createdFolder->filename().c_str());
}

void RecordingSession::startCleanUp(std::shared_ptr<StartRequest> request, const std::string& error) {
    events_.stop();
    hotkeys_.unregisterAll();
    offMain<bool>(
        [this] {
            (void)engine_.stop();  // the report of a failed start is of no use
            mic_.stop();
            camera_.stop();
            return true;
        },
        [this, request, error](bool) {
            if (request->createdFolder) {
                std::error_code ignored;
                std::filesystem::remove_all(*request->createdFolder, ignored);
                assign(packageURL_, {}, &RecordingSession::packageURLChanged);
            }
            packageFolder_.reset();
            packageLock_.reset();
            setState(State::failed(error));
            TAVIX_LOG("session", error, "session start failed: %s", error.c_str());
        });
}

void RecordingSession::stop() {
    if (state_.kind() != State::Case::recording) return;
    // The recording ends now: stopping the recorders may take a while on a busy machine.
    clock_.markStopRequested();
    const double endPTS = hostNow();
    engine_.endAt(endPTS);  // the microphone and the camera stop first
    watch_.stop();
    setState(State::finishing());
    if (ticker_.isActive()) {
        ticker_.stop();
        emit tickerChanged();
    }
    hotkeys_.unregisterAll();
    events_.stop();
    // The package as the stop finds it, read once the recorders have written all they will.
    const int folderFd = packageFolder_ ? packageFolder_->descriptor() : -1;
    const std::filesystem::path seenAt = packageURL_.value_or(std::filesystem::path());
    auto pending = std::make_shared<PendingStop>();
    pendingStop_ = pending;
    worker_.async([this, endPTS, folderFd, seenAt, pending] {
        mic_.stop();
        camera_.stop();
        PendingStop::Stopped stopped{engine_.stop(endPTS), KeptTracks{}};
        if (folderFd >= 0) {
            const PackageWhereabouts where = locatePackage(folderFd, seenAt);
            if (where.kind != PackageWhereabouts::Kind::gone && !where.path.empty())
                stopped.second = readKeptTracks(where.path);
            flushRecordedFiles(folderFd);  // before the meta.json that claims what they hold
        }
        {
            const std::lock_guard guard(pending->lock);
            pending->stopped = std::move(stopped);
        }
        // Queued to the session: dropped when it is gone by then; nothing when finishNow took it first.
        QMetaObject::invokeMethod(
            this, [this, pending] { finishStop(pending); }, Qt::QueuedConnection);
    });
}

void RecordingSession::finishStop(const std::shared_ptr<PendingStop>& pending) {
    std::optional<PendingStop::Stopped> stopped;
    {
        const std::lock_guard guard(pending->lock);
        if (pending->taken || !pending->stopped) return;
        pending->taken = true;
        stopped = std::move(pending->stopped);
    }
    if (pendingStop_ == pending) pendingStop_.reset();
    finishRecording(stopped->first, stopped->second);
}

void RecordingSession::finishNow() {
    const State::Case now = state_.kind();
    if (now != State::Case::recording && now != State::Case::finishing) return;
    TAVIX_LOG("session", notice, "the recording is finished before the process ends");
    stop();
    // The stop's work is the worker's last task: once it has run, its outcome waits in pendingStop_.
    worker_.sync([] {});
    if (const std::shared_ptr<PendingStop> pending = pendingStop_) finishStop(pending);
}

void RecordingSession::finishRecording(const ScreenCaptureEngine::Report& report, const KeptTracks& kept) {
    setLastCaptureReport(report);
    if (!packageURL_ || !meta_ || !packageFolder_) {
        packageFolder_.reset();
        packageLock_.reset();
        setState(State::failed("录制包丢失"));
        return;
    }
    // The wall clock may step while recording; the host clock does not. The recording's timeline begins
    // at its first frame, before the recording state (the microphone and camera started in between) or,
    // on a busy machine, after it.
    if (report.firstFramePTS) clock_.timelineBeganAt(*report.firstFramePTS);
    const std::optional<double> duration = clock_.elapsed();
    const SideStreamFigures figures{mic_.firstSamplePTS(), mic_.failure(), camera_.firstFramePTS(),
                                    camera_.firstLitFramePTS(), camera_.failure()};
    const CompletedRecordingMeta completed =
        completeRecordingMeta(*meta_, report, duration, interruptNotice_, figures, kept);
    if (completed.sideStreamFailures)
        TAVIX_LOG("session", error, "side stream failures: %s", completed.sideStreamFailures->c_str());
    if (!kept.picture) TAVIX_LOG("session", error, "screen.mov holds no picture");
    if (completed.warning) assign(cameraWarning_, completed.warning, &RecordingSession::cameraWarningChanged);

    // The folder may have been moved on its disk while it was recorded: the recording is finished where it is now.
    const PackageWhereabouts where = locatePackage(packageFolder_->descriptor(), *packageURL_);
    if (where.kind == PackageWhereabouts::Kind::moved) {
        TAVIX_LOG("session", notice, "the package was moved while recording: %s -> %s", packageURL_->c_str(),
                  where.path.c_str());
        if (!where.path.empty()) assign(packageURL_, std::optional(where.path), &RecordingSession::packageURLChanged);
    }
    // Nothing to index when the package went away while it was recorded: say the recording is lost.
    if (const std::optional<std::string> lost = lostRecordingReason(packageFolder_->descriptor(), where)) {
        packageFolder_.reset();
        packageLock_.reset();
        TAVIX_LOG("session", error, "recording lost: %s", lost->c_str());
        setState(State::failed(*lost));
        return;
    }
    const std::expected<void, std::string> written = packageFolder_->writeFinalMeta(completed.meta, *packageURL_);
    // Nothing records into the package any more; let go before the state change, whose listeners open it.
    packageFolder_.reset();
    packageLock_.reset();
    if (!written) {
        TAVIX_LOG("session", error, "写 meta.json 失败：%s", written.error().c_str());
        setState(State::failed("录制素材已保存，但索引文件写入失败，这段录制打不开：" + written.error()));
        return;
    }
    // Moved while recording: seen by the watch, or only now.
    if (where.kind == PackageWhereabouts::Kind::moved ||
        (packageTrouble_ && packageTrouble_->kind == PackageTrouble::Kind::moved))
        assign(packageTrouble_, std::optional(PackageTrouble::finishedAfterMove(where.path)),
               &RecordingSession::packageTroubleChanged);
    if (report.droppedFrames >= 1) TAVIX_LOG("session", error, "本次录制丢帧 %ld", long(report.droppedFrames));
    setState(State::finished(*packageURL_));
    TAVIX_LOG("session", info, "session finished duration=%f events=%ld", duration.value_or(0),
              long(events_.eventCount()));
}

void RecordingSession::writeProvisionalMeta() {
    if (state_.kind() != State::Case::recording || !packageURL_ || !meta_ || !packageFolder_) return;
    const std::expected<void, std::string> written =
        packageFolder_->writeMeta(provisionalRecordingMeta(*meta_, firstFramePTS_, sideStreamTimes_), *packageURL_);
    // The recording goes on: the stop writes the file again, into the room kept for it.
    if (!written) TAVIX_LOG("session", error, "写 meta.json 失败：%s", written.error().c_str());
}

void RecordingSession::watchPackage() {
    if (!packageFolder_ || !packageURL_ || !meta_) return;
    // Heard on the main thread, where a watch of a recording that has since stopped is no longer heard.
    const auto onMain = [this](std::function<void()> note) {
        QMetaObject::invokeMethod(this, std::move(note), Qt::QueuedConnection);
    };
    PackageWatch::Callbacks callbacks;
    callbacks.unwrittenBytes = [this] { return engine_.unwrittenBytes() + mic_.unwrittenBytes(); };
    callbacks.roomRunningOut = [this, onMain](int64_t available) {
        onMain([this, available] { noteRoomRunningOut(available); });
    };
    callbacks.moved = [this, onMain](const std::filesystem::path& now) {
        onMain([this, now] { notePackageMoved(now); });
    };
    callbacks.gone = [this, onMain] { onMain([this] { notePackageGone(); }); };
    watch_.start(packageFolder_->descriptor(), *packageURL_, watchMarginBytes_, std::move(callbacks));
}

void RecordingSession::noteRoomRunningOut(int64_t availableBytes) {
    if (state_.kind() != State::Case::recording) return;
    const PackageTrouble trouble = PackageTrouble::roomRunningOut(availableBytes);
    if (!packageTrouble_ || packageTrouble_->kind == PackageTrouble::Kind::moved)
        assign(packageTrouble_, std::optional(trouble), &RecordingSession::packageTroubleChanged);
    handleInterruption(trouble.text);
}

void RecordingSession::notePackageMoved(const std::filesystem::path& now) {
    if (state_.kind() != State::Case::recording) return;
    if (!now.empty()) assign(packageURL_, std::optional(now), &RecordingSession::packageURLChanged);
    TAVIX_LOG("session", notice, "the package was moved while recording: now %s", now.c_str());
    if (!packageTrouble_ || packageTrouble_->kind == PackageTrouble::Kind::moved)
        assign(packageTrouble_, std::optional(PackageTrouble::moved(now)), &RecordingSession::packageTroubleChanged);
}

void RecordingSession::notePackageGone() {
    if (state_.kind() != State::Case::recording) return;
    TAVIX_LOG("session", error, "the package folder is gone while recording: %s",
              packageURL_ ? packageURL_->c_str() : "?");
    assign(packageTrouble_, std::optional(PackageTrouble::gone()), &RecordingSession::packageTroubleChanged);
    // Nothing it writes from now on can be reached: it ends at once, and the stop says the recording is lost.
    stop();
}

void RecordingSession::noteFirstFrame(double pts) {
    // Only the recording that is starting or running: a finished one's meta.json is complete.
    const State::Case now = state_.kind();
    if ((now != State::Case::preparing && now != State::Case::recording) || firstFramePTS_) return;
    firstFramePTS_ = pts;
    writeProvisionalMeta();
}

void RecordingSession::noteSideStreamTime(std::optional<double> SideStreamFigures::*field, double pts) {
    const State::Case now = state_.kind();
    if ((now != State::Case::preparing && now != State::Case::recording) || sideStreamTimes_.*field) return;
    sideStreamTimes_.*field = pts;
    writeProvisionalMeta();
}

void RecordingSession::noteSideStreamEnded(const std::string& stream, const std::string& reason) {
    const State::Case now = state_.kind();
    if (now != State::Case::preparing && now != State::Case::recording) return;
    if (std::any_of(endedSideStreams_.begin(), endedSideStreams_.end(),
                    [&](const EndedSideStream& one) { return one.stream == stream; }))
        return;
    // In the order meta.json names them, whichever ended first.
    const auto rank = [](const std::string& name) {
        return name == kSystemAudioStream ? 0 : name == kMicrophoneStream ? 1 : 2;
    };
    std::vector<EndedSideStream> ended = endedSideStreams_;
    ended.insert(std::find_if(ended.begin(), ended.end(),
                              [&](const EndedSideStream& one) { return rank(one.stream) > rank(stream); }),
                 {stream, reason});
    TAVIX_LOG("session", error, "side stream ended while recording: %s：%s", stream.c_str(), reason.c_str());
    assign(endedSideStreams_, std::move(ended), &RecordingSession::endedSideStreamsChanged);
}

void RecordingSession::handleInterruption(const std::string& reason) {
    QMetaObject::invokeMethod(
        this,
        [this, reason] {
            // A writer that failed on a disk filled at once, before the watch's next look: the disk is what
            // ended the recording, and it is told as the watch tells it.
            std::string notice = reason;
            const bool diskTold = packageTrouble_ && packageTrouble_->kind != PackageTrouble::Kind::moved;
            if (state_.kind() == State::Case::recording && packageFolder_ && !diskTold)
                if (const std::optional<int64_t> available = PackageWatch::roomRunningOut(
                        packageFolder_->descriptor(), engine_.unwrittenBytes() + mic_.unwrittenBytes(),
                        watchMarginBytes_)) {
                    const PackageTrouble trouble = PackageTrouble::roomRunningOut(*available);
                    assign(packageTrouble_, std::optional(trouble), &RecordingSession::packageTroubleChanged);
                    notice = trouble.text;
                }
            assign(interruptNotice_, std::optional(notice), &RecordingSession::interruptNoticeChanged);
            QMetaObject::invokeMethod(this, &RecordingSession::stop, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void RecordingSession::handleMark(RecordedEvent::Kind kind) {
    const int64_t seq = (lastMark_ ? lastMark_->seq : 0) + 1;
    assign(lastMark_, std::optional(MarkPulse{kind, seq}), &RecordingSession::lastMarkChanged);
    assign(isZoomedIn_, kind == RecordedEvent::Kind::zoomIn, &RecordingSession::isZoomedInChanged);
}

void RecordingSession::tick() {
    const std::optional<double> elapsed = clock_.elapsed();
    if (!elapsed) return;
    assign(elapsed_, *elapsed, &RecordingSession::elapsedChanged);
    assign(markerCount_, events_.clickCount(), &RecordingSession::markerCountChanged);
    assign(zoomInCount_, events_.zoomInCount(), &RecordingSession::zoomInCountChanged);
    assign(zoomOutCount_, events_.zoomOutCount(), &RecordingSession::zoomOutCountChanged);
}

}  // namespace tavix
