/*
 * Makes small movies for media tests, either with the ffmpeg command through runCommand or in this
 * process with VideoWriter, and reads them back with ffprobe or the Demuxer. Numbered movies paint
 * each frame in numberColour, and frameNumberOf turns a decoded pixel back into that number. The
 * probe functions parse ffprobe's text line by line, with secondsOf reading its times independent
 * of locale.
 */
#include "support/MediaFixtures.h"

#include "platform/media/Demuxer.h"
#include "platform/media/VideoWriter.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <sstream>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace tavix::media::testing {

std::string runCommand(const std::string& command, bool mustSucceed) {
    std::string output;
    // popen runs the line through /bin/sh; the output is read to end of file before pclose, whose
    // wait status is 0 only for an exit code of 0.
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        ADD_FAILURE() << "cannot run " << command;
        return output;
    }
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    int status = pclose(pipe);
    if (mustSucceed) EXPECT_EQ(status, 0) << command;
    return output;
}

void makeNumberedMovie(const std::filesystem::path& path, int width, int height, int fps, int frames,
                       double firstFrameSeconds) {
    // The geq expressions give frame N the colour numberColour(N) gives: frame 37 is red 5*16+8 =
    // 88, green 2*16+8 = 40, blue 128. Nearest-neighbour scaling keeps each enlarged block one
    // colour.
    std::ostringstream command;
    // The colour is computed on a tiny picture (geq is slow) and then enlarged.
    command << "ffmpeg -nostdin -loglevel error -y -f lavfi -i 'color=c=black:s=16x16:r=" << fps
            << ",format=gbrp,geq=r=mod(N\\,16)*16+8:g=floor(N/16)*16+8:b=128'"
            << " -frames:v " << frames << " -vf scale=" << width << ":" << height
            << ":flags=neighbor:out_color_matrix=bt709:out_range=tv,format=yuv420p"
            << " -c:v libx264 -preset ultrafast -crf 10 -g 10 -bf 2 -x264-params log-level=error"
            << " -colorspace bt709 -color_primaries bt709 -color_trc bt709 -color_range tv";
    if (firstFrameSeconds != 0) command << " -output_ts_offset " << firstFrameSeconds;
    command << " '" << path.string() << "'";
    runCommand(command.str());
}

void writePictureMovie(const std::filesystem::path& path, int width, int height, int fps, int frames,
                       const std::function<void(int frame, RgbaImage& picture)>& paint) {
    VideoWriterSettings settings;
    settings.path = path;
    settings.video = VideoEncoderSettings{VideoCodec::h264, width, height, fps, 1'000'000, 10, true, "ultrafast"};
    auto writer = VideoWriter::start(settings);
    // ASSERT_TRUE in a void helper returns only from the helper on failure; the calling test goes
    // on unless it checks for a fatal failure.
    ASSERT_TRUE(writer) << writer.error().message;
    for (int i = 0; i < frames; ++i) {
        RgbaImage picture = (*writer)->makePicture();
        paint(i, picture);
        ASSERT_TRUE((*writer)->append(std::move(picture), i));
    }
    auto finished = (*writer)->finish();
    ASSERT_TRUE(finished) << finished.error().message;
}

void writeNumberedMovie(const std::filesystem::path& path, int width, int height, int fps, int frames) {
    writePictureMovie(path, width, height, fps, frames, [](int frame, RgbaImage& picture) {
        const auto colour = numberColour(frame);
        // Pixels are 4 bytes, RGBA: each gets the frame's three colour bytes and alpha 255.
        for (size_t p = 0; p < picture.pixels.size(); p += 4) {
            std::copy(colour.begin(), colour.end(), picture.pixels.begin() + p);
            picture.pixels[p + 3] = 255;
        }
    });
}

std::string describeStreams(const std::filesystem::path& path) {
    auto demuxer = Demuxer::open(path);
    if (!demuxer) return demuxer.error().message;
    std::string text;
    for (int i = 0; i < demuxer->streamCount(); ++i) {
        const AVCodecParameters* p = demuxer->stream(i)->codecpar;
        text += std::string(avcodec_get_name(p->codec_id)) + "," + av_get_media_type_string(p->codec_type);
        if (p->codec_type == AVMEDIA_TYPE_AUDIO) text += "," + std::to_string(p->ch_layout.nb_channels);
        text += "\n";
    }
    return text;
}

std::array<uint8_t, 3> numberColour(int n) {
    return {static_cast<uint8_t>((n % 16) * 16 + 8), static_cast<uint8_t>((n / 16) * 16 + 8), 128};
}

