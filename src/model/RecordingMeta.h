// The contents of a package's meta.json. Value type; JSON coding lives in RecordingMetaJson.
// Presentation times (the *PTS fields) are host-clock seconds; duration is seconds.
#pragma once

#include "model/CameraMode.h"
#include "model/CaptureScope.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace tavix {

struct RecordingMeta {
    enum class Source { display, window, region };

    int64_t version = 1;
    std::chrono::sys_seconds createdAt{};
    Source source = Source::display;
    uint32_t displayID = 0;
    int64_t captureWidth = 0;
    int64_t captureHeight = 0;
    int64_t fps = 60;
    double scaleFactor = 2.0;
    std::optional<double> firstFramePTS;
    std::optional<double> duration;
    bool interrupted = false;
    std::optional<std::string> interruptReason;
    int64_t droppedFrames = 0;
    bool cursorSeparated = true;
    bool hasSystemAudio = false;
    bool hasMicrophone = false;
    bool hasCamera = false;
    std::optional<double> cameraFirstFramePTS;
    std::optional<double> cameraFirstLitPTS;
    std::optional<double> micFirstSamplePTS;
    CameraMode cameraMode = CameraMode::zoom;
    CaptureScope scope = CaptureScope::display(0);

    bool operator==(const RecordingMeta&) const = default;
};

}  // namespace tavix
