// The editor's model object: the open recording, its screen player and the muted camera player that
// follows it, its zoom segments and the detection options, the compositor's state (RendererState,
// GL-free; the preview draws from it), the edit document's undo and redo history and the autosave of
// edit.json. The application makes one for its whole run; the command line's checks make their own.
//
// Playback: the screen player's clock is the playhead while playing; the preview calls tick once per
// display refresh to copy it into currentTime and to hand the camera player's time to the renderer.
// The camera player runs on the screen player's clock at item time max(0, t + offset) (offset: minus
// how much later the camera's first frame came than the screen's).
//
// Thread: the thread that made it (the main thread). Every entry point checks that and ignores a call
// from elsewhere (logged).
// Owns: the players, the renderer state, the autosave timer, the undo and redo documents. The project,
// the cursor track, the camera track and the players' video outputs are shared with the renderers that
// draw them.
// Notifies: projectChanged, timelineChanged, cursorTrackChanged and audioTrackIDsChanged on every write;
// every other signal only when its value really changed.
// Times are seconds; currentTime and duration are on the recording's time line.
#pragma once

#include "model/Geometry.h"
#include "model/RecordingProject.h"
#include "model/document/EditDocument.h"
#include "model/document/SegmentsOffRecording.h"
#include "model/effects/CursorTrack.h"
#include "model/effects/EffectTimeline.h"
#include "model/effects/ZoomSegment.h"
#include "render/controller/CameraTrackRecycler.h"
#include "render/controller/OneShotTimer.h"
#include "render/controller/RendererState.h"

#include <QObject>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tavix {

class MediaPlayer;
class PlayerVideoOutput;
class RecordingLibrary;

class PreviewController : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool hasProject READ hasProject NOTIFY projectChanged)
    Q_PROPERTY(QString projectPath READ projectPath NOTIFY projectChanged)
    Q_PROPERTY(double duration READ duration NOTIFY durationChanged)
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY isPlayingChanged)
    Q_PROPERTY(double currentTime READ currentTime NOTIFY currentTimeChanged)
    Q_PROPERTY(QString loadError READ loadErrorText NOTIFY loadErrorChanged)
    Q_PROPERTY(QString sensitivityRaw READ sensitivityRawText WRITE setSensitivityRawText NOTIFY sensitivityRawChanged)
    Q_PROPERTY(bool useAutoDetectionRaw READ useAutoDetectionRaw WRITE setUseAutoDetectionRaw NOTIFY
                   useAutoDetectionRawChanged)
    Q_PROPERTY(double followSpeedRaw READ followSpeedRaw WRITE setFollowSpeedRaw NOTIFY followSpeedRawChanged)
    Q_PROPERTY(QString densityWarning READ densityWarningString NOTIFY densityWarningChanged)
    Q_PROPERTY(bool hasRenderer READ hasRenderer CONSTANT)
    Q_PROPERTY(bool isLoadingDocument READ isLoadingDocument NOTIFY isLoadingDocumentChanged)
    Q_PROPERTY(qint64 documentVersion READ documentVersion NOTIFY documentVersionChanged)
    Q_PROPERTY(bool hasManualEdits READ hasManualEdits NOTIFY hasManualEditsChanged)
    Q_PROPERTY(bool hasNarrationTrack READ hasNarrationTrack NOTIFY audioTrackIDsChanged)
    Q_PROPERTY(int manualSegmentCount READ manualSegmentCount NOTIFY timelineChanged)
    Q_PROPERTY(bool canUndo READ canUndo NOTIFY undoStackChanged)
    Q_PROPERTY(bool canRedo READ canRedo NOTIFY redoStackChanged)
    Q_PROPERTY(QStringList availableRecordings READ availableRecordingPaths NOTIFY availableRecordingsChanged)

