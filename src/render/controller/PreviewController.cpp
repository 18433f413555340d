// The controller's state, opening and closing a recording, and the recordings menu.

#include "render/controller/PreviewController.h"

#include "base/concurrency/HostClock.h"
#include "base/log/Log.h"
#include "base/text/ByteCountText.h"
#include "base/text/TextFormat.h"
#include "model/RecordingPackageFiles.h"
#include "model/library/RecordingLibrary.h"
#include "render/controller/RecordingDisplayName.h"
#include "render/controller/RendererProbe.h"
#include "render/player/MediaPlayer.h"

#include <QThread>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <variant>

namespace tavix {
namespace {

// Messages shown to the user as the load error.
constexpr const char* kRendererUnavailable = "OpenGL 初始化失败，这台机器可能不支持所需特性";
constexpr const char* kNoRecordings = "还没有录制。先录一段。";
constexpr const char* kOutOfMemory = "内存不够，载入不了这段录制";

std::string sizeText(uint64_t bytes) {
    // Clamps to the int64 range before the cast, so a huge byte count cannot turn negative.
    return text::fileSizeText(int64_t(std::min<uint64_t>(bytes, std::numeric_limits<int64_t>::max())));
}

}  // namespace

PreviewController::PreviewController(QObject* parent) : PreviewController(Services{}, parent) {}

// lastSnapshotAt_ starts at minus infinity, so any real time is later than it.
PreviewController::PreviewController(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)), lastSnapshotAt_(-std::numeric_limits<double>::infinity()) {
    // Each service not supplied is filled with the program's default: the host clock, the system
    // clock in milliseconds since the epoch, the Qt timer and the headless renderer probe.
    if (!services_.monotonicNow) services_.monotonicNow = hostNow;
    if (!services_.wallClockMs)
        services_.wallClockMs = [] {
            return int64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count());
        };
    if (!services_.makeTimer) services_.makeTimer = makeQtOneShotTimer;
    if (!services_.rendererAvailable) services_.rendererAvailable = headlessRendererAvailable;
    saveTimer_ = services_.makeTimer();
    // The renderer is probed once, here. Without one, renderer_ stays null, every renderer call
    // below is skipped, and the unavailable message stands as the load error.
    if (services_.rendererAvailable()) {
        renderer_ = std::make_unique<RendererState>();
    } else {
        loadError_ = kRendererUnavailable;
    }
}

PreviewController::~PreviewController() = default;

bool PreviewController::onOwnThread(const char* operation) const {
    // Calls from a thread other than the QObject's are logged and refused; each public entry point
    // returns at once on false.
    if (QThread::currentThread() == thread()) return true;
    TAVIX_LOG("preview", fault, "PreviewController::%s called off its thread; ignored", operation);
    return false;
}

RecordingLibrary& PreviewController::library() {
    // A library given in the services takes the place of the shared one.
    return services_.library ? *services_.library : RecordingLibrary::shared();
}

// --- Setters: compare first, except where every write notifies ---

void PreviewController::setProject(std::shared_ptr<const RecordingProject> project) {
    project_ = std::move(project);
    emit projectChanged();
}

void PreviewController::setDuration(double seconds) {
    if (seconds == duration_) return;
    duration_ = seconds;
    emit durationChanged();
}

void PreviewController::setPlaying(bool playing) {
    // The renderer is told on every call, before the equality check, so it hears the value even
    // when the controller already held it.
    if (renderer_) renderer_->setPlaying(playing);
    if (playing == isPlaying_) return;
    isPlaying_ = playing;
    emit isPlayingChanged();
}

void PreviewController::setCurrentTime(double seconds) {
    if (renderer_) renderer_->setCurrentTime(seconds);
    if (seconds == currentTime_) return;
    currentTime_ = seconds;
    emit currentTimeChanged();
}

void PreviewController::setLoadError(std::optional<std::string> message) {
    if (message == loadError_) return;
    loadError_ = std::move(message);
    // A different message clears an earlier dismissal so that it is shown; an equal message
    // returns above and stays dismissed.
    if (loadErrorDismissed_) {
        loadErrorDismissed_ = false;
        emit loadErrorDismissedChanged();
    }
    emit loadErrorChanged();
}

void PreviewController::dismissLoadError() {
    if (!onOwnThread("dismissLoadError") || loadErrorDismissed_) return;
    loadErrorDismissed_ = true;
    emit loadErrorDismissedChanged();
}

void PreviewController::setTimelineSegments(std::vector<ZoomSegment> segments) {
    timeline_.segments = std::move(segments);
    emit timelineChanged();
}

