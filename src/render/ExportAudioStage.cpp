#include "render/ExportAudioStage.h"

#include "model/RecordingPackageFiles.h"
#include "base/log/Log.h"
#include "platform/media/Demuxer.h"
#include "platform/media/StreamCopy.h"
#include "platform/media/TrackEditList.h"
#include "render/ExportAudioGains.h"
#include "render/ExportAudioPremix.h"
#include "render/ExportDestination.h"

#include <algorithm>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace tavix {
namespace {

namespace fs = std::filesystem;
using media::MediaError;

ExportError stageError(const MediaError& error) { return ExportError::platform("音频合成失败：" + error.message); }

media::Container containerOf(ExportSettings::Format format) {
    return format == ExportSettings::Format::mov ? media::Container::mov : media::Container::mp4;
}

// The sources of the sound, placed on the exported timeline, in track order (system audio, microphone).
struct SoundSources {
    std::vector<media::CopiedTrack> tracks;  // after the video
    std::vector<PlacedAudio> placed;         // the same sources, for a pre-mix
    std::vector<AudioGainEntry> gains;
    std::optional<size_t> micTrack;  // index in tracks
};

void addSource(SoundSources& sources, const fs::path& file, double start, double end, float gain) {
    sources.tracks.push_back({file, media::TrackKind::audio, start, end});
    sources.placed.push_back({file, start, end, gain});
    // The video is track 1 of the file; the sources follow it.
    sources.gains.push_back({static_cast<int32_t>(sources.tracks.size() + 1), gain});
}

// Adds the microphone at its offset, unless it starts at or after the end of the video.
std::expected<void, MediaError> addMicrophone(SoundSources& sources, const fs::path& micFile, const ExportAudioJob& job,
                                              double videoSeconds) {
    auto mic = media::Demuxer::open(micFile);
    if (!mic) return std::unexpected(mic.error());
    if (mic->findStream(media::TrackKind::audio) < 0) return {};
    const double offset = micOffsetSeconds(job.project->meta);
    const double at = micInsertSeconds(offset);
    const double seconds = std::min(mic->durationSeconds(), videoSeconds - at);
    if (seconds > 0) {
        sources.micTrack = sources.tracks.size();
        addSource(sources, micFile, at, at + seconds, gainFromVolume(job.micVolume));
    }
    if (std::max(0.0, offset) > kOffsetLogThreshold)
        TAVIX_LOG("export", info, "mic aligned with +%fs offset", std::max(0.0, offset));
    return {};
}

// The copied microphone track starts with the encoder's priming; its edit list is set so that the
// track, not only its sound, starts at the microphone's offset.
std::expected<void, MediaError> placeMicrophoneSound(const media::CopiedTrack& mic, size_t fileTrack,
                                                     const fs::path& mux) {
    auto priming = media::primingSeconds(mic.file);
    if (!priming) return std::unexpected(priming.error());
    return media::startSoundAt(mux, static_cast<int>(fileTrack), mic.offsetSeconds, *priming);
}

// Mixes the sources into `premix` and gives the track that replaces them, or the reason it failed.
std::expected<media::CopiedTrack, MediaError> premixSources(const SoundSources& sources, double videoSeconds,
                                                            const fs::path& premix, const ExportAudioJob& job) {
    if (auto written = writeAudioPremix(sources.placed, videoSeconds, premix, job.cancelled); !written)
        return std::unexpected(written.error());
    auto mixed = media::Demuxer::open(premix);
    if (!mixed) return std::unexpected(mixed.error());
    if (mixed->findStream(media::TrackKind::audio) < 0) return std::unexpected(MediaError{"no audio in the pre-mix"});
    return media::CopiedTrack{premix, media::TrackKind::audio, 0, std::min(mixed->durationSeconds(), videoSeconds)};
}

bool isCancelled(const ExportAudioJob& job) { return job.cancelled && job.cancelled(); }

// The last step: the finished file takes the destination's place, unless the export was cancelled meanwhile.
std::expected<void, ExportError> replaceDestination(const ExportAudioJob& job, const fs::path& finished) {
    if (isCancelled(job)) return std::unexpected(ExportError::cancelled());
    return moveOverDestination(finished, job.destination);
}

// One track has to carry everything a player sounds: a second source joins the first in a mix, and a
// gain other than unity is applied by mixing too.
bool needsPremix(const SoundSources& sources) { return sources.tracks.size() > 1 || !allGainsUnity(sources.gains); }

}  // namespace

std::expected<void, ExportError> muxAudio(const ExportAudioJob& job) {
    const RecordingProject& project = *job.project;
    const std::optional<fs::path> micFile = project.micURL();
    const fs::path screenFile = project.url / package::kScreenFile;
    auto screen = media::Demuxer::open(screenFile);  // an unreadable screen.mov counts as no system audio
    const bool hasSystemAudio = screen && screen->findStream(media::TrackKind::audio) >= 0;
    if (!micFile && !hasSystemAudio) return replaceDestination(job, job.renderedVideo);

    auto video = media::Demuxer::open(job.renderedVideo);
    if (!video) return std::unexpected(stageError(video.error()));
    if (video->findStream(media::TrackKind::video) < 0) return replaceDestination(job, job.renderedVideo);
    const double videoSeconds = video->durationSeconds();

    SoundSources sources;
    if (hasSystemAudio)
        addSource(sources, screenFile, 0, std::min(screen->durationSeconds(), videoSeconds),
                  gainFromVolume(job.systemVolume));
    if (micFile)
        if (auto added = addMicrophone(sources, *micFile, job, videoSeconds); !added)
            return std::unexpected(stageError(added.error()));

    // A lone source at unity gain is copied as it is; otherwise one mixed track replaces the sources.
    std::optional<media::CopiedTrack> mixed;
    std::optional<files::HeldTemporaryFile> premix;
    if (needsPremix(sources)) {
        auto made = makeExportTemporary(job.destination, ".tavix-audio-", "m4a");
        if (!made) return std::unexpected(made.error());
        premix.emplace(std::move(*made));
        auto mix = premixSources(sources, videoSeconds, premix->path(), job);
        if (isCancelled(job)) return std::unexpected(ExportError::cancelled());
        if (mix) {
            mixed = *mix;
            TAVIX_LOG("export", info, "audio gains applied: %s", describeGains(sources.gains).c_str());
        } else {
            // Separate tracks at their recorded levels still carry all the sound, if not for every player.
            TAVIX_LOG("export", error, "音量混音失败，按原始音量导出：%s", mix.error().message.c_str());
            premix.reset();
        }
    }
    std::vector<media::CopiedTrack> tracks{{job.renderedVideo, media::TrackKind::video, 0}};
    if (mixed)
        tracks.push_back(*mixed);
    else
        tracks.insert(tracks.end(), sources.tracks.begin(), sources.tracks.end());

    auto mux = makeExportTemporary(job.destination, ".tavix-mux-", fileExtension(job.format));
    if (!mux) return std::unexpected(mux.error());
    if (auto copied = media::copyTracks(tracks, mux->path(), containerOf(job.format)); !copied)
        return std::unexpected(stageError(copied.error()));
    if (!mixed && sources.micTrack)
        if (auto placed = placeMicrophoneSound(sources.tracks[*sources.micTrack], *sources.micTrack + 1, mux->path());
            !placed)
            return std::unexpected(stageError(placed.error()));
    if (auto moved = replaceDestination(job, mux->path()); !moved) return moved;
    mux->keep();
    // The silent video lives on inside the result.
    std::error_code ignored;
    fs::remove(job.renderedVideo, ignored);
    return {};
}

}  // namespace tavix
