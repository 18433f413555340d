#include "render/ExportAudioStage.h"

#include "model/RecordingPackageFiles.h"
#include "base/log/Log.h"
#include "platform/media/AudioReader.h"
#include "platform/media/Demuxer.h"
#include "platform/media/HeldSamples.h"
#include "platform/media/MediaProblemText.h"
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

// The technical text goes to the log; the user reads the reason, when its code tells one.
ExportError stageError(const MediaError& error) {
    TAVIX_LOG("export", error, "audio stage: %s", error.message.c_str());
    const std::optional<std::string> why = media::problemText(error);
    return ExportError::platform("音频合成失败" + (why ? "：" + *why : std::string("（详情见日志）")));
}

media::Container containerOf(ExportSettings::Format format) {
    return format == ExportSettings::Format::mov ? media::Container::mov : media::Container::mp4;
}

// The sources of the sound, placed on the exported timeline, in track order (system audio, microphone).
struct SoundSources {
    std::vector<media::CopiedTrack> tracks;  // after the video
    std::vector<PlacedAudio> placed;         // the same sources, for a pre-mix
    std::vector<AudioGainEntry> gains;
    std::optional<size_t> micTrack;          // index in tracks
    std::optional<double> micOffsetSeconds;  // when the microphone file has sound
};

// What the package holds of sound, known before the video exists.
struct PackageSound {
    fs::path screenFile;
    std::optional<double> systemSeconds;  // the length of screen.mov, when it has an audio track
    std::optional<fs::path> micFile;
    bool any() const { return systemSeconds || micFile; }
};

// Whether a side track plays in the mix, told in the log when it does not: a track that holds no sample (its
// recorder's writer failed before its first fragment was whole, or its source never delivered) is no sound,
// whatever meta.json says, and one that cannot be read is left out alike rather than failing the export after
// its picture was rendered: the rest exports without it.
bool soundToMix(const fs::path& file, const char* what) {
    switch (media::heldSamples(file, media::TrackKind::audio)) {
        case media::HeldTrack::samples:
            if (media::AudioReader::open(file)) return true;  // its decoder takes it too
            break;
        case media::HeldTrack::nothing:
            TAVIX_LOG("export", notice, "%s of %s holds no sound: exported without it", what, file.c_str());
            return false;
        case media::HeldTrack::unknown:
            break;
    }
    TAVIX_LOG("export", notice, "%s of %s cannot be read: exported without it", what, file.c_str());
    return false;
}

// What the package holds of sound, found before the video is rendered.
PackageSound findSound(const RecordingProject& project) {
    PackageSound sound{project.url / package::kScreenFile, std::nullopt, project.micURL()};
    if (sound.micFile && !soundToMix(*sound.micFile, "the narration")) sound.micFile.reset();
    auto screen = media::Demuxer::open(sound.screenFile);  // an unreadable screen.mov counts as no system audio
    if (screen && screen->findStream(media::TrackKind::audio) >= 0 && soundToMix(sound.screenFile, "the sound track"))
        sound.systemSeconds = screen->durationSeconds();
    return sound;
}

void addSource(SoundSources& sources, const fs::path& file, double start, double end, float gain) {
    sources.tracks.push_back({file, media::TrackKind::audio, start, end});
    sources.placed.push_back({file, start, end, gain});
    // The video is track 1 of the file; the sources follow it.
    sources.gains.push_back({static_cast<int32_t>(sources.tracks.size() + 1), gain});
}

// Adds the microphone at its offset, unless it starts at or after the end of the video.
void addMicrophone(SoundSources& sources, const fs::path& micFile, const ExportAudioJob& job, double videoSeconds) {
    auto mic = media::Demuxer::open(micFile);
    if (!mic) {  // gone or changed since it was found: left out as one that cannot be read
        TAVIX_LOG("export", notice, "the narration of %s cannot be read (%s): exported without it", micFile.c_str(),
                  mic.error().message.c_str());
        return;
    }
    if (mic->findStream(media::TrackKind::audio) < 0) return;
    const double offset = micOffsetSeconds(job.project->meta);
    sources.micOffsetSeconds = offset;
    const double at = micInsertSeconds(offset);
    const double seconds = std::min(mic->durationSeconds(), videoSeconds - at);
    if (seconds > 0) {
        sources.micTrack = sources.tracks.size();
        addSource(sources, micFile, at, at + seconds, gainFromVolume(job.micVolume));
    }
}

