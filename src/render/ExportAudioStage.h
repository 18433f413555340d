// The export's second stage: adds the recording's sound to the silent video that the video pass wrote
// and puts the result at the destination.
//
// The system audio (first audio track of the package's screen.mov) plays from 0; the microphone
// (mic.m4a, used whenever the file exists and kept any sound) plays from its offset after the first screen frame, on a
// 1/600 s grid; both are cut at the end of the video. A track that holds no sound, or cannot be read, is left out
// (and the log says so) as the sources are found, before the video is rendered: the rest exports without it. A single
// source at unity gain is copied unchanged. Both sources, or a gain other than unity, are decoded, scaled, summed and
// encoded once into a hidden ".tavix-audio-<UUID>.m4a" beside the destination: players on this platform sound only a
// movie's first audio track, so the narration has to be in the same track as the system audio. The video is never
// re-encoded: the tracks are remuxed into a hidden ".tavix-mux-<UUID>.<ext>" beside the destination, which is then
// renamed over it.
//
// The pre-mix depends on nothing but the sources and the video's length, so it can be made before the
// video exists (premixAudio, for the length the video is planned to have) and handed to muxAudio, which
// uses it when the video came out at that length and mixes again otherwise; the result is the same.
//
// Thread: any (the export's own); blocks until done. Cancelling: job.cancelled is asked between the
// pre-mix's blocks and once more right before the destination is replaced; when it says yes the stage
// fails with ExportError::cancelled and the destination stays as it was.
// Files: on success the destination holds the result (the silent video itself, renamed, when there is
// no sound to add) and renderedVideo is gone; on failure the destination is as it was and the caller
// removes renderedVideo. No other temporary file outlives the call, on any path; a pre-mix handed in
// is removed too, used or not.
#pragma once

#include "base/files/HeldTemporaryFile.h"
#include "model/RecordingProject.h"
#include "model/export/ExportSettings.h"
#include "platform/media/MediaError.h"
#include "platform/media/StreamCopy.h"
#include "render/ExportAudioPremix.h"
#include "render/ExportError.h"

#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

namespace tavix {

struct ExportAudioJob {
    const RecordingProject* project = nullptr;  // package folder and the microphone's timing
    std::filesystem::path renderedVideo;        // the video pass's finished file, beside the destination
    std::filesystem::path destination;
    ExportSettings::Format format = ExportSettings::Format::mp4;
    double systemVolume = 1.0;  // the export renderer's copy of the editor's volumes
    double micVolume = 1.0;
    std::function<bool()> cancelled;  // none: never cancelled
};

// A pre-mix made for a video of a given length, in a hidden ".tavix-audio-<UUID>.m4a" beside the
// destination, removed when the object goes unless the stage used it.
struct PremixedAudio {
    double videoSeconds = 0;           // the video length it was made for
    std::vector<PlacedAudio> sources;  // what it mixes, cut at that length
    files::HeldTemporaryFile file;
    std::expected<media::CopiedTrack, media::MediaError> track;  // the mixed track, or why the mix failed
};

// The pre-mix muxAudio would make for a video of videoSeconds; job.renderedVideo is not read. Nothing
// when the sound needs no mix, or a source or the temporary cannot be opened (muxAudio then meets the
// same case and reports it). job.cancelled is asked between the mix's blocks.
std::optional<PremixedAudio> premixAudio(const ExportAudioJob& job, double videoSeconds);

// Fails with the reading or remuxing error ("音频合成失败：" + the technical text), the renaming error or
// the cancel. madeAhead: a pre-mix made by premixAudio for the same job, used instead of mixing when
// its length and sources are the ones this video needs.
std::expected<void, ExportError> muxAudio(const ExportAudioJob& job, std::optional<PremixedAudio> madeAhead = {});

}  // namespace tavix
