/*
 * Writes short media files through the capture writer, a tone on the sound track and flat grey
 * pictures on the picture track, stepping in 10 ms blocks, and cuts such files back after their
 * leading top-level boxes to mimic a writer that stopped early.
 */
#include "support/RecorderFiles.h"

#include "platform/media/CaptureWriter.h"
#include "support/SoundFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <cmath>
#include <fstream>
#include <numbers>
#include <thread>
#include <vector>

namespace tavix::testing {
namespace {

constexpr double kStart = 1000.0;  // host seconds of the session start; any clock value will do
constexpr int kWidth = 64;
constexpr int kHeight = 48;
constexpr double kPictureStep = 0.1;
constexpr int kBlockFrames = 480;  // 10 ms of sound

// Polls every millisecond for up to 10 s and returns either way, so the caller's append goes ahead
// regardless.
void waitUntilReady(const std::function<bool()>& ready) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!ready() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

}  // namespace

void writeRecorderFile(const std::filesystem::path& path, media::Container container, const RecorderTracks& tracks) {
    auto writer = media::makeAssetWriter(path, container);
    // An ASSERT here returns only from this function; the caller carries on unless it checks for a
    // fatal failure.
    ASSERT_TRUE(writer) << writer.error().message;
    (*writer)->setMovieFragmentInterval(1.0);
    media::CaptureVideoInput* video = nullptr;
    media::CaptureAudioInput* audio = nullptr;
    // A track is added whenever its seconds are given, even 0, so a zero gives a track with no
    // samples.
    if (tracks.pictureSeconds) {
        auto added =
            (*writer)->addVideoInput({media::VideoCodec::hevc, kWidth, kHeight, 60, 200'000, 120, "ultrafast"});
        ASSERT_TRUE(added) << added.error().message;
        video = *added;
    }
    if (tracks.soundSeconds) {
        auto added = (*writer)->addAudioInput({media::AacEncoderSettings{48000, tracks.channels, 128000}});
        ASSERT_TRUE(added) << added.error().message;
        audio = *added;
    }
    ASSERT_TRUE((*writer)->startWriting());
    (*writer)->startSession(kStart);

    // One 64x48 picture at 4 bytes a pixel, and one 480-frame sound block with its channels
    // interleaved.
    std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4);
    std::vector<float> block(size_t(kBlockFrames) * size_t(tracks.channels));
    const double pictureSeconds = tracks.pictureSeconds.value_or(0);
    const double soundSeconds = tracks.soundSeconds.value_or(0);
    const double seconds = std::max(pictureSeconds, soundSeconds);
    int pictures = 0;
    // The 1e-9 allowance keeps float error from adding or dropping a block: 0.3 s gives blocks 0
    // to 29, 14400 frames in all.
    for (int b = 0; b * 0.01 < seconds - 1e-9; ++b) {
        const double t = b * 0.01;
        if (audio && t < soundSeconds - 1e-9) {
            for (int i = 0; i < kBlockFrames; ++i) {
                const double time = t + double(i) / 48000;
                const float value = float(kToneAmplitude * std::sin(2 * std::numbers::pi * tracks.toneHz * time));
                for (int c = 0; c < tracks.channels; ++c)
                    block[size_t(i) * size_t(tracks.channels) + size_t(c)] = value;
            }
            waitUntilReady([&] { return audio->isReadyForMoreMediaData(); });
            // Times are host seconds counted from kStart, the time the session was started at.
            ASSERT_TRUE(audio->append(block.data(), kBlockFrames, kStart + t)) << t;
        }
        // A picture goes out at the first block at or past each 0.1 s step: with 0.3 s, at t = 0,
        // 0.1 and 0.2.
        if (video && t < pictureSeconds - 1e-9 && t >= pictures * kPictureStep - 1e-9) {
            // Each picture gets a new grey level, 40, 60 and so on, back to 40 at the eleventh.
            std::fill(pixels.begin(), pixels.end(), uint8_t(40 + (pictures * 20) % 200));
            waitUntilReady([&] { return video->isReadyForMoreMediaData(); });
            ASSERT_TRUE(
                video->append({pixels.data(), kWidth, kHeight, kWidth * 4, media::PixelOrder::bgra}, kStart + t));
            ++pictures;
        }
    }
    const auto finished = (*writer)->finishWriting();
    ASSERT_TRUE(finished) << finished.error().message;
}

namespace {

// The 32-bit size of the top-level box at `offset`.
std::uintmax_t boxSizeAt(const std::filesystem::path& path, std::uintmax_t offset) {
    // Big-endian; 0 when fewer than four bytes follow the offset, which the callers treat as
    // failure.
    std::ifstream in(path, std::ios::binary);
    in.seekg(std::streamoff(offset));
    unsigned char header[4] = {};
    if (!in.read(reinterpret_cast<char*>(header), 4)) return 0;
    return std::uintmax_t(header[0]) << 24 | std::uintmax_t(header[1]) << 16 | std::uintmax_t(header[2]) << 8 |
           header[3];
}

}  // namespace

void cutAfterTypeBox(const std::filesystem::path& path, std::uintmax_t bytesAfter) {
    const std::uintmax_t size = boxSizeAt(path, 0);
    ASSERT_GT(size, 0u);
    // The cut must leave the file shorter: a 32-byte type box with bytesAfter 8 resizes the file
    // to 40 bytes only when it was longer than that.
    ASSERT_LT(size + bytesAfter, std::filesystem::file_size(path));
    std::filesystem::resize_file(path, size + bytesAfter);
}

void cutInsideFirstFragment(const std::filesystem::path& path, std::uintmax_t bytesAfter) {
    const std::uintmax_t typeBox = boxSizeAt(path, 0);
    ASSERT_GT(typeBox, 0u);
    // The size of the box that follows the type box, read where that box begins.
    const std::uintmax_t header = boxSizeAt(path, typeBox);
    ASSERT_GT(header, 0u);
    ASSERT_LT(typeBox + header + bytesAfter, std::filesystem::file_size(path));
    std::filesystem::resize_file(path, typeBox + header + bytesAfter);
}

}  // namespace tavix::testing
