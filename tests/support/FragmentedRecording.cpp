/*
 * Writes a test recording package with the real capture writers, then reads and patches the raw
 * box layout of its movies. writeFragmentedRecording drives writeScreen and writeMicrophone, which
 * feed made-up pictures and tones stamped with host times counted from kFirstPicture, and then
 * adds meta.json and events.jsonl. A small box walker (boxesBetween, movieBoxes, innerBoxes,
 * innerBox) reads 32-bit or 64-bit box headers straight from the file, and fragmentsOf pairs each
 * moof with the mdat that follows it. tearsOf and the MovieDamage lists use that walker to pick
 * sizes to cut the file to, or bytes to overwrite with writeBigEndian. Each damage looks up its
 * offsets on the file only when it is applied.
 */
#include "support/FragmentedRecording.h"

#include "platform/media/CaptureWriter.h"
#include "support/MediaFixtures.h"
#include "support/PackageFixture.h"

#include <nlohmann/json.hpp>

#include <algorithm>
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

// Every failed step throws with a description of what was being written, so a test that needs the
// package fails at the first broken step.
void need(bool ok, const std::string& what) {
    if (!ok) throw std::runtime_error("fragmented recording: " + what);
}

template <class Input>
void waitForRoom(Input& input) {
    // Polls every millisecond. After 20 s with no room, it throws instead of hanging the test.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!input.isReadyForMoreMediaData()) {
        need(std::chrono::steady_clock::now() < giveUp, "an input never had room");
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// `frames` samples of a tone on each channel, from `t` seconds on.
std::vector<float> tone(double hz, double t, int frames, int channels) {
    // Samples are interleaved: frame i's value goes to index i * channels + c for each channel c.
    std::vector<float> samples(size_t(frames) * size_t(channels));
    for (int i = 0; i < frames; ++i) {
        // The amplitude is 0.3 of full scale. The phase follows the absolute time t + i / 48000,
        // so blocks written one after another join without a jump.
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
    // With fragmentSeconds 1 this gives 30 pictures per fragment. A length that is not a multiple
    // of 1/30 s is rounded to the nearest whole number of pictures.
    const int picturesPerFragment = int(std::lround(options.fragmentSeconds * kPicturesPerSecond));
    for (int fragment = 0; fragment < options.fragments; ++fragment) {
        for (int i = 0; i < picturesPerFragment; ++i) {
            // n counts pictures across all fragments, so times and colours keep rising. With the
            // defaults, fragment index 1, picture 0 is n = 30 at t = 1 s.
            const int n = fragment * picturesPerFragment + i;
            const double t = double(n) / kPicturesPerSecond;
            // Each picture's sound is appended before the picture itself, at the same host time.
            if (audio) {
                waitForRoom(*audio);
                // 48000 / 30 gives 1600 stereo frames per picture.
                const int frames = kSampleRate / kPicturesPerSecond;
                need(audio->append(tone(440, t, frames, 2).data(), frames, kFirstPicture + t), "system audio");
            }
            // Each picture is one flat colour chosen by its number. Byte 0 gets colour[2] and byte
            // 2 gets colour[0], to match PixelOrder::bgra, and the fourth byte stays 0.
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
        // cutFragment is called fragments − 1 times: with 3 fragments, after the first and the
        // second. The last fragment is ended by finishWriting.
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
    // 10 ms blocks of 480 mono samples. The session began micDelay after the first picture, at
    // 1000.2 host seconds with the defaults.
    constexpr int kBlock = kSampleRate / 100;
    // The 1e-9 keeps rounding in the repeated + 0.01 from adding a block that would start at the
    // very end. With 3 s and micDelay 0.2, the last block starts near 2.99 s.
    for (double t = options.micDelay; t < options.seconds() - 1e-9; t += 0.01) {
        waitForRoom(**input);
        need((*input)->append(tone(660, t, kBlock, 1).data(), kBlock, kFirstPicture + t), "microphone sound");
    }
    need(bool((*writer)->finishWriting()), "microphone writer finish");
}

// The pointer moved every 0.1 s, and clicked at 0.5 s, 1.5 s, ...
std::string eventLines(double seconds) {
    std::string lines;
    // One move every 0.1 s while i * 0.1 < seconds, which gives 30 moves for 3 s.
    for (int i = 0; i * 0.1 < seconds; ++i) {
        // x walks 0.2, 0.22, … 0.78 and starts over every 30 moves.
        const double x = 0.2 + 0.02 * (i % 30);
        const nlohmann::json move = {{"t", i * 0.1}, {"type", "move"}, {"x", x}, {"y", 0.5}};
        lines += move.dump() + "\n";
        // Only i = 5, 15, 25, … also click, 10 ms after their move, so clicks fall at 0.51 s, 1.51
        // s and so on.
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
    // Describes a finished recording of this package. duration is fragments * fragmentSeconds,
    // which is 3 s with the defaults.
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
    // Written only with a microphone, at the same host time its writer's session started.
    if (options.microphone) meta["micFirstSamplePTS"] = kFirstPicture + options.micDelay;
    writeFile(package / "meta.json", meta.dump(2));
    writeFile(package / "events.jsonl", eventLines(options.seconds()));
    return package;
}

namespace {

// The boxes from `offset` to `end` of the file.
std::vector<MovieBox> boxesBetween(const fs::path& movie, uint64_t offset, uint64_t end) {
    std::ifstream in(movie, std::ios::binary);
    // The walk stops at the file's end even when `end` claims more, so an oversized parent cannot
    // carry it past the file.
    const uint64_t size = std::min<uint64_t>(end, fs::file_size(movie));
    std::vector<MovieBox> boxes;
    // At least a full 8-byte header must remain; a shorter trailing stub is not taken as a box.
    while (offset + 8 <= size) {
        unsigned char header[16];
        in.seekg(std::streamoff(offset));
        // 16 bytes are read so that the 64-bit size, used when the 32-bit size is 1, is already at
        // hand.
        in.read(reinterpret_cast<char*>(header), 16);
        uint64_t boxSize = bigEndian32(header);
        // A size of 1 means the real size is the 64-bit value in bytes 8 to 15.
        if (boxSize == 1) boxSize = uint64_t(bigEndian32(header + 8)) << 32 | bigEndian32(header + 12);
        // A size of 0 makes the box run to `size`, which is the end of the file or of the parent.
        if (boxSize == 0) boxSize = size - offset;
        // A box smaller than its own 8-byte header cannot be stepped over, so the walk ends there.
        if (boxSize < 8) break;
        boxes.push_back({std::string(reinterpret_cast<char*>(header) + 4, 4), offset, boxSize});
        offset += boxSize;
    }
    return boxes;
}

// The moofs of the movie, in order, and the mdat after each.
std::vector<std::pair<MovieBox, MovieBox>> fragmentsOf(const fs::path& movie) {
    std::vector<std::pair<MovieBox, MovieBox>> fragments;
    const std::vector<MovieBox> boxes = movieBoxes(movie);
    // Only top-level moofs directly followed by an mdat count. A moof with no mdat right after it
    // is not listed as a fragment.
    for (size_t i = 0; i + 1 < boxes.size(); ++i)
        if (boxes[i].type == "moof" && boxes[i + 1].type == "mdat") fragments.emplace_back(boxes[i], boxes[i + 1]);
    return fragments;
}

MovieBox topBox(const fs::path& movie, const std::string& type) {
    for (const MovieBox& box : movieBoxes(movie))
        if (box.type == type) return box;
    // Only top-level boxes are searched.
    throw std::runtime_error("no " + type + " box in " + movie.string());
}

// Sets the data offset of the first run of the n-th moof (from 1) so that its samples start at `at`.
void pointFirstRunAt(const fs::path& movie, int moof, uint64_t at) {
    // moof is counted from 1. Moof 1 is fragment 2 in the MovieDamage numbering.
    const MovieBox& index = fragmentsOf(movie).at(size_t(moof - 1)).first;
    // The writer gives each track fragment its moof as base offset and every run a data offset.
    const MovieBox run = innerBox(movie, index, "trun");
    // The trun's data offset is a signed 32-bit count from the moof's start, found 16 bytes in,
    // after size, type, version and flags, and sample count. For example, at = moof offset + 8
    // stores 8, which points into the moof itself.
    writeBigEndian(movie, run.offset + 16, uint32_t(int32_t(int64_t(at) - int64_t(index.offset))), 4);
}

}  // namespace

std::vector<MovieBox> movieBoxes(const fs::path& movie) { return boxesBetween(movie, 0, fs::file_size(movie)); }

std::vector<MovieBox> innerBoxes(const fs::path& movie, const MovieBox& parent) {
    // Full boxes among the containers begin their children after a version and flags.
    static const std::vector<std::string> afterVersion = {"meta"};
    // skip is 1 only for meta, so a meta box's children start 4 bytes further in.
    const uint64_t skip = std::find(afterVersion.begin(), afterVersion.end(), parent.type) != afterVersion.end();
    return boxesBetween(movie, parent.offset + 8 + 4 * skip, parent.end());
}

MovieBox innerBox(const fs::path& movie, const MovieBox& parent, const std::string& type) {
    // Only these types are searched into; every other box is a leaf for the search.
    static const std::vector<std::string> containers = {"moov", "trak", "mdia", "minf", "stbl",
                                                        "mvex", "moof", "traf", "edts"};
    for (const MovieBox& box : innerBoxes(movie, parent)) {
        if (box.type == type) return box;
        if (std::find(containers.begin(), containers.end(), box.type) == containers.end()) continue;
        // A container that lacks the type throws. The catch lets the search go on with the next
        // sibling.
        try {
            return innerBox(movie, box, type);
        } catch (const std::runtime_error&) {
        }
    }
    throw std::runtime_error("no " + type + " box in the " + parent.type + " of " + movie.string());
}

void writeBigEndian(const fs::path& file, uint64_t offset, uint64_t value, int bytes) {
    std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
    out.seekp(std::streamoff(offset));
    // Most significant byte first: the value 16 written in 4 bytes becomes 00 00 00 10.
    for (int i = bytes - 1; i >= 0; --i) out.put(char((value >> (8 * i)) & 0xff));
    // The stream's state after all the puts shows whether opening, seeking or writing failed.
    need(bool(out), "write into " + file.string());
}

std::vector<MovieDamage> misplacedSampleData(int fragment) {
    // Fragment 1 is indexed by the moov itself, so its damage goes through the chunk offset table
    // rather than a trun.
    if (fragment == 1) {
        const auto pointFirstChunkAt = [](const fs::path& file, const std::function<uint64_t(const fs::path&)>& at) {
            const MovieBox offsets = innerBox(file, topBox(file, "moov"), "stco");
            // The first stco found depth first, which is the first track's. Its first 32-bit chunk
            // offset sits 16 bytes in, after size, type, version and flags, and entry count.
            writeBigEndian(file, offsets.offset + 16, at(file), 4);
        };
        return {
            {"fragment 1: its first chunk (in the header) inside the header",
             [=](const fs::path& file) {
                 // moov offset + 8 points the chunk at the header's own contents.
                 pointFirstChunkAt(file, [](const fs::path& f) { return topBox(f, "moov").offset + 8; });
             },
             0},
            {"fragment 1: its first chunk (in the header) past the end of the file",
             [=](const fs::path& file) {
                 pointFirstChunkAt(file, [](const fs::path& f) { return fs::file_size(f) + 4096; });
             },
             0},
        };
    }
    // Fragment n is moof n − 1. Its wholeFragments of fragment − 1 counts the fragments ahead of
    // it.
    const int moof = fragment - 1;
    const auto dataOf = [](const fs::path& file, int n) { return fragmentsOf(file).at(size_t(n - 1)).second; };
    const std::string n = std::to_string(fragment);
    return {
        {"fragment " + n + ": its data offset before its mdat (the data of the fragment ahead)",
         [=](const fs::path& file) {
             // For the first moof, the fragment ahead is fragment 1, whose data is the first
             // top-level mdat. The + 8 skips that mdat's header, so the run reads the other
             // fragment's samples.
             const uint64_t ahead = moof == 1 ? topBox(file, "mdat").offset : dataOf(file, moof - 1).offset;
             pointFirstRunAt(file, moof, ahead + 8);
         },
         fragment - 1},
        {"fragment " + n + ": its data offset into its moof",
         [=](const fs::path& file) {
             // moof offset + 8 points the run at the moof's own boxes instead of sample data.
             pointFirstRunAt(file, moof, fragmentsOf(file).at(size_t(moof - 1)).first.offset + 8);
         },
         fragment - 1},
        {"fragment " + n + ": its data offset past the end of the file",
         [=](const fs::path& file) { pointFirstRunAt(file, moof, fs::file_size(file) + 4096); }, fragment - 1},
        {"fragment " + n + ": its mdat of size 16",
         [=](const fs::path& file) { writeBigEndian(file, dataOf(file, moof).offset, 16, 4); }, fragment - 1},
    };
}

std::vector<MovieDamage> decodeTimesGoingBack() {
    const auto setDecodeTime = [](const fs::path& file, int moof, uint64_t ticks) {
        const MovieBox time = innerBox(file, fragmentsOf(file).at(size_t(moof - 1)).first, "tfdt");
        // In a version 1 tfdt the 64-bit base decode time starts 12 bytes in, after size, type,
        // version and flags.
        writeBigEndian(file, time.offset + 12, ticks, 8);  // the writer's are 64-bit (version 1)
    };
    // Moof 2 is fragment 3, with fragments 1 and 2 whole before it. Moof 1 is fragment 2, with
    // only fragment 1 before it.
    return {
        {"fragment 3: its decode time 0", [=](const fs::path& file) { setDecodeTime(file, 2, 0); }, 2},
        {"fragment 2: its decode time 2^63", [=](const fs::path& file) { setDecodeTime(file, 1, uint64_t(1) << 63); },
         1},
    };
}

std::vector<MovieDamage> noPlayablePicture() {
    // A moov of size 0 is read as reaching to the end of the file. Every damage here leaves no
    // fragment whole.
    return {
        {"its header box of size 0",
         [](const fs::path& file) { writeBigEndian(file, topBox(file, "moov").offset, 0, 4); }, 0},
        {"its picture track's sample count 0xFFFFFFFF",
         [](const fs::path& file) {
             const MovieBox sizes = innerBox(file, topBox(file, "moov"), "stsz");  // the first track's: the picture
             // stsz holds the sample count 16 bytes in, after the version and flags and the
             // default sample size. The last damage cuts the file right after ftyp.
             writeBigEndian(file, sizes.offset + 16, 0xFFFFFFFF, 4);
         },
         0},
        {"cut back to its type box (a disk full before the first fragment)",
         [](const fs::path& file) { fs::resize_file(file, topBox(file, "ftyp").end()); }, 0},
    };
}

std::vector<MovieTear> tearsOf(const fs::path& movie) {
    std::vector<MovieTear> tears;
    // fragment counts the fragments completed so far. It rises as each mdat's end is passed, and
    // the label uses fragment + 1.
    int fragment = 0;
    for (const MovieBox& box : movieBoxes(movie)) {
        const std::string n = std::to_string(fragment + 1);
        if (box.type == "moov") {
            // Tears in or right after the moov keep nothing whole, because fragment 1's data comes
            // after the header.
            tears.push_back({"fragment 1: inside the movie's header, which indexes it", box.offset + box.size / 2, 0});
            tears.push_back({"fragment 1: the movie's header whole, no data", box.end(), 0});
        } else if (box.type == "moof") {
            // 4 bytes into the moof cuts through its type field, after the size. Its
            // wholeFragments equals fragment, the fragments finished before this one.
            tears.push_back({"fragment " + n + ": inside its index's box header", box.offset + 4, fragment});
            tears.push_back({"fragment " + n + ": inside its index", box.offset + box.size / 2, fragment});
            tears.push_back({"fragment " + n + ": its index whole, no data", box.end(), fragment});
        } else if (box.type == "mdat") {
            tears.push_back({"fragment " + n + ": inside its data", box.offset + box.size / 2, fragment});
            // The increment happens inside this tear, so a tear at the first mdat's end counts 1
            // whole fragment.
            tears.push_back({"fragment " + n + ": at its end", box.end(), ++fragment});
        } else if (box.type == "mfra") {
            tears.push_back({"inside the closing index", box.offset + box.size / 2, fragment});
            // A tear at the mfra's end keeps every fragment counted so far whole.
            tears.push_back({"nowhere", box.end(), fragment});
        }
    }
    return tears;
}

}  // namespace tavix::testing
