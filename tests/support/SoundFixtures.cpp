/*
 * Builds ffmpeg and ffprobe command lines for fixtures with sound and runs them through
 * runCommand, then measures the results. decodeAudio reads a track into StereoSamples, and
 * toneAmplitude runs the Goertzel recurrence over the left channel. toneDecibels, toneCoverage and
 * firstSoundSeconds build on those two. The generated tones and the measurements share
 * kToneAmplitude, so a tone decoded unchanged measures near 0 dB.
 */
#include "support/SoundFixtures.h"

#include "platform/media/AudioReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sstream>

namespace tavix::testing {
namespace {

std::string quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

// One aevalsrc expression per channel, joined by '|'. Two channels give
// 0.25*sin(2*PI*1000*t)|0.25*sin(2*PI*1000*t), generated at 48000 Hz for the given duration.
std::string tone(double hz, int channels, double seconds) {
    std::ostringstream expression;
    expression << kToneAmplitude << "*sin(2*PI*" << hz << "*t)";
    std::string all = expression.str();
    for (int c = 1; c < channels; ++c) all += "|" + expression.str();
    std::ostringstream source;
    source << "-f lavfi -i 'aevalsrc=" << all << ":s=48000:d=" << seconds << "'";
    return source.str();
}

std::string picture(double seconds) {
    std::ostringstream source;
    source << "-f lavfi -i 'testsrc2=s=64x36:r=30:d=" << seconds << "'";
    return source.str();
}

const char* kFfmpeg = "ffmpeg -nostdin -loglevel error -y ";
const char* kVideoCodec = "-c:v libx264 -preset ultrafast -pix_fmt yuv420p ";

}  // namespace

void makeScreenMovie(const std::filesystem::path& path, double seconds, bool withSystemAudio) {
    std::string audio = withSystemAudio ? tone(kSystemToneHz, 2, seconds) + " -c:a aac -b:a 160k " : "";
    runCommand(kFfmpeg + picture(seconds) + " " + audio + kVideoCodec + quoted(path));
}

void makeMicrophone(const std::filesystem::path& path, double seconds) {
    runCommand(kFfmpeg + tone(kMicToneHz, 1, seconds) + " -c:a aac -b:a 128k " + quoted(path));
}

void makeRenderedVideo(const std::filesystem::path& path, double seconds) {
    runCommand(kFfmpeg + picture(seconds) + " " + kVideoCodec + "-f mp4 " + quoted(path));
}

std::vector<ProbedStream> probeStreams(const std::filesystem::path& path) {
    std::istringstream lines(
        runCommand("ffprobe -v error -show_entries stream=codec_type,channels,start_time "
                   "-of compact=p=0:nk=0 " +
                   quoted(path)));
    std::vector<ProbedStream> streams;
    // With compact=p=0:nk=0, each line holds one stream as key=value fields separated by '|'. Keys
    // other than the three below are ignored.
    for (std::string line; std::getline(lines, line);) {
        ProbedStream stream;
        std::istringstream fields(line);
        for (std::string field; std::getline(fields, field, '|');) {
            const auto equals = field.find('=');
            const std::string key = field.substr(0, equals), value = field.substr(equals + 1);
            if (key == "codec_type") stream.type = value;
            if (key == "channels") stream.channels = std::stoi(value);
            if (key == "start_time") stream.startSeconds = std::stod(value);
        }
        streams.push_back(stream);
    }
    return streams;
}

media::StereoSamples decodeAudio(const std::filesystem::path& path, int track, double* start) {
    media::StereoSamples samples;
    auto reader = media::AudioReader::open(path, track);
    EXPECT_TRUE(reader) << reader.error().message;
    if (!reader) return samples;
    if (start) *start = reader->startSeconds();
    // read is called on the same samples until it reports an error or false for the end; an error
    // also fails the test.
    while (true) {
        auto more = reader->read(samples);
        EXPECT_TRUE(more) << more.error().message;
        if (!more || !*more) return samples;
    }
}

double toneAmplitude(const media::StereoSamples& samples, double hz, double fromSeconds, double toSeconds) {
    const auto rate = double(media::StereoSamples::kSampleRate);
    // The end is clamped to the decoded length, and an empty or inverted range returns 0.
    const size_t from = size_t(fromSeconds * rate), to = std::min(samples.size(), size_t(toSeconds * rate));
    if (to <= from) return 0;
    // Goertzel: s[n] = x[n] + 2cos(2πf/rate)·s[n-1] − s[n-2], and the last two states give the
    // squared magnitude at f. For a sine of amplitude A at f over N samples that magnitude is
    // about A·N/2, so 2·sqrt(power)/N recovers about A.
    const double coefficient = 2 * std::cos(2 * std::numbers::pi * hz / rate);
    double previous = 0, beforePrevious = 0;
    for (size_t i = from; i < to; ++i) {
        const double current = samples.left[i] + coefficient * previous - beforePrevious;
        beforePrevious = previous;
        previous = current;
    }
    const double power =
        previous * previous + beforePrevious * beforePrevious - coefficient * previous * beforePrevious;
    return 2 * std::sqrt(std::max(0.0, power)) / double(to - from);
}

double toneDecibels(const media::StereoSamples& samples, double hz, double fromSeconds, double toSeconds) {
    // The 1e-9 floor keeps silence finite: it gives 20·log10(1e-9/0.25) ≈ −168 dB instead of minus
    // infinity. An amplitude of 0.125 gives about −6 dB.
    return 20 * std::log10(std::max(1e-9, toneAmplitude(samples, hz, fromSeconds, toSeconds)) / kToneAmplitude);
}

double toneCoverage(const media::StereoSamples& samples, double hz, double fromSeconds, double toSeconds) {
    constexpr double kWindowSeconds = 0.02, kToleranceDecibels = 1.5;
    int windows = 0, carried = 0;
    // Windows are 20 ms, which is 960 samples at 48 kHz. A window that would run past toSeconds is
    // not counted, and a range with no window returns 0.
    for (double t = fromSeconds; t + kWindowSeconds <= toSeconds; t += kWindowSeconds, ++windows)
        if (std::abs(toneDecibels(samples, hz, t, t + kWindowSeconds)) <= kToleranceDecibels) ++carried;
    return windows > 0 ? double(carried) / windows : 0;
}

double firstSoundSeconds(const std::filesystem::path& path, int track) {
    double start = 0;
    const auto samples = decodeAudio(path, track, &start);
    // The first left sample above 0.125 sets the time. For example, index 24000 at 48 kHz gives
    // start + 0.5 s, and -1 means no sample was that loud.
    for (size_t i = 0; i < samples.size(); ++i)
        if (std::abs(samples.left[i]) > kToneAmplitude / 2)
            return start + double(i) / media::StereoSamples::kSampleRate;
    return -1;
}

}  // namespace tavix::testing