void PreviewController::setSensitivityRaw(Sensitivity sensitivity) {
    if (!onOwnThread("setSensitivityRaw") || sensitivity == sensitivityRaw_) return;
    sensitivityRaw_ = sensitivity;
    emit sensitivityRawChanged();
}

void PreviewController::setUseAutoDetectionRaw(bool on) {
    if (!onOwnThread("setUseAutoDetectionRaw") || on == useAutoDetectionRaw_) return;
    useAutoDetectionRaw_ = on;
    emit useAutoDetectionRawChanged();
}

void PreviewController::setFollowSpeedRaw(double speed) {
    if (!onOwnThread("setFollowSpeedRaw")) return;
    // NaN or infinity is logged and dropped before the comparison.
    if (!std::isfinite(speed)) {
        TAVIX_LOG("preview", error, "a follow speed that is not finite was ignored");
        return;
    }
    if (speed == followSpeedRaw_) return;
    followSpeedRaw_ = speed;
    emit followSpeedRawChanged();
}

void PreviewController::setDensityWarning(std::optional<std::string> warning) {
    if (warning == densityWarning_) return;
    densityWarning_ = std::move(warning);
    emit densityWarningChanged();
}

void PreviewController::setCursorTrack(std::shared_ptr<const CursorTrack> track) {
    cursorTrack_ = std::move(track);
    emit cursorTrackChanged();
}

void PreviewController::setLoadingDocument(bool loading) {
    if (loading == isLoadingDocument_) return;
    isLoadingDocument_ = loading;
    emit isLoadingDocumentChanged();
}

void PreviewController::setHasManualEdits(bool edited) {
    if (edited == hasManualEdits_) return;
    hasManualEdits_ = edited;
    emit hasManualEditsChanged();
}

void PreviewController::clearUndoHistory() {
    // Each stack notifies only when it actually held entries.
    if (!undoStack_.empty()) {
        undoStack_.clear();
        emit undoStackChanged();
    }
    if (!redoStack_.empty()) {
        redoStack_.clear();
        emit redoStackChanged();
    }
}

void PreviewController::setAvailableRecordings(std::vector<std::filesystem::path> recordings) {
    if (recordings == availableRecordings_) return;
    availableRecordings_ = std::move(recordings);
    emit availableRecordingsChanged();
}

// --- Opening and closing ---

void PreviewController::open(const std::filesystem::path& package) {
    if (!onOwnThread("open")) return;
    // Runs before anything else, so the open recording's edits are written even when the new one
    // is then refused.
    save();  // the edits of the recording that was open
    clearUndoHistory();
    setLoadError(std::nullopt);

    // Everything that can refuse the recording comes before the open one is let go: its files, a screen
    // movie whose pictures play, and its cursor track in memory.
    std::expected<RecordingProject, ProjectLoadError> loaded = RecordingProject::load(package);
    // A load failure returns here with the current recording still shown.
    if (!loaded) return refuseOpening(loaded.error().description);
    // The timeline, its labels and what the edit document may hold follow what the package holds.
    loaded->holdLengthToScreenMovie();
    std::shared_ptr<const RecordingProject> project;
    std::shared_ptr<const CursorTrack> cursorTrack;
    std::optional<ScreenPlayer> screen;
    // Running out of memory while building the project, the player or the cursor track refuses the
    // opening and leaves the current recording intact.
    try {
        project = std::make_shared<const RecordingProject>(std::move(*loaded));
        screen = makeScreenPlayer(*project);
        // Only when the services ask for it: blocks until the screen player has opened, and
        // refuses a recording whose movie does not become ready.
        if (services_.refusesRecordingsWithoutPicture &&
            screen->player->waitUntilOpened() != MediaPlayer::Status::ready)
            return refuseOpening(noPictureMessage(package, screen->player->errorText()));
        cursorTrack = std::make_shared<const CursorTrack>(*project);
    } catch (const std::bad_alloc&) {
        return refuseOpening(kOutOfMemory);
    } catch (const std::length_error&) {
        return refuseOpening(kOutOfMemory);
    }

    try {
        // screen is engaged here, because every path that could leave it empty has returned above.
        showRecording(package, project, std::move(*screen), std::move(cursorTrack));
    } catch (const std::bad_alloc&) {
        // Past the point where the open recording was let go: the stage is left empty rather than half made.
        dropRecording();
        refuseOpening(kOutOfMemory);
    } catch (const std::length_error&) {
        dropRecording();
        refuseOpening(kOutOfMemory);
    }
}