int frameNumberOf(const uint8_t* rgba) {
    // Blue and each of red and green must lie within 6 of a block's centre, else -1. E.g. (90, 37,
    // 130): red block 5 (centre 88), green block 2 (centre 40), so frame 2*16+5 = 37; a red of 95
    // is 7 off centre 88 and gives -1.
    if (std::abs(rgba[2] - 128) > 6) return -1;
    int low = rgba[0] / 16, high = rgba[1] / 16;
    if (std::abs(rgba[0] - (low * 16 + 8)) > 6 || std::abs(rgba[1] - (high * 16 + 8)) > 6) return -1;
    return high * 16 + low;
}

std::map<std::string, std::string> probeVideoStream(const std::filesystem::path& path) {
    std::string output = runCommand(
        "ffprobe -v error -select_streams v:0 -show_entries stream"
        " -of default=noprint_wrappers=1 '" +
        path.string() + "'");
    std::map<std::string, std::string> fields;
    std::istringstream lines(output);
    std::string line;
    // Each "key=value" line is split at its first '='; lines without one are skipped, and a
    // repeated key keeps its last value.
    while (std::getline(lines, line))
        if (auto equals = line.find('='); equals != std::string::npos)
            fields[line.substr(0, equals)] = line.substr(equals + 1);
    return fields;
}

// The number at the start of ffprobe's text, read the same in every locale.
double secondsOf(const std::string& text) {
    // from_chars stops at the first character that is not part of the number, such as the comma
    // after a time; when nothing parses, value stays 0, so "N/A" reads as 0.
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

std::vector<ProbedPacket> probeVideoPackets(const std::filesystem::path& path) {
    std::string output = runCommand(
        "ffprobe -v error -select_streams v:0 -show_entries packet=pts_time,flags"
        " -of csv=print_section=0 '" +
        path.string() + "'");
    std::vector<ProbedPacket> packets;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line))
        if (!line.empty()) packets.push_back({secondsOf(line), line.find(",K") != std::string::npos});
    // Sorting by time turns ffprobe's file order, which B-frames reorder, into presentation order.
    std::sort(packets.begin(), packets.end(), [](auto& a, auto& b) { return a.ptsSeconds < b.ptsSeconds; });
    return packets;
}

PictureSpacing probePictureSpacing(const std::filesystem::path& path) {
    const std::string output = runCommand(
        "ffprobe -v error -select_streams v:0 -show_entries packet=pts_time"
        " -of csv=print_section=0 '" +
        path.string() + "'");
    PictureSpacing spacing;
    std::optional<double> previous, smallest;
    std::istringstream lines(output);
    std::string line;
    // Packets are taken in file order, unsorted: times 0, 0.08, 0.04 give steps 0.08 and -0.04, so
    // notIncreasing is 1 and smallestStep is -0.04.
    while (std::getline(lines, line)) {
        if (line.empty()) continue;
        ++spacing.pictures;
        const double pts = secondsOf(line);
        if (previous) {
            const double step = pts - *previous;
            if (step <= 0) ++spacing.notIncreasing;
            smallest = std::min(smallest.value_or(step), step);
        }
        previous = pts;
    }
    spacing.smallestStep = smallest.value_or(0);
    return spacing;
}

std::vector<std::string> muxerTimingWarnings(const std::string& log) {
    std::vector<std::string> warnings;
    std::istringstream lines(log);
    std::string line;
    while (std::getline(lines, line))
        if (line.find("Packet duration") != std::string::npos || line.find("pts has no value") != std::string::npos ||
            line.find("non monotonically increasing") != std::string::npos)
            warnings.push_back(line);
    return warnings;
}

MovieReach probeMovieReach(const std::filesystem::path& path) {
    // Standard error is discarded and a failing exit is allowed, so a file still being written or
    // cut short gives whatever packets ffprobe printed.
    const std::string output = runCommand(
        "ffprobe -v error -show_entries packet=codec_type,pts_time,duration_time"
        " -of csv=print_section=0 '" +
            path.string() + "' 2>/dev/null",
        false);
    MovieReach reach;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t first = line.find(','), second = line.find(',', first + 1);
        // Lines need the two commas of "type,pts,duration"; the pts is read after the first and,
        // for sound, the duration after the second: "audio,1.000000,0.021333" ends at 1.021333.
        if (second == std::string::npos) continue;
        const double pts = secondsOf(line.substr(first + 1));
        if (line.starts_with("video")) reach.lastPicture = std::max(reach.lastPicture.value_or(pts), pts);
        if (line.starts_with("audio")) {
            const double end = pts + secondsOf(line.substr(second + 1));
            reach.soundEnd = std::max(reach.soundEnd.value_or(end), end);
        }
    }
    return reach;
}

}  // namespace tavix::media::testing