public:
    // Track ids of the system audio and the narration in the playback composition.
    struct AudioTrackIDs {
        std::optional<int32_t> system;
        std::optional<int32_t> mic;
        bool operator==(const AudioTrackIDs&) const = default;
    };

    // The screen player's sound, for the command line's diagnostics. Without a player every field is
    // zero, false or empty.
    struct AudioDiagnostics {
        bool exists = false;  // a screen player exists
        float rate = 0;       // 1 playing, 0 paused
        float volume = 0;     // 0...2
        bool muted = false;
        int trackCount = 0;      // audio tracks of what it plays
        std::string statusText;  // "就绪", "失败：<reason>", or "未知" while the movie opens
        bool operator==(const AudioDiagnostics&) const = default;
    };

    // One look at the two players' clocks (seconds) and at the camera frames.
    struct CameraSyncSample {
        double mainTime = 0;                 // the screen player's time
        double cameraTime = 0;               // the camera player's time
        double wantedTime = 0;               // the camera time for mainTime: max(0, mainTime - camera offset)
        double drift = 0;                    // cameraTime - wantedTime
        std::optional<double> micDrift;      // never measured here: always none
        bool newFrameByMapping = false;      // the camera output has a new frame for wantedTime
        bool newFrameByCameraClock = false;  // ... for cameraTime
    };

    // A number field of a zoom segment, as updateSegment writes it (the segment card's sliders).
    enum class SegmentField { level, deadzone, easeIn, easeOut, holdMin, motionBlur, panDuration };
    Q_ENUM(SegmentField)

    // What the controller runs on: stand-ins in tests; an empty member means the program's own (hostNow,
    // the system clock, makeQtOneShotTimer, headlessRendererAvailable, RecordingLibrary::shared()).
    struct Services {
        std::function<double()> monotonicNow;                      // seconds; times undo snapshots
        std::function<int64_t()> wallClockMs;                      // since 1970; names duplicated segments
        std::function<std::unique_ptr<OneShotTimer>()> makeTimer;  // the autosave timer
        std::function<bool()> rendererAvailable;                   // whether the compositor can run here
        RecordingLibrary* library = nullptr;                       // the recordings menu's source
        // Whether a recording whose screen movie shows no picture is refused (see open). A controller that
        // shows nothing (the command line's edit round trip on its media-less package) opens it all the same.
        bool refusesRecordingsWithoutPicture = true;
    };

    // Undo snapshots kept at most.
    static constexpr size_t kMaxUndoSnapshots = 30;
    // Autosave delay after the last scheduled save: a pause in editing, not every slider step.
    static constexpr double kAutosaveDelay = 0.6;
    // Coverage of the recording by enabled segments above which the effects count as too dense.
    static constexpr double kDenseCoverage = 0.7;
    // A segment added at t starts this long before t (the push-in lands as the action happens) ...
    static constexpr double kNewSegmentLeadIn = 1.575;
    // ... and lasts this long, cut at the recording's end, but never less than kNewSegmentMinLength.
    static constexpr double kNewSegmentLength = 4.5;
    static constexpr double kNewSegmentMinLength = 1.0;
    // Where a new segment aims: the cursor's position at t, smoothed like the drawn cursor.
    static constexpr double kNewSegmentFocusSmoothing = 0.7;
    static constexpr double kNewSegmentFocusWindow = 0.12;
    // A duplicate starts this long after its source ends.
    static constexpr double kDuplicateGap = 0.1;
    // Range and field edits within this many seconds of each other (a drag, a slider) are one undo step.
    static constexpr double kSegmentEditCoalescing = 0.5;
    // play from within this many seconds of where the recording (or its shorter media) ends starts again
    // from 0: the end reached by playing stands there, and playing on from it would end at once.
    static constexpr double kRestartMargin = 0.05;

    explicit PreviewController(QObject* parent = nullptr);
    explicit PreviewController(Services services, QObject* parent = nullptr);
    ~PreviewController() override;

    // --- State ---
    const std::shared_ptr<const RecordingProject>& project() const { return project_; }
    double duration() const { return duration_; }
    bool isPlaying() const { return isPlaying_; }
    double currentTime() const { return currentTime_; }
    const std::optional<std::string>& loadError() const { return loadError_; }
    // The user put the load error away (the editor's notice over an open recording): it stays away, also
    // from a window made again, until another load error comes.
    bool loadErrorDismissed() const { return loadErrorDismissed_; }
    Q_INVOKABLE void dismissLoadError();
    const EffectTimeline& timeline() const { return timeline_; }
    Sensitivity sensitivityRaw() const { return sensitivityRaw_; }
    void setSensitivityRaw(Sensitivity sensitivity);
    bool useAutoDetectionRaw() const { return useAutoDetectionRaw_; }
    void setUseAutoDetectionRaw(bool on);
    double followSpeedRaw() const { return followSpeedRaw_; }
    // A speed that is not finite is ignored (logged).
    void setFollowSpeedRaw(double speed);
    const std::optional<std::string>& densityWarning() const { return densityWarning_; }
    // The compositor's state, or nullptr when the compositor cannot run on this machine.
    RendererState* renderer() { return renderer_.get(); }
    const RendererState* renderer() const { return renderer_.get(); }
    bool hasRenderer() const { return renderer_ != nullptr; }
    const std::shared_ptr<const CursorTrack>& cursorTrack() const { return cursorTrack_; }
    bool hasPendingSave() const { return saveTimer_->isActive(); }
    bool isLoadingDocument() const { return isLoadingDocument_; }
    int64_t documentVersion() const { return documentVersion_; }
    const AudioTrackIDs& audioTrackIDs() const { return audioTrackIDs_; }
    bool hasManualEdits() const { return hasManualEdits_; }
    const std::vector<EditDocument>& undoStack() const { return undoStack_; }
    const std::vector<EditDocument>& redoStack() const { return redoStack_; }
    const std::vector<std::filesystem::path>& availableRecordings() const { return availableRecordings_; }
    // The screen player and the camera player of the open recording (nullptr: none).
    const MediaPlayer* player() const { return player_.get(); }
    const MediaPlayer* cameraPlayer() const { return cameraPlayer_.get(); }

    // --- Recordings ---
    // Saves the open recording's edits, then opens the package synchronously: the project, its edit
    // document (a corrupt one is backed up, an unreadable or oversized one kept as it is, and either
    // replaced by the defaults, with a message in loadError),
    // the cursor track, the segments (restored from the document, or inferred when it holds none) and the
    // camera track. A package that cannot be loaded, whose screen movie has no picture that plays (missing,
    // damaged: the player's first picture is waited for; see Services) or whose cursor track does not fit in
    // memory leaves
    // the open recording in place (its undo history emptied) and sets loadError. Memory that runs out after
    // that point leaves no recording open, with loadError. Opening itself saves nothing and records no undo
    // snapshot.
    void open(const std::filesystem::path& package);
    Q_INVOKABLE void open(const QString& package) { open(std::filesystem::path(package.toStdString())); }
    // Opens the newest recording of the library; with none, loadError says so.
    Q_INVOKABLE void loadLatest();
    // Rescans the library into availableRecordings, newest first.
    Q_INVOKABLE void refreshAvailableRecordings();
    // Saves, stops playback and forgets the open recording and its players (the renderer drops them
    // too); the picture settings stay.
    Q_INVOKABLE void closeRecording();
    // Gives the screen player the renderer's volumes, each clamped to 0...2 as the export does: with
    // screen.mov alone, its volume is the system volume; with a composition, its volume is 1 and the
    // system and narration tracks take their volumes as gains. Then emits audioMixApplied, also when
    // nothing plays.
    Q_INVOKABLE void applyAudioMix();
    static std::string displayName(const std::filesystem::path& package);
    Q_INVOKABLE static QString displayName(const QString& package);

    // --- Playback ---
    // Starts the screen player (and the camera player on its clock) at currentTime after the common
    // start, from 0 when currentTime is within kRestartMargin of the end. Nothing without a recording.
    Q_INVOKABLE void play();
    // Stops the players where they are; the playhead stays at the time tick copied last.
    Q_INVOKABLE void pause();
    // Moves the playhead and the players to t, clamped to 0...duration, exactly; playing goes on
    // playing. A time that is not finite is ignored (logged); nothing without a recording.
    Q_INVOKABLE void seek(double t);
    // Once per display refresh, before the frame is drawn: the camera player's time to the renderer
    // and, while playing, the screen player's time (at most the duration) to currentTime.
    Q_INVOKABLE void tick();

    // --- Diagnostics (read-only; the command line's camera sync report) ---
    AudioDiagnostics audioDiagnostics() const;
    // None without a recording, either player, a renderer or the camera frames on it.
    std::optional<CameraSyncSample> cameraSyncProbe() const;
    // One line per track of the screen player's composition, or one line that says why there is none.
    std::vector<std::string> compositionTrackDump() const;
    // The first thing wrong with how the composition lays the recording of `recordingDuration` out, or
    // none (also when the player plays screen.mov alone).
    std::optional<std::string> compositionLayoutIssues(double recordingDuration) const;

    // --- Edit document, undo, redo, autosave ---
    // Writes the document into the live state: detection options, picture settings (the 3D lens then
    // follows the recording's camera mode) and, when the document has them, the segments: those on the
    // recording, their times held to it, go to the timeline; the others are kept aside for makeDocument.
    void applyDocument(const EditDocument& document, const RecordingProject& project);
    // The live state as a document; segments are always present (an empty timeline gives an empty list), with
    // those off the recording and the times held to it put back as the document applied last had them.
    EditDocument makeDocument() const;
    // Call before a change. Snapshots taken less than `coalescing` seconds apart make one undo step.
    Q_INVOKABLE void recordUndoSnapshot(double coalescing);
    Q_INVOKABLE void undo();
    Q_INVOKABLE void redo();
    // Call after a change: edit.json is written kAutosaveDelay after the last call.
    Q_INVOKABLE void scheduleSave();
    // Writes edit.json now (atomically). Without a compositor nothing is written: the document would
    // carry default picture settings and no segments. An edit.json that did not decode and could not be
    // backed up is not overwritten until a backup has been made; one that was refused (unreadable, too
    // large) is never overwritten while its recording stays open.
    Q_INVOKABLE void save();

    // --- Effects ---
    // Infers the segments again from the clicks and marks (hand edits are lost) and rebuilds the camera
    // track; no undo snapshot, no autosave.
    Q_INVOKABLE void regenerateEffects();
    // Schedules the autosave, then rebuilds the camera track from the segments and the lens settings.
    Q_INVOKABLE void rebuildCameraTrack();
    // The too-dense warning for the current segments, or none.
    std::optional<std::string> densityWarningText() const;

    // --- Segment edits ---
    // Every edit records an undo snapshot first (only once a recording is open). Ids stay unique: a new id
    // that is taken gets "-2", "-3", ... appended. A range, value or focus that is not finite is ignored
    // (logged): nothing is recorded or written.
    //
    // A hand-made segment around t (from kNewSegmentLeadIn before it, kNewSegmentLength long, inside the
    // recording), aimed at the cursor; marks the effects hand-edited and rebuilds the camera track. None
    // without a recording or cursor track, when the span overlaps any segment (the snapshot stays), or when
    // the timeline holds as many segments as the recording's edit document may (logged).
    std::optional<std::string> addSegment(double t);
    // Removes every segment with the id (snapshot also when there is none), marks the effects
    // hand-edited, rebuilds the camera track.
    void deleteSegment(const std::string& id);
    // A copy of the first segment with the id, kDuplicateGap after it and as long, as a hand-made segment
    // without source click or waypoints; rebuilds the camera track. None (no snapshot) for an unknown id;
    // none when the copy would end after the recording, or when the timeline holds as many segments as the
    // recording's edit document may (logged). Leaves hasManualEdits as it is.
    std::optional<std::string> duplicateSegment(const std::string& id);
    // Schedules the autosave (also for an unknown id), then stores start and end as given: no clamping,
    // no ordering, no camera rebuild (the timeline rebuilds when its drag ends). Coalesced over
    // kSegmentEditCoalescing, so a drag is one undo step.
    void setSegmentRange(const std::string& id, double start, double end);
    // One field of the first segment with the id (an unknown id: nothing at all). Coalesced like a range;
    // marks the effects hand-edited; no autosave, no camera rebuild: the caller rebuilds when it is done.
    void updateSegment(const std::string& id, SegmentField field, double value);
    void setSegmentFollowCursor(const std::string& id, bool on);
    void setSegmentFocus(const std::string& id, Float2 focus);
    void toggleSegmentEnabled(const std::string& id);
    // The edit of the command line's round-trip check: level 3.4 and focus (0.11, 0.22).
    void updateSegment_roundtripEdit(const std::string& id);
    // Deletes the first segment, in list order, whose range holds t (enabled or not); else adds one at t.
    Q_INVOKABLE void toggleClickEffect(double t);
    // The hand-made segments (isManual); a property of the views, changed with the timeline.
    int manualSegmentCount() const;
    // A copy of the first segment with the id; none for no id or an unknown one.
    std::optional<ZoomSegment> segmentWithID(const std::optional<std::string>& id) const;

    // Property adapters for the views.
    bool hasProject() const { return project_ != nullptr; }
    QString projectPath() const;
    QString loadErrorText() const;
    QString sensitivityRawText() const;
    void setSensitivityRawText(const QString& raw);
    QString densityWarningString() const;
    // The playback has a narration track (audioTrackIDs names one).
    bool hasNarrationTrack() const { return audioTrackIDs_.mic.has_value(); }
    bool canUndo() const { return !undoStack_.empty(); }
    bool canRedo() const { return !redoStack_.empty(); }
    QStringList availableRecordingPaths() const;

    // The segment edits for the views: ids as text, "" for none; a segment as a map of its fields (focus
    // and waypoint focus as points, sourceClickTime absent when it has none), empty for none. (C++ callers
    // pass ids as std::string: a bare string literal would fit both forms.)
    Q_INVOKABLE QString addSegmentAt(double t);
    Q_INVOKABLE void deleteSegment(const QString& id) { deleteSegment(id.toStdString()); }
    Q_INVOKABLE QString duplicateSegment(const QString& id);
    Q_INVOKABLE void setSegmentRange(const QString& id, double start, double end) {
        setSegmentRange(id.toStdString(), start, end);
    }
    Q_INVOKABLE void updateSegment(const QString& id, SegmentField field, double value) {
        updateSegment(id.toStdString(), field, value);
    }
    Q_INVOKABLE void setSegmentFollowCursor(const QString& id, bool on) {
        setSegmentFollowCursor(id.toStdString(), on);
    }
    Q_INVOKABLE void setSegmentFocus(const QString& id, QPointF focus);
    Q_INVOKABLE void toggleSegmentEnabled(const QString& id) { toggleSegmentEnabled(id.toStdString()); }
    Q_INVOKABLE QVariantMap segmentWithID(const QString& id) const;

