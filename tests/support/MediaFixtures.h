// Small media files for the media tests, made with Debian's ffmpeg command in a private folder.
// Numbered movies carry their frame number as a colour: frame n is R = (n % 16) * 16 + 8,
// G = (n / 16) * 16 + 8, B = 128, so a decoded frame tells which frame it is despite lossy coding.
#pragma once

#include "platform/media/RgbaImage.h"
#include "support/ScratchFolder.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tavix::media::testing {

using tavix::testing::ScratchFolder;

// Runs a command line through /bin/sh and returns its standard output; fails the test on a non-zero exit
// unless told it may fail.
std::string runCommand(const std::string& command, bool mustSucceed = true);

// Writes a numbered H.264 movie (key frame every 10 frames, with B-frames, BT.709 tagged) whose first
// frame lies at firstFrameSeconds on the file's timeline.
void makeNumberedMovie(const std::filesystem::path& path, int width, int height, int fps, int frames,
                       double firstFrameSeconds = 0);

// The same movie made in this process with VideoWriter (H.264 ultrafast, key frame every 10
// frames): no process start, for tests whose subject is not the decoder.
void writeNumberedMovie(const std::filesystem::path& path, int width, int height, int fps, int frames);
// A movie made the same way whose frames `paint` draws (RGBA, top row first, alpha 255).
void writePictureMovie(const std::filesystem::path& path, int width, int height, int fps, int frames,
                       const std::function<void(int frame, RgbaImage& picture)>& paint);

// "codec,type[,channels]" per stream, one line each, read in this process.
std::string describeStreams(const std::filesystem::path& path);

// The frame colour of frame n, and the frame number that a decoded colour stands for (-1 if none).
std::array<uint8_t, 3> numberColour(int n);
int frameNumberOf(const uint8_t* rgba);

// ffprobe's fields of the first video stream ("codec_name", "profile", ...) in one call.
std::map<std::string, std::string> probeVideoStream(const std::filesystem::path& path);
// The packets of the first video stream (one per frame) in presentation order.
struct ProbedPacket {
    double ptsSeconds;
    bool key;
};
std::vector<ProbedPacket> probeVideoPackets(const std::filesystem::path& path);
// How a movie's pictures follow one another, read from its first video stream's packets in the order of the
// file: their count, how many do not come after the one before (a time missing counts as 0), and the smallest
// step between two.
struct PictureSpacing {
    size_t pictures = 0;
    size_t notIncreasing = 0;
    double smallestStep = 0;  // seconds; 0 with fewer than two pictures
};
PictureSpacing probePictureSpacing(const std::filesystem::path& path);
// The lines of a log in which FFmpeg's muxer says it had to move a packet's time ("Packet duration ... out of
// range", "pts has no value") or was handed times that do not increase.
std::vector<std::string> muxerTimingWarnings(const std::string& log);
// How far a movie's picture and sound reach, in seconds: the time of its last picture, and the end of its last
// sound packet; nothing for a kind without a packet (or a file that cannot be read yet). One reading of the
// file, which may be one a writer is still writing or one whose writer was killed. (The last picture's length
// is left out: FFmpeg's reader gives fragments' samples their default length.)
struct MovieReach {
    std::optional<double> lastPicture;
    std::optional<double> soundEnd;
};
MovieReach probeMovieReach(const std::filesystem::path& path);

}  // namespace tavix::media::testing
