// The editor's compositor as state without any GL object: the picture settings, the playback state the
// frame is drawn for, the camera follower's timing, and the recording and frame sources bound to it.
// The editor controller and the settings views write it; each drawing PreviewRenderer (the preview item's,
// a headless one in tests) copies it with RendererSync before it draws a frame.
//
// Change counters: a write bumps the counter of each group it changed, so a drawing renderer redoes only
// what changed since its last copy: `settings` (any picture setting; copying them is all it takes),
// `cursorStyle` (the cursor bitmap must be drawn again) and `binding` (the recording and its screen frames:
// binding them again rebuilds the renderer's cursor track). Counter values come from one process-wide sequence, so two
// states never share one and a renderer pointed at another controller's state copies everything once.
//
// Thread: main thread, like the controller that owns it.
// Owns: nothing it hands out; the project, the frame sources and the camera track are shared.
#pragma once

#include "model/RecordingProject.h"
#include "render/RendererSettings.h"
#include "render/VideoFrameSource.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace tavix {

class RendererState {
public:
    struct Versions {
        uint64_t settings = 0;
        uint64_t cursorStyle = 0;
        uint64_t binding = 0;
        bool operator==(const Versions&) const = default;
    };

    RendererState();

    const RendererSettings& settings() const { return settings_; }
    // Stores the settings; false (nothing stored, logged) when a number in them is not finite, which
    // edit.json cannot hold. The camera track is compared by pointer only.
    bool setSettings(const RendererSettings& settings);
    // Edits a copy of the settings and stores it as setSettings does.
    template <class Edit>
    bool editSettings(Edit&& edit) {
        RendererSettings next = settings_;
        edit(next);
        return setSettings(next);
    }
    void setCameraTrack(std::shared_ptr<const CameraTrack> track);

    bool isPlaying() const { return isPlaying_; }
    void setPlaying(bool playing) { isPlaying_ = playing; }
    double currentTime() const { return currentTime_; }
    void setCurrentTime(double seconds) { currentTime_ = seconds; }

    // The camera follower: its item time for the next frame (none: timeline time - offset) and where the
    // camera movie sits on the time line (camera time = timeline time - offset).
    std::optional<double> cameraItemTime() const { return cameraItemTime_; }
    void setCameraItemTime(std::optional<double> seconds) { cameraItemTime_ = seconds; }
    double cameraOffset() const { return cameraOffset_; }
    void setCameraOffset(double seconds) { cameraOffset_ = seconds; }

    // The recording drawn and where its screen and camera frames come from (nullptr: none). Camera frames
    // are a pointer to hand over, copied with every frame; they count as no group.
    const std::shared_ptr<const RecordingProject>& project() const { return project_; }
    const std::shared_ptr<VideoFrameSource>& screenFrames() const { return screenFrames_; }
    void loadProject(std::shared_ptr<const RecordingProject> project, std::shared_ptr<VideoFrameSource> screenFrames);
    const std::shared_ptr<VideoFrameSource>& cameraFrames() const { return cameraFrames_; }
    void setCameraFrames(std::shared_ptr<VideoFrameSource> cameraFrames) { cameraFrames_ = std::move(cameraFrames); }

    const Versions& versions() const { return versions_; }

private:
    RendererSettings settings_;
    bool isPlaying_ = false;
    double currentTime_ = 0;
    std::optional<double> cameraItemTime_;
    double cameraOffset_ = 0;
    std::shared_ptr<const RecordingProject> project_;
    std::shared_ptr<VideoFrameSource> screenFrames_;
    std::shared_ptr<VideoFrameSource> cameraFrames_;
    Versions versions_;
};

// True when every number of the settings (the camera track aside) is finite.
bool hasOnlyFiniteNumbers(const RendererSettings& settings);

}  // namespace tavix
