#include "support/FragmentedRecording.h"

#include "platform/media/CaptureWriter.h"
#include "support/MediaFixtures.h"
#include "support/PackageFixture.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <fstream>
#include <numbers>
#include <stdexcept>
#include <thread>

namespace tavix::testing {
namespace {

namespace fs = std::filesystem;
using namespace media;

constexpr double kFirstPicture = 1000.0;  // host seconds of the first picture; any clock value will do
constexpr int kPicturesPerSecond = 30;
constexpr int kSampleRate = 48000;

void need(bool ok, const std::string& what) {
    if (!ok) throw std::runtime_error("fragmented recording: " + what);
}

template <class Input>
void waitForRoom(Input& input) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!input.isReadyForMoreMediaData()) {
        need(std::chrono::steady_clock::now() < giveUp, "an input never had room");
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// `frames` samples of a tone on each channel, from `t` seconds on.
std::vector<float> tone(double hz, double t, int frames, int channels) {
    std::vector<float> samples(size_t(frames) * size_t(channels));
    for (int i = 0; i < frames; ++i) {
        const float value = 0.3f * float(std::sin(2 * std::numbers::pi * hz * (t + double(i) / kSampleRate)));
        for (int c = 0; c < channels; ++c) samples[size_t(i) * size_t(channels) + size_t(c)] = value;
    }
    return samples;
}

// As the screen capture writes it: the fragments cut on request, once each one's pictures and sound are handed over.
void writeScreen(const fs::path& path, const FragmentedRecordingOptions& options) {
    auto writer = makeAssetWriter(path, Container::mov);
    need(bool(writer), "screen writer");
    (*writer)->setMovieFragmentInterval(options.fragmentSeconds);
    (*writer)->cutFragmentsOnRequest();
    auto video =
        (*writer)->addVideoInput({VideoCodec::hevc, options.width, options.height, 60, 400'000, 120, "ultrafast"});
    need(bool(video), "screen video input");
    CaptureAudioInput* audio = nullptr;
    if (options.systemAudio) {
        auto added = (*writer)->addAudioInput(CaptureAudioSettings{AacEncoderSettings{kSampleRate, 2, 160000}});
        need(bool(added), "system audio input");
        audio = *added;
    }
    need((*writer)->startWriting(), "screen writer start");
    (*writer)->startSession(kFirstPicture);
    std::vector<uint8_t> pixels(size_t(options.width) * size_t(options.height) * 4);
    const int picturesPerFragment = int(std::lround(options.fragmentSeconds * kPicturesPerSecond));
    for (int fragment = 0; fragment < options.fragments; ++fragment) {
        for (int i = 0; i < picturesPerFragment; ++i) {
            const int n = fragment * picturesPerFragment + i;
            const double t = double(n) / kPicturesPerSecond;
            if (audio) {
                waitForRoom(*audio);
                const int frames = kSampleRate / kPicturesPerSecond;
                need(audio->append(tone(440, t, frames, 2).data(), frames, kFirstPicture + t), "system audio");
            }
            const auto colour = media::testing::numberColour(n);
            for (size_t p = 0; p < pixels.size(); p += 4) {
                pixels[p] = colour[2];
                pixels[p + 1] = colour[1];
                pixels[p + 2] = colour[0];
            }
            waitForRoom(**video);
            need((*video)->append({pixels.data(), options.width, options.height, options.width * 4, PixelOrder::bgra},
                                  kFirstPicture + t),
                 "picture");
        }
        if (fragment + 1 < options.fragments) (*writer)->cutFragment();
    }
    need(bool((*writer)->finishWriting()), "screen writer finish");
}

// As the microphone recorder writes it: its writer cuts a fragment after each interval of sound.
void writeMicrophone(const fs::path& path, const FragmentedRecordingOptions& options) {
    auto writer = makeAssetWriter(path, Container::m4a);
    need(bool(writer), "microphone writer");
    (*writer)->setMovieFragmentInterval(options.fragmentSeconds);
    auto input = (*writer)->addAudioInput(CaptureAudioSettings{AacEncoderSettings{kSampleRate, 1, 128000}});
    need(bool(input), "microphone input");
    need((*writer)->startWriting(), "microphone writer start");
    (*writer)->startSession(kFirstPicture + options.micDelay);
    constexpr int kBlock = kSampleRate / 100;
    for (double t = options.micDelay; t < options.seconds() - 1e-9; t += 0.01) {
        waitForRoom(**input);
        need((*input)->append(tone(660, t, kBlock, 1).data(), kBlock, kFirstPicture + t), "microphone sound");
    }
    need(bool((*writer)->finishWriting()), "microphone writer finish");
}

// The pointer moved every 0.1 s, and clicked at 0.5 s, 1.5 s, ...
std::string eventLines(double seconds) {
    std::string lines;
    for (int i = 0; i * 0.1 < seconds; ++i) {
        const double x = 0.2 + 0.02 * (i % 30);
        const nlohmann::json move = {{"t", i * 0.1}, {"type", "move"}, {"x", x}, {"y", 0.5}};
        lines += move.dump() + "\n";
        if (i % 10 != 5) continue;
        const nlohmann::json click = {{"t", i * 0.1 + 0.01}, {"type", "click"}, {"x", x}, {"y", 0.5},
                                      {"button", "left"},    {"clickCount", 1}};
        lines += click.dump() + "\n";
    }
    return lines;
}

uint32_t bigEndian32(const unsigned char* bytes) {
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | uint32_t(bytes[3]);
}

}  // namespace

fs::path writeFragmentedRecording(const fs::path& parent, const std::string& name,
                                  const FragmentedRecordingOptions& options) {
    const fs::path package = parent / name;
    fs::create_directories(package);
    writeScreen(package / "screen.mov", options);
    if (options.microphone) writeMicrophone(package / "mic.m4a", options);
    nlohmann::json meta = {{"version", 1},
                           {"createdAt", "2026-01-01T12:00:00Z"},
                           {"source", "display"},
                           {"displayID", 0},
                           {"captureWidth", options.width},
                           {"captureHeight", options.height},
                           {"fps", kPicturesPerSecond},  // exports render at this rate: fewer frames
                           {"scaleFactor", 1.0},
                           {"firstFramePTS", kFirstPicture},
                           {"duration", options.seconds()},
                           {"interrupted", false},
                           {"droppedFrames", 0},
                           {"cursorSeparated", true},
                           {"hasSystemAudio", options.systemAudio},
                           {"hasMicrophone", options.microphone},
                           {"hasCamera", false},
                           {"cameraMode", "放大"},
                           {"scope", {{"display", {{"_0", 0}}}}}};
    if (options.microphone) meta["micFirstSamplePTS"] = kFirstPicture + options.micDelay;
    writeFile(package / "meta.json", meta.dump(2));
    writeFile(package / "events.jsonl", eventLines(options.seconds()));
    return package;
}

std::vector<MovieBox> movieBoxes(const fs::path& movie) {
    std::ifstream in(movie, std::ios::binary);
    const uint64_t size = fs::file_size(movie);
    std::vector<MovieBox> boxes;
    for (uint64_t offset = 0; offset + 8 <= size;) {
        unsigned char header[16];
        in.seekg(std::streamoff(offset));
        in.read(reinterpret_cast<char*>(header), 16);
        uint64_t boxSize = bigEndian32(header);
        if (boxSize == 1) boxSize = uint64_t(bigEndian32(header + 8)) << 32 | bigEndian32(header + 12);
        if (boxSize == 0) boxSize = size - offset;
        if (boxSize < 8) break;
        boxes.push_back({std::string(reinterpret_cast<char*>(header) + 4, 4), offset, boxSize});
        offset += boxSize;
    }
    return boxes;
}

std::vector<MovieTear> tearsOf(const fs::path& movie) {
    std::vector<MovieTear> tears;
    int fragment = 0;
    for (const MovieBox& box : movieBoxes(movie)) {
        const std::string n = std::to_string(fragment + 1);
        if (box.type == "moov") {
            tears.push_back({"fragment 1: inside the movie's header, which indexes it", box.offset + box.size / 2, 0});
            tears.push_back({"fragment 1: the movie's header whole, no data", box.end(), 0});
        } else if (box.type == "moof") {
            tears.push_back({"fragment " + n + ": inside its index's box header", box.offset + 4, fragment});
            tears.push_back({"fragment " + n + ": inside its index", box.offset + box.size / 2, fragment});
            tears.push_back({"fragment " + n + ": its index whole, no data", box.end(), fragment});
        } else if (box.type == "mdat") {
            tears.push_back({"fragment " + n + ": inside its data", box.offset + box.size / 2, fragment});
            tears.push_back({"fragment " + n + ": at its end", box.end(), ++fragment});
        } else if (box.type == "mfra") {
            tears.push_back({"inside the closing index", box.offset + box.size / 2, fragment});
            tears.push_back({"nowhere", box.end(), fragment});
        }
    }
    return tears;
}

}  // namespace tavix::testing
