/*
 * Tests the media layer against files made with the ffmpeg command line: AudioReader resampling
 * and seeking, AacWriter output, and copyTracks muxing. readAll pulls a whole track into
 * StereoSamples, and rms and firstSoundSeconds turn the samples into a level or a time, so each
 * check compares loudness and timing rather than bytes. Each test writes its inputs and outputs in
 * its own ScratchFolder.
 */
#include "platform/media/AacWriter.h"
#include "platform/media/AudioReader.h"
#include "platform/media/StreamCopy.h"
#include "platform/media/VideoFrameReader.h"
#include "support/MediaFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace tavix::media {
namespace {

using testing::ScratchFolder;

// Calls read until it reports false, the end, and returns the first error instead. start, when
// given, receives the reader's startSeconds, which places sample 0 on the file's timeline.
std::expected<StereoSamples, MediaError> readAll(const std::filesystem::path& path, int track = 0,
                                                 double* start = nullptr) {
    auto reader = AudioReader::open(path, track);
    if (!reader) return std::unexpected(reader.error());
    if (start) *start = reader->startSeconds();
    StereoSamples samples;
    while (true) {
        auto more = reader->read(samples);
        if (!more) return std::unexpected(more.error());
        if (!*more) return samples;
    }
}

// Root mean square of plane over [from, to), summed in double.
double rms(const std::vector<float>& plane, size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += double(plane[i]) * plane[i];
    return std::sqrt(sum / double(to - from));
}

// Seconds of the first sample of the audio track louder than the threshold, on the file's timeline.
double firstSoundSeconds(const std::filesystem::path& path, int track = 0) {
    // Sample i sits at start + i / 48000; with start 0, i = 24000 is 0.5 s. A failed read is
    // recorded by EXPECT_TRUE and gives −1, as does silence.
    double start = 0;
    auto samples = readAll(path, track, &start);
    EXPECT_TRUE(samples) << samples.error().message;
    if (!samples) return -1;
    for (size_t i = 0; i < samples->size(); ++i)
        if (std::abs(samples->left[i]) > 0.05f) return start + double(i) / StereoSamples::kSampleRate;
    return -1;
}

// A 1 kHz sine of amplitude 0.5 in every channel, starting at the first sample.
void makeTone(const std::filesystem::path& path, int channels, const std::string& codec, int rate, double seconds) {
    // For two channels, aevalsrc takes one expression per channel joined by "|", so both channels
    // carry the same tone.
    std::string expression = "0.5*sin(2*PI*1000*t)";
    if (channels == 2) expression += "|" + expression;
    testing::runCommand("ffmpeg -nostdin -loglevel error -y -f lavfi -i 'aevalsrc=" + expression +
                        ":s=" + std::to_string(rate) + ":d=" + std::to_string(seconds) + "' " + codec + " '" +
                        path.string() + "'");
}

struct ResampleCase {
    const char* file;
    int channels;
    const char* codec;
    int rate;
    // 0 for 48 kHz WAV, 64 for the 44.1 kHz resample, and a whole AAC frame for the m4a.
    int lengthTolerance;  // AAC decodes in frames of 1024 samples
};

TEST(AudioReaderTest, GivesStereo48kHzAndSpreadsMonoAtFullLevel) {
    ScratchFolder folder;
    // The cases are mono at the target rate, stereo that must be resampled, and mono that must be
    // decoded from AAC.
    const ResampleCase cases[] = {{"mono48.wav", 1, "-c:a pcm_s16le", 48000, 0},
                                  {"stereo44.wav", 2, "-c:a pcm_s16le", 44100, 64},
                                  {"mono.m4a", 1, "-c:a aac -b:a 128k", 48000, 1024}};
    for (const auto& c : cases) {
        makeTone(folder / c.file, c.channels, c.codec, c.rate, 1.0);
        auto samples = readAll(folder / c.file);
        ASSERT_TRUE(samples) << samples.error().message;
        EXPECT_NEAR(double(samples->size()), 48000, c.lengthTolerance) << c.file;
        // A 0.5 sine has an RMS of 0.354 on both sides; -3 dB would give 0.25.
        EXPECT_NEAR(rms(samples->left, 4800, 43200), 0.5 / std::numbers::sqrt2, 0.01) << c.file;
        EXPECT_NEAR(rms(samples->right, 4800, 43200), 0.5 / std::numbers::sqrt2, 0.01) << c.file;
    }
    // A missing file makes open fail.
    EXPECT_FALSE(AudioReader::open(folder / "absent.m4a"));
}

struct AudioSeekCase {
    double seconds;
    double expectedStart;  // where the samples read after the seek begin; < 0: nothing is left
};

TEST(AudioReaderTest, SeekGivesTheSamplesReadingStraightThroughGivesFromThatTime) {
    ScratchFolder folder;
    // A rising sweep, so that samples from another time cannot pass for the right ones.
    for (const char* channels : {"mono", "stereo"}) {
        const auto path = folder / (std::string(channels) + ".m4a");
        std::string sweep = "0.5*sin(2*PI*(200+300*t)*t)";
        // The right channel is at half amplitude, so a plane swap would show in the comparison.
        if (std::string(channels) == "stereo") sweep += "|0.25*sin(2*PI*(200+300*t)*t)";
        testing::runCommand("ffmpeg -nostdin -loglevel error -y -f lavfi -i 'aevalsrc=" + sweep +
                            ":s=48000:d=2' -c:a aac -b:a 128k '" + path.string() + "'");
        // A straight read is the reference every seek is compared against.
        double start = 0;
        auto straight = readAll(path, 0, &start);
        ASSERT_TRUE(straight) << straight.error().message;
        auto reader = AudioReader::open(path);
        ASSERT_TRUE(reader);
        // Forwards, backwards, before the first sample, a time between two samples, past the end.
        const std::array<AudioSeekCase, 6> cases{
            {{0.5, 0.5}, {1.2345, 1.2345}, {0.1, 0.1}, {-0.3, start}, {1.9, 1.9}, {2.5, -1}}};
        for (const auto& c : cases) {
            ASSERT_TRUE(reader->seek(c.seconds)) << c.seconds;
            StereoSamples after;
            // Reads at least 0.1 s (4800 samples) or up to the end.
            while (after.size() < 4800) {
                auto more = reader->read(after);
                ASSERT_TRUE(more) << more.error().message;
                if (!*more) break;
            }
            if (c.expectedStart < 0) {
                EXPECT_EQ(after.size(), 0u) << c.seconds;
                continue;
            }
            // The index into the straight read: with start 0, a seek to 0.5 maps to sample 24000.
            const auto from = static_cast<size_t>(std::lround((c.expectedStart - start) * 48000));
            // Only the overlap is compared, and it must exceed 1000 samples for the check to mean
            // anything.
            const size_t count = std::min(after.size(), straight->size() - from);
            ASSERT_GT(count, 1000u) << channels << " " << c.seconds;
            double largest = 0;
            for (size_t i = 0; i < count; ++i)
                largest = std::max({largest, double(std::abs(after.left[i] - straight->left[from + i])),
                                    double(std::abs(after.right[i] - straight->right[from + i]))});
            // One sample off would be 0.08 late in the sweep; AAC's noise substitution differs a little
            // after a seek (its random state restarts).
            EXPECT_LT(largest, 0.01) << channels << " " << c.seconds;
        }
    }
}

TEST(AacWriterTest, WritesAnM4aWhoseSoundStartsAtItsFirstSample) {
    ScratchFolder folder;
    StereoSamples tone;
    for (int i = 0; i < 48000; ++i) {
        double t = double(i) / 48000;
        // Sample 0 gets an extra 0.4 so that the first loud sample is exactly the first one. The
        // planes differ in both frequency and level.
        tone.left.push_back(float(0.5 * std::sin(2 * std::numbers::pi * 1000 * t)) + (i == 0 ? 0.4f : 0.f));
        tone.right.push_back(float(0.25 * std::sin(2 * std::numbers::pi * 500 * t)));
    }
    auto writer = AacWriter::create(folder / "mix.m4a", AacEncoderSettings{48000, 2, 160000});
    ASSERT_TRUE(writer) << writer.error().message;
    // 48 pieces of 1000 fill 48000 exactly, so the writer must carry samples across AAC's
    // 1024-sample frames.
    for (size_t from = 0; from < tone.size(); from += 1000)  // pieces that do not fit AAC's 1024
        ASSERT_TRUE(writer->append(tone, from, std::min<size_t>(1000, tone.size() - from)));
    ASSERT_TRUE(writer->finish());

    auto back = readAll(folder / "mix.m4a");
    ASSERT_TRUE(back) << back.error().message;
    EXPECT_NEAR(double(back->size()), 48000, 1024);
    EXPECT_NEAR(rms(back->left, 4800, 43200), 0.5 / std::numbers::sqrt2, 0.02);
    EXPECT_NEAR(rms(back->right, 4800, 43200), 0.25 / std::numbers::sqrt2, 0.02);
    // Within 1 ms of 0, so the encoder's priming adds no delay at the start.
    EXPECT_NEAR(firstSoundSeconds(folder / "mix.m4a"), 0, 0.001);
    EXPECT_FALSE(AacWriter::create(folder / "mix.m4a", AacEncoderSettings{44100, 2, 160000}));

    auto mono = AacWriter::create(folder / "mono.m4a", AacEncoderSettings{48000, 1, 128000});
    ASSERT_TRUE(mono) << mono.error().message;
    // Read back as mono, the right plane repeats the left tone (≈ 0.354), not the quieter 0.25
    // tone of the source's right plane.
    ASSERT_TRUE(mono->append(tone, 0, tone.size()));
    ASSERT_TRUE(mono->finish());
    EXPECT_EQ(testing::describeStreams(folder / "mono.m4a"), "aac,audio,1\n") << "a mono file takes the left plane";
    auto monoBack = readAll(folder / "mono.m4a");
    ASSERT_TRUE(monoBack);
    EXPECT_NEAR(rms(monoBack->right, 4800, 43200), 0.5 / std::numbers::sqrt2, 0.02);
}

TEST(StreamCopyTest, CopiesTracksUnchangedAndPlacesEachAtItsOffset) {
    ScratchFolder folder;
    // A 60-frame movie; the frame count is checked after the copy.
    testing::writeNumberedMovie(folder / "video.mp4", 64, 48, 30, 60);
    makeTone(folder / "mic.m4a", 1, "-c:a aac -b:a 128k", 48000, 3.0);
    makeTone(folder / "system.m4a", 2, "-c:a aac -b:a 160k", 48000, 1.0);
    // 0.5 s: the priming packet moves to 0.479 s; 0.01 s: part of the priming stays before 0.
    for (double offset : {0.5, 0.01}) {
        auto output = folder / "muxed.mp4";
        // Each entry gives a path, a kind, an offset and an end time of 2.0 s, so the 3 s
        // microphone tone is cut.
        auto copied = copyTracks({{folder / "video.mp4", TrackKind::video, 0},
                                  {folder / "system.m4a", TrackKind::audio, 0, 2.0},
                                  {folder / "mic.m4a", TrackKind::audio, offset, 2.0}},
                                 output, Container::mp4);
        ASSERT_TRUE(copied) << copied.error().message;
        // Streams appear in the order the tracks were listed.
        EXPECT_EQ(testing::describeStreams(output), "h264,video\naac,audio,2\naac,audio,1\n") << offset;
        auto video = VideoFrameReader::open(output);
        ASSERT_TRUE(video);
        int frames = 0;
        while (video->next().value_or(std::nullopt)) ++frames;
        EXPECT_EQ(frames, 60) << "video copied whole";
        EXPECT_NEAR(firstSoundSeconds(output, 0), 0, 0.001) << "system audio from 0";
        EXPECT_NEAR(firstSoundSeconds(output, 1), offset, 0.001) << "the microphone's sound starts at its offset";
        double start = 0;
        auto mic = readAll(output, 1, &start);
        ASSERT_TRUE(mic);
        // Cut in whole packets: at most one packet beyond the end time.
        EXPECT_LE(start + double(mic->size()) / 48000, 2.0 + 1024.0 / 48000) << offset;
        EXPECT_GE(start + double(mic->size()) / 48000, 2.0) << offset;
    }
    // mic.m4a holds only audio, so asking for a video track from it fails.
    EXPECT_FALSE(copyTracks({{folder / "mic.m4a", TrackKind::video}}, folder / "x.mp4", Container::mp4));
}

}  // namespace
}  // namespace tavix::media
