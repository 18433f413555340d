// The export's second stage: adds the recording's sound to the silent video that the video pass wrote
// and puts the result at the destination.
//
// The system audio (first audio track of the package's screen.mov) plays from 0; the microphone
// (mic.m4a, used whenever the file exists) plays from its offset after the first screen frame, on a
// 1/600 s grid; both are cut at the end of the video. When every gain is unity the sources are copied
// unchanged as separate tracks; otherwise they are decoded, scaled, summed and encoded once into a
// hidden ".tavix-audio-<UUID>.m4a" beside the destination. The video is never re-encoded: the tracks are
// remuxed into a hidden ".tavix-mux-<UUID>.<ext>" beside the destination, which is then renamed over it.
//
// Thread: any (the export's own); blocks until done. Cancelling is not checked here.
// Files: the stage consumes renderedVideo. On success the destination holds the result (the silent
// video itself when there is no sound to add); on failure the destination is as it was. No hidden
// temporary file outlives the call, on any path.
#pragma once

#include "model/RecordingProject.h"
#include "model/export/ExportSettings.h"
#include "platform/media/MediaError.h"

#include <expected>
#include <filesystem>

namespace tavix {

struct ExportAudioJob {
    const RecordingProject* project = nullptr;  // package folder and the microphone's timing
    std::filesystem::path renderedVideo;        // the video pass's finished file, beside the destination
    std::filesystem::path destination;
    ExportSettings::Format format = ExportSettings::Format::mp4;
    double systemVolume = 1.0;  // the export renderer's copy of the editor's volumes
    double micVolume = 1.0;
};

// Fails with the reading, remuxing or renaming error (technical text, for "导出失败" style messages).
std::expected<void, media::MediaError> muxAudio(const ExportAudioJob& job);

}  // namespace tavix