void PreviewController::showRecording(const std::filesystem::path& package,
                                      const std::shared_ptr<const RecordingProject>& project, ScreenPlayer screen,
                                      std::shared_ptr<const CursorTrack> cursorTrack) {
    // The per-recording flags are reset first; readEditDocument below may set them again.
    editFileNeedsBackup_ = false;
    editFileKept_ = false;
    segmentsOff_ = {};
    documentLimits_ = EditDocument::Limits::forRecording(*project);
    adoptScreenPlayer(std::move(screen));
    setProject(project);
    setDuration(project->recordingDuration());
    setCurrentTime(0);
    setPlaying(false);
    // The camera player is opened before the edit document is read and applied.
    openCameraPlayer(*project);

    // Flagged as loading while the document's settings are applied, as it is for the segments
    // below.
    setLoadingDocument(true);
    const EditDocument document = readEditDocument(package);
    applyDocument(document, *project);
    setLoadingDocument(false);

    setCursorTrack(std::move(cursorTrack));
    // applyDocument has set the 3D lens from the recording's camera mode, whatever the document says.
    if (renderer_) {
        // The renderer gets the project only after applyDocument, then starts at time 0.
        renderer_->loadProject(project, output_);
        renderer_->setCurrentTime(0);
    }

    // Restoring or inferring the segments schedules no autosave and records no snapshot.
    setLoadingDocument(true);
    // Without stored segments they are inferred from the recording. Stored segments are kept, only
    // the camera track is rebuilt from them, and they count as manual edits.
    if (!document.segments) {
        regenerateEffects();
    } else {
        timeline_.sensitivity = sensitivityRaw_;
        rebuildCameraTrack();
        setHasManualEdits(true);
    }
    setLoadingDocument(false);

    // The audio mix is applied after the document has set the volumes.
    applyAudioMix();
    player_->seek(0);  // the camera player stays where it opened
    refreshAvailableRecordings();
    TAVIX_LOG("preview", info, "opened %s dur=%f", package.filename().c_str(), project->recordingDuration());
}

void PreviewController::refuseOpening(const std::string& reason) {
    // Cleared because a refusal can come from the catch blocks while showRecording had set it.
    setLoadingDocument(false);
    setLoadError("打开失败：" + reason);
    TAVIX_LOG("preview", error, "open failed: %s", reason.c_str());
}

std::string PreviewController::noPictureMessage(const std::filesystem::path& package, const std::string& technical) {
    TAVIX_LOG("preview", error, "no picture to show for %s: %s", package.filename().c_str(), technical.c_str());
    std::error_code error;
    // Tells a missing screen.mov apart from one that exists but is unreadable; an error while
    // checking counts as missing.
    return std::filesystem::exists(package / package::kScreenFile, error)
               ? "画面文件 screen.mov 读不出来，这份录制没有画面可以显示"
               : "录制包里没有画面文件 screen.mov，这份录制没有画面可以显示";
}

EditDocument PreviewController::readEditDocument(const std::filesystem::path& package) {
    EditDocument::LoadResult result = EditDocument::load(package, documentLimits_);
    // Only a loaded document is returned. A corrupt or refused file is logged, sets a load error
    // and yields the default document.
    if (auto* loaded = std::get_if<EditDocument::Loaded>(&result)) return std::move(loaded->document);
    if (const auto* corrupt = std::get_if<EditDocument::Corrupt>(&result)) {
        TAVIX_LOG("preview", error, "edit.json 解析失败：%s", corrupt->error.c_str());
        if (corrupt->backup) {
            setLoadError("这份录制的编辑记录读不出来，已改用默认设置。原文件保留在 " +
                         corrupt->backup->filename().string());
        } else {
            setLoadError("这份录制的编辑记录读不出来，已改用默认设置（原文件备份失败）");
            // Set only when no backup of the corrupt file could be made.
            editFileNeedsBackup_ = true;
        }
    }
    if (const auto* refused = std::get_if<EditDocument::Refused>(&result)) {
        TAVIX_LOG("preview", error, "edit.json is not taken: %s", refused->error.c_str());
        setLoadError(refusedEditFileMessage(*refused));
        // Moved aside, it is kept as it was and the edits of this opening start a new edit.json; left in
        // place, it is never written over.
        editFileKept_ = !refused->movedTo;
    }
    // Every result other than Loaded ends here with a default-constructed document.
    return EditDocument{};
}

