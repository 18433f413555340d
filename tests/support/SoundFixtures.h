// Small recordings with sound for the audio tests of export and capture, made with Debian's ffmpeg command: a
// package whose screen.mov may carry a system-audio tone and whose mic.m4a holds a mono tone, and a
// silent rendered video. Tones start at their file's first sample, so their onset marks where a
// track was placed. Also the measurements: ffprobe's stream list and tone levels (Goertzel).
#pragma once

#include "platform/media/StereoSamples.h"
#include "support/MediaFixtures.h"

#include <filesystem>
#include <string>
#include <vector>

namespace tavix::testing {

using media::testing::runCommand;

inline constexpr double kSystemToneHz = 1000;
inline constexpr double kMicToneHz = 600;
inline constexpr double kToneAmplitude = 0.25;  // of both tones, in every channel

// screen.mov: `seconds` of 64x36 H.264 video, with a stereo AAC system tone over the same time when asked.
void makeScreenMovie(const std::filesystem::path& path, double seconds, bool withSystemAudio);
// mic.m4a: a mono AAC tone of kMicToneHz.
void makeMicrophone(const std::filesystem::path& path, double seconds);
// The video pass's output: `seconds` of silent 64x36 H.264 at 30 fps.
void makeRenderedVideo(const std::filesystem::path& path, double seconds);

// One line per stream, "type,channels,start" (channels empty for video, start in seconds to 0.1 ms),
// from ffprobe.
struct ProbedStream {
    std::string type;
    int channels = 0;
    double startSeconds = 0;
};
std::vector<ProbedStream> probeStreams(const std::filesystem::path& path);

// The n-th audio track decoded to 48 kHz stereo from its first sample, which lies at *start.
media::StereoSamples decodeAudio(const std::filesystem::path& path, int track, double* start = nullptr);

// Amplitude of the frequency in the left channel over [fromSeconds, toSeconds) of the samples.
double toneAmplitude(const media::StereoSamples& samples, double hz, double fromSeconds, double toSeconds);
// 20 log10 of the amplitude over kToneAmplitude.
double toneDecibels(const media::StereoSamples& samples, double hz, double fromSeconds, double toSeconds);
// The share of the 20 ms windows over [fromSeconds, toSeconds) in which the tone is within 1.5 dB of
// kToneAmplitude: a recorded tone is carried throughout even where a recorder repeated or dropped a
// few samples to stay in time (which a single long measurement would take for a weaker tone).
double toneCoverage(const media::StereoSamples& samples, double hz, double fromSeconds, double toSeconds);

// Seconds (on the file's timeline) of the first sample of the track louder than half the tone amplitude.
double firstSoundSeconds(const std::filesystem::path& path, int track);

}  // namespace tavix::testing