// The package's sound placed on a video of videoSeconds, both sources cut at its end.
SoundSources placeSources(const PackageSound& sound, const ExportAudioJob& job, double videoSeconds) {
    SoundSources sources;
    if (sound.systemSeconds)
        addSource(sources, sound.screenFile, 0, std::min(*sound.systemSeconds, videoSeconds),
                  gainFromVolume(job.systemVolume));
    if (sound.micFile) addMicrophone(sources, *sound.micFile, job, videoSeconds);
    return sources;
}

void logMicrophoneOffset(double offset) {
    if (std::max(0.0, offset) > kOffsetLogThreshold)
        TAVIX_LOG("export", info, "mic aligned with +%fs offset", std::max(0.0, offset));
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

// The pre-mix of the sources into a new hidden temporary beside the destination; fails only when that
// file cannot be made (a failed mix is in the result).
std::expected<PremixedAudio, ExportError> mixSources(const SoundSources& sources, double videoSeconds,
                                                     const ExportAudioJob& job) {
    auto file = makeExportTemporary(job.destination, kAudioTemporaryPrefix, kAudioTemporaryExtension);
    if (!file) return std::unexpected(file.error());
    auto track = premixSources(sources, videoSeconds, file->path(), job);
    return PremixedAudio{videoSeconds, sources.placed, std::move(*file), std::move(track)};
}

// The pre-mix made ahead when it was made for these sources on a video of this length; else a new one.
std::expected<PremixedAudio, ExportError> premixFor(const SoundSources& sources, double videoSeconds,
                                                    const ExportAudioJob& job, std::optional<PremixedAudio> madeAhead) {
    if (madeAhead && madeAhead->videoSeconds == videoSeconds && madeAhead->sources == sources.placed) {
        TAVIX_LOG("export", info, "audio pre-mixed during the video pass");
        return std::move(*madeAhead);
    }
    if (madeAhead)
        TAVIX_LOG("export", info, "audio pre-mixed for a %fs video, the video lasts %fs: mixing again",
                  madeAhead->videoSeconds, videoSeconds);
    madeAhead.reset();  // its file goes before the new one is written
    return mixSources(sources, videoSeconds, job);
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

std::optional<PremixedAudio> premixAudio(const ExportAudioJob& job, double videoSeconds) {
    const PackageSound sound = findSound(*job.project);
    if (!sound.any()) return std::nullopt;
    const SoundSources sources = placeSources(sound, job, videoSeconds);
    if (!needsPremix(sources)) return std::nullopt;
    auto made = mixSources(sources, videoSeconds, job);
    if (!made) return std::nullopt;
    return std::move(*made);
}

std::expected<void, ExportError> muxAudio(const ExportAudioJob& job, std::optional<PremixedAudio> madeAhead) {
    const PackageSound sound = findSound(*job.project);
    if (!sound.any()) return replaceDestination(job, job.renderedVideo);

    auto video = media::Demuxer::open(job.renderedVideo);
    if (!video) return std::unexpected(stageError(video.error()));
    if (video->findStream(media::TrackKind::video) < 0) return replaceDestination(job, job.renderedVideo);
    const double videoSeconds = video->durationSeconds();

    const SoundSources sources = placeSources(sound, job, videoSeconds);
    if (sources.micOffsetSeconds) logMicrophoneOffset(*sources.micOffsetSeconds);

    // A lone source at unity gain is copied as it is; otherwise one mixed track replaces the sources.
    std::optional<PremixedAudio> premix;
    if (needsPremix(sources)) {
        auto made = premixFor(sources, videoSeconds, job, std::move(madeAhead));
        if (!made) return std::unexpected(made.error());
        if (isCancelled(job)) return std::unexpected(ExportError::cancelled());
        if (made->track) {
            premix.emplace(std::move(*made));
            TAVIX_LOG("export", info, "audio gains applied: %s", describeGains(sources.gains).c_str());
        } else {
            // Separate tracks at their recorded levels still carry all the sound, if not for every player.
            TAVIX_LOG("export", error, "音量混音失败，按原始音量导出：%s", made->track.error().message.c_str());
        }
    }
    std::vector<media::CopiedTrack> tracks{{job.renderedVideo, media::TrackKind::video, 0}};
    if (premix)
        tracks.push_back(*premix->track);
    else
        tracks.insert(tracks.end(), sources.tracks.begin(), sources.tracks.end());

    auto mux = makeExportTemporary(job.destination, kMuxTemporaryPrefix, fileExtension(job.format));
    if (!mux) return std::unexpected(mux.error());
    if (auto copied = media::copyTracks(tracks, mux->path(), containerOf(job.format)); !copied)
        return std::unexpected(stageError(copied.error()));
    if (!premix && sources.micTrack)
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