std::string PreviewController::refusedEditFileMessage(const EditDocument::Refused& refused) {
    using Why = EditDocument::Refused::Why;
    std::string what;
    // Each reason builds its own opening text; the size and count cases also fill in the found and
    // limit values.
    switch (refused.why) {
        case Why::unreadable:
            what = "这份录制的编辑记录 edit.json 读不出来";
            break;
        case Why::tooLarge:
            what = "这份录制的编辑记录 edit.json 太大（" + sizeText(refused.found) + "，最多 " +
                   sizeText(refused.limit) + "）";
            break;
        case Why::tooManySegments:
            // The casts to unsigned long long match %llu whatever type the fields have.
            what = text::formatText("这份录制的编辑记录 edit.json 里的片段太多（%llu 段，最多 %llu 段）",
                                    static_cast<unsigned long long>(refused.found),
                                    static_cast<unsigned long long>(refused.limit));
            break;
        case Why::tooManyWaypoints:
            what = text::formatText("这份录制的编辑记录 edit.json 里的镜头途经点太多（%llu 个，最多 %llu 个）",
                                    static_cast<unsigned long long>(refused.found),
                                    static_cast<unsigned long long>(refused.limit));
            break;
    }
    // The closing sentence depends on whether the file was moved aside or left in place.
    if (refused.movedTo) return what + "，已改用默认设置。原文件已原样移到 " + refused.movedTo->filename().string();
    return what + "，已改用默认设置。原文件原样保留，这次打开期间的修改不会存进去";
}

void PreviewController::loadLatest() {
    if (!onOwnThread("loadLatest")) return;
    refreshAvailableRecordings();
    if (availableRecordings_.empty()) {
        setLoadError(kNoRecordings);
        return;
    }
    open(std::filesystem::path(availableRecordings_.front()));  // a copy: opening refreshes the list
}

void PreviewController::refreshAvailableRecordings() {
    if (!onOwnThread("refreshAvailableRecordings")) return;
    RecordingLibrary& recordings = library();
    // Refreshes the library first, then copies each item's url in library order;
    // setAvailableRecordings notifies only when the list changed.
    recordings.refresh();
    std::vector<std::filesystem::path> urls;
    urls.reserve(recordings.items().size());
    for (const RecordingLibrary::Item& item : recordings.items()) urls.push_back(item.url);
    setAvailableRecordings(std::move(urls));
}

void PreviewController::closeRecording() {
    if (!onOwnThread("closeRecording")) return;
    // Edits are saved before the recording is dropped.
    save();
    dropRecording();
}

void PreviewController::dropRecording() {
    // Tears down in order: playback is paused, the camera player and its frames in the renderer go
    // first, then the screen player and output, then the published project, track, times and
    // segments.
    pause();
    cameraPlayer_.reset();
    if (renderer_) renderer_->setCameraFrames(nullptr);
    player_.reset();
    output_.reset();
    setProject(nullptr);
    setCursorTrack(nullptr);
    setDuration(0);
    setCurrentTime(0);
    setTimelineSegments({});
    if (renderer_) {
        renderer_->setCameraTrack(nullptr);
        trackRecycler_.forget();  // no rebuild is to come: a long recording's spare track is not kept
        // The preview lets go of the recording, which may be on its way to the trash.
        renderer_->loadProject(nullptr, nullptr);
    }
    ++endObserver_;  // an end still on its way is for nothing now
    // The per-recording flags are reset, as at the start of showRecording.
    editFileNeedsBackup_ = false;
    editFileKept_ = false;
    segmentsOff_ = {};
}

std::string PreviewController::displayName(const std::filesystem::path& package) {
    return recordingDisplayName(package);
}

QString PreviewController::displayName(const QString& package) {
    return QString::fromStdString(recordingDisplayName(package.toStdString()));
}

// --- Property adapters ---

QString PreviewController::projectPath() const {
    // An empty QString when no recording is open.
    return project_ ? QString::fromStdString(project_->url.string()) : QString();
}

QString PreviewController::loadErrorText() const {
    return loadError_ ? QString::fromStdString(*loadError_) : QString();
}

QString PreviewController::sensitivityRawText() const {
    return QString::fromStdString(std::string(rawValue(sensitivityRaw_)));
}

void PreviewController::setSensitivityRawText(const QString& raw) {
    // Unknown text is logged and leaves the sensitivity as it was.
    if (std::optional<Sensitivity> sensitivity = sensitivityFromRaw(raw.toStdString())) {
        setSensitivityRaw(*sensitivity);
    } else {
        TAVIX_LOG("preview", error, "unknown sensitivity \"%s\" ignored", raw.toStdString().c_str());
    }
}

QString PreviewController::densityWarningString() const {
    return densityWarning_ ? QString::fromStdString(*densityWarning_) : QString();
}

QStringList PreviewController::availableRecordingPaths() const {
    QStringList paths;
    // Reserves one entry per recording, since each is converted to its path string.
    paths.reserve(qsizetype(availableRecordings_.size()));
    for (const std::filesystem::path& url : availableRecordings_) paths.append(QString::fromStdString(url.string()));
    return paths;
}

}  // namespace tavix