signals:
    void projectChanged();
    void durationChanged();
    void isPlayingChanged();
    void currentTimeChanged();
    void loadErrorChanged();
    void loadErrorDismissedChanged();
    void timelineChanged();
    void sensitivityRawChanged();
    void useAutoDetectionRawChanged();
    void followSpeedRawChanged();
    void densityWarningChanged();
    void cursorTrackChanged();
    void isLoadingDocumentChanged();
    void documentVersionChanged();
    void audioTrackIDsChanged();
    void audioMixApplied();
    void hasManualEditsChanged();
    void undoStackChanged();
    void redoStackChanged();
    void availableRecordingsChanged();

private:
    bool onOwnThread(const char* operation) const;

    void setProject(std::shared_ptr<const RecordingProject> project);
    void setDuration(double seconds);
    void setPlaying(bool playing);
    void setCurrentTime(double seconds);
    void setLoadError(std::optional<std::string> message);
    void setTimelineSegments(std::vector<ZoomSegment> segments);
    void setDensityWarning(std::optional<std::string> warning);
    void setCursorTrack(std::shared_ptr<const CursorTrack> track);
    void setLoadingDocument(bool loading);
    void setHasManualEdits(bool edited);
    void clearUndoHistory();
    void setAvailableRecordings(std::vector<std::filesystem::path> recordings);
    void setAudioTrackIDs(AudioTrackIDs ids);
    // Undo and redo: the last document of `from` is applied, the current one goes onto `to`.
    void stepThroughHistory(std::vector<EditDocument>& from, void (PreviewController::*fromChanged)(),
                            std::vector<EditDocument>& to, void (PreviewController::*toChanged)());

    // The package's edit document as opening uses it; a corrupt or refused file gives the defaults and a
    // message (a refused one that could not be moved aside is then kept from every save until another
    // recording opens).
    EditDocument readEditDocument(const std::filesystem::path& package);
    static std::string refusedEditFileMessage(const EditDocument::Refused& refused);
    // Before the first save over an unreadable edit.json: true once a backup of it exists (or it is no
    // longer unreadable).
    bool backUpUnreadableEditFile();
    // Every segment's follow speed from followSpeedRaw.
    void applyFollowSpeed();
    // The recording's duration; 0 without a recording.
    double recordingDuration() const;
    // Whether the timeline may take one more segment: the edit document must hold every segment the
    // editor makes, or it would not open again.
    bool roomForAnotherSegment() const;
    // `base` when no segment has it, else base-2, base-3, ...: the first one free.
    std::string unusedSegmentID(const std::string& base) const;
    // Appends the segment and sorts the list stably by start.
    void insertSegment(ZoomSegment segment);
    // The field, value and focus edits: finds the first segment with the id (none: nothing), records a
    // coalesced snapshot, applies `change` to it and marks the effects hand-edited.
    void editSegment(const std::string& id, const char* operation, const std::function<void(ZoomSegment&)>& change);
    // The renderer's camera track from the segments, the cursor track and the lens settings.
    void buildRendererCameraTrack();
    RecordingLibrary& library();

    // The players that follow the screen player, each with its offset (item time = playhead + offset):
    // the camera player, when there is one.
    struct Follower {
        MediaPlayer* player = nullptr;
        double offset = 0;
    };
    std::vector<Follower> syncedPlayers() const;
    // open's players: the screen player of the recording's playback composition with its track ids, made
    // before the open recording is let go; adopting it gives it its end-of-playback registration. The muted
    // camera player of camera.mov, whose frames and offset go to the renderer.
    struct ScreenPlayer {
        std::unique_ptr<MediaPlayer> player;
        AudioTrackIDs tracks;
    };
    ScreenPlayer makeScreenPlayer(const RecordingProject& project) const;
    void adoptScreenPlayer(ScreenPlayer screen);
    void openCameraPlayer(const RecordingProject& project);
    // The second half of open, once nothing can refuse the recording any more: it replaces the open one.
    void showRecording(const std::filesystem::path& package, const std::shared_ptr<const RecordingProject>& project,
                       ScreenPlayer screen, std::shared_ptr<const CursorTrack> cursorTrack);
    // The recording could not be opened: loadError says why ("打开失败：" + reason), logged.
    void refuseOpening(const std::string& reason);
    // Why the package's screen movie shows nothing, for the user (the technical reason is logged).
    static std::string noPictureMessage(const std::filesystem::path& package, const std::string& technical);
    // closeRecording without its save: no recording open any more, the picture settings stay.
    void dropRecording();
    // Where the playable media ends: the duration, or the screen player's item when that ends earlier.
    double playableEnd() const;

    Services services_;
    std::shared_ptr<const RecordingProject> project_;
    double duration_ = 0;
    bool isPlaying_ = false;
    double currentTime_ = 0;
    std::optional<std::string> loadError_;
    bool loadErrorDismissed_ = false;
    EffectTimeline timeline_;
    Sensitivity sensitivityRaw_ = Sensitivity::standard;
    bool useAutoDetectionRaw_ = true;
    double followSpeedRaw_ = 0.3;
    std::optional<std::string> densityWarning_;
    std::unique_ptr<RendererState> renderer_;
    std::unique_ptr<MediaPlayer> player_;
    std::shared_ptr<PlayerVideoOutput> output_;  // the screen player's pictures, read by the renderer
    std::unique_ptr<MediaPlayer> cameraPlayer_;  // muted
    // Names the current screen player's registrations (its end of playback, its failure): what is reported
    // for another one (a player since replaced or closed) is ignored.
    uint64_t endObserver_ = 0;
    std::shared_ptr<const CursorTrack> cursorTrack_;
    CameraTrackRecycler trackRecycler_;  // the renderer's camera tracks, and the memory of the one let go
    std::unique_ptr<OneShotTimer> saveTimer_;
    bool isLoadingDocument_ = false;
    int64_t documentVersion_ = 0;
    AudioTrackIDs audioTrackIDs_;
    bool hasManualEdits_ = false;
    std::vector<EditDocument> undoStack_;  // oldest first
    std::vector<EditDocument> redoStack_;  // oldest first
    double lastSnapshotAt_;                // monotonic seconds; -infinity before the first snapshot
    std::vector<std::filesystem::path> availableRecordings_;

    EditDocument::Limits documentLimits_;  // what the open recording's edit document may hold
    // The open recording's segments that its picture does not reach, and the times held to it, as edit.json had
    // them: written back, never shown.
    SegmentsOffRecording segmentsOff_;
    bool editFileNeedsBackup_ = false;    // the open recording's edit.json is unreadable and not backed up
    bool editFileKept_ = false;           // the open recording's refused edit.json stayed: never written over
    bool toldSaveNeedsRenderer_ = false;  // the refused save without a compositor was logged
};

}  // namespace tavix
