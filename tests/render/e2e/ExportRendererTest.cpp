#include "model/effects/StandardEffects.h"
#include "platform/gl/GlFramebuffer.h"
#include "platform/gl/GlReadback.h"
#include "platform/media/VideoFrameReader.h"
#include "render/FrameTexture.h"
#include "render/support/ExportFixtures.h"
#include "support/PackageFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <epoxy/gl.h>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <regex>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace tavix {
namespace {

namespace fs = std::filesystem;
using testing::ScratchFolder;
using uchar = unsigned char;

struct FormatCase {
    ExportSettings::Format format;
    int64_t fps;
    const char* codec;
    const char* profile;  // nullptr: not checked
    const char* tag;
};

// Exports the project in the case's format and frame rate to "out.<extension>" in the folder.
struct FormatExport {
    fs::path output;
    testing::ExportRun run;
};

FormatExport exportInFormat(std::shared_ptr<const RecordingProject> project, const FormatCase& c,
                            const ScratchFolder& folder) {
    FormatExport done{folder / (std::string("out.") + std::string(fileExtension(c.format))), {}};
    auto exporter = testing::makeExporter(project);
    EXPECT_TRUE(exporter);
    if (exporter)
        done.run = testing::runExport(*exporter, *project, testing::exportSettings(c.format, c.fps), done.output);
    return done;
}

TEST(ExportRendererTest, WritesEveryFrameWithTheFormatsSettingsAndReportsProgressEveryTenFrames) {
    const auto project = testing::loadProject(testing::demoPackage());
    ASSERT_TRUE(project);
    const std::array<FormatCase, 2> cases{{
        {ExportSettings::Format::mp4, 60, "h264", "High", "avc1"},
        {ExportSettings::Format::mov, 30, "hevc", nullptr, "hvc1"},
    }};
    for (const auto& c : cases) {
        ScratchFolder folder;
        const auto [output, run] = exportInFormat(project, c, folder);
        ASSERT_TRUE(run.result) << run.result.error().description();

        const int64_t frames = 2 * c.fps;  // 2 s
        auto probed = testing::probeVideo(output);
        EXPECT_EQ(probed["codec_name"], c.codec);
        if (c.profile) {
            EXPECT_EQ(probed["profile"], c.profile);
        }
        EXPECT_EQ(probed["codec_tag_string"], c.tag);
        EXPECT_EQ(probed["width"], "320");
        EXPECT_EQ(probed["height"], "180");
        EXPECT_EQ(probed["r_frame_rate"], std::to_string(c.fps) + "/1");
        EXPECT_EQ(probed["nb_read_frames"], std::to_string(frames));
        EXPECT_NEAR(std::strtod(probed["duration"].c_str(), nullptr), 2.0, 0.5 / double(c.fps)) << c.codec;

        const auto keys = testing::keyFrameTimes(output);
        ASSERT_FALSE(keys.empty());
        EXPECT_EQ(keys.front(), 0.0);
        for (size_t i = 1; i < keys.size(); ++i) EXPECT_LE(keys[i] - keys[i - 1], 2.0 + 1e-6) << c.codec;

        // After frames 10, 20, ... the index of the frame just appended over N, then 1 at the end.
        ASSERT_EQ(run.progress.size(), size_t(frames / 10 + 1)) << c.codec;
        for (size_t i = 0; i + 1 < run.progress.size(); ++i)
            EXPECT_DOUBLE_EQ(run.progress[i], double(10 * (i + 1) - 1) / double(frames));
        EXPECT_EQ(run.progress.back(), 1.0);
        EXPECT_TRUE(testing::leftoverTemporaries(folder.path()).empty());
    }
}

// Mean of each channel over a 5x5 block around (x, y) of an RGBA picture with rows `stride` bytes apart.
std::array<double, 3> blockMean(const uint8_t* rgba, int stride, int x, int y) {
    std::array<double, 3> sum{};
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            for (int ch = 0; ch < 3; ++ch) sum[ch] += rgba[(y + dy) * stride + (x + dx) * 4 + ch];
    for (double& s : sum) s /= 25;
    return sum;
}

TEST(ExportRendererTest, DecodedFrameMatchesTheCompositorsPictureOfThatTime) {
    const auto project = testing::loadProject(testing::demoPackage());
    ASSERT_TRUE(project);
    // The effects as the command line builds them: inferred segments, camera path, motion blur on.
    const auto track =
        std::make_shared<const CameraTrack>(standardEffects(*project, Camera3DSettings{}, CameraEase::smooth).track);
    ASSERT_FALSE(track->samples.empty());
    const auto withTrack = [&](RendererSettings& settings) { settings.cameraTrack = track; };
    ScratchFolder folder;
    const fs::path output = folder / "out.mp4";
    auto exporter = testing::makeExporter(project, withTrack);
    ASSERT_TRUE(exporter);
    const auto run =
        testing::runExport(*exporter, *project, testing::exportSettings(ExportSettings::Format::mp4, 60), output);
    ASSERT_TRUE(run.result) << run.result.error().description();

    // The compositor's own picture, drawn as the export draws it: a time before the first zoom (the whole
    // picture, which the export writes into its target as it is) and one inside it.
    auto expected = PreviewRenderer::createHeadless();
    ASSERT_TRUE(expected);
    (*expected)->loadForExport(project);
    RendererSettings settings = (*expected)->settings();
    withTrack(settings);
    (*expected)->setSettings(settings);
    auto exported = media::VideoFrameReader::open(output);
    ASSERT_TRUE(exported);
    auto source = media::VideoFrameReader::open(project->url / "screen.mov");
    ASSERT_TRUE(source);
    for (const double t : {0.3, 1.4}) {
        ASSERT_EQ(track->pose(t).framing == 1.0, t < 1) << t;
        auto outputFrame = exported->seek(t);
        ASSERT_TRUE(outputFrame && *outputFrame);
        auto sourceFrame = source->seek(t);
        ASSERT_TRUE(sourceFrame && *sourceFrame);

        auto target = gl::GlFramebuffer::create(320, 180);
        ASSERT_TRUE(target);
        FrameTexture texture;
        const auto& image = (*sourceFrame)->image;
        ASSERT_TRUE(texture.upload(RgbaFrame{image.width, image.height, image.stride(), image.pixels.data(), nullptr}));
        target->bind();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        (*expected)->encodeFrame(texture.texture(), (*expected)->exportPose(t), (*expected)->exportPose(t - 1.0 / 60),
                                 t, (*expected)->contentRect(320, 180), 320, 180);
        const gl::PixelImage picture = gl::readPixels(*target);

        const auto& decoded = (*outputFrame)->image;
        for (int y : {30, 70, 110, 150})
            for (int x : {40, 120, 200, 280}) {
                const auto want = blockMean(picture.pixels.data(), picture.width * 4, x, y);
                const auto got = blockMean(decoded.pixels.data(), decoded.stride(), x, y);
                for (int ch = 0; ch < 3; ++ch)
                    EXPECT_NEAR(got[ch], want[ch], 24) << "at " << x << "," << y << " t " << t;
            }
    }
}

TEST(ExportRendererTest, AScreenMovieOpenedAheadHandsOverEveryFrameFromTheFirst) {
    // The command line opens the screen movie while the compositor is made: by the time the export asks,
    // its first frames are decoded, and none may be lost or repeated. (Two exports cannot be compared byte
    // for byte: x264 reads memory it never wrote at sizes that are not whole macroblocks.)
    const auto project = testing::loadProject(testing::demoPackage());
    ASSERT_TRUE(project);
    auto ahead = ExportRenderer::openScreenAhead(*project);
    ASSERT_TRUE(ahead);
    auto reference = media::VideoFrameReader::open(project->url / "screen.mov");
    ASSERT_TRUE(reference);
    reference->setFramePlanes(media::FramePlanes::insteadOfThePicture);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // it decodes ahead meanwhile
    for (int n = 0;; ++n) {
        auto got = ahead->next();
        ASSERT_TRUE(got) << n;
        media::VideoFrame want;
        auto more = reference->next(want);
        ASSERT_TRUE(more) << n;
        ASSERT_EQ(got->has_value(), *more) << "frame " << n;
        if (!*more) break;
        EXPECT_EQ((*got)->ptsSeconds, want.ptsSeconds) << "frame " << n;
        const media::I420Image& planes = (*got)->planes;
        EXPECT_TRUE(planes.y == want.planes.y && planes.u == want.planes.u && planes.v == want.planes.v)
            << "frame " << n;
    }

    // An export given it writes every frame.
    ScratchFolder folder;
    auto exporter = testing::makeExporter(project);
    ASSERT_TRUE(exporter);
    const fs::path output = folder / "out.mp4";
    const auto run = testing::runExport(*exporter, *project, testing::exportSettings(ExportSettings::Format::mp4, 30),
                                        output, {}, ExportRenderer::openScreenAhead(*project));
    ASSERT_TRUE(run.result) << run.result.error().description();
    EXPECT_EQ(testing::probeVideo(output)["nb_read_frames"],
              std::to_string(*ExportRenderer::frameCount(project->recordingDuration(), 30)));
}

TEST(ExportRendererTest, RefusesBadDestinationsAndFrameRatesBeforeAnyWork) {
    const auto project = testing::loadProject(testing::demoPackage());
    ASSERT_TRUE(project);
    ScratchFolder folder;
    const fs::path screen = project->url / "screen.mov";
    const auto screenBefore = fs::file_size(screen);
    struct RefusalCase {
        fs::path destination;
        int64_t fps;
        std::string text;
    };
    // The package's other files, and new names inside it, are the recording too; so is a hard link to one.
    ScratchFolder elsewhere;
    fs::create_hard_link(project->url / "meta.json", elsewhere / "linked.json");
    fs::create_directory_symlink(project->url, elsewhere / "package-link");
    // What is no file would be replaced by the video, not written: a FIFO, a socket, a folder behind a link.
    ASSERT_EQ(::mkfifo((elsewhere / "fifo").c_str(), 0644), 0);
    const int socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = (elsewhere / "socket").string();
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
    ASSERT_EQ(::bind(socketFd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(socketFd);
    fs::create_directory_symlink(folder.path(), elsewhere / "folder-link");
    fs::create_symlink("loop-b", elsewhere / "loop-a");
    fs::create_symlink("loop-a", elsewhere / "loop-b");
    // Another recording is never written into, whatever the way there.
    const fs::path other = elsewhere / "20250101-090000.recording";
    fs::create_directories(other / "sub");
    testing::writeFile(other / "screen.mov", "recording B");
    fs::create_symlink(other / "screen.mov", elsewhere / "into-other");
    fs::create_directory_symlink(other, elsewhere / "other-link");
    const std::array<RefusalCase, 23> cases{{
        {folder.path(), 60, "导出位置是一个文件夹"},
        {elsewhere / "folder-link", 60, "导出位置是一个文件夹"},
        {elsewhere / "fifo", 60, "导出位置是一个管道（FIFO），不是普通文件"},
        {elsewhere / "socket", 60, "导出位置是一个套接字，不是普通文件"},
        {"/dev/null", 60, "导出位置是一个设备，不是普通文件"},
        {elsewhere / "loop-a", 60, "无法确定导出位置（链接绕成了圈）"},
        {other / "screen.mov", 60, "不能导出到录制包 20250101-090000.recording 里"},
        {other / "new.mp4", 60, "不能导出到录制包 20250101-090000.recording 里"},
        {other / "sub" / "new.mp4", 60, "不能导出到录制包 20250101-090000.recording 里"},
        {elsewhere / "into-other", 60, "不能导出到录制包 20250101-090000.recording 里"},
        {elsewhere / "other-link" / "new.mp4", 60, "不能导出到录制包 20250101-090000.recording 里"},
        {folder / "missing" / "out.mp4", 60, "找不到文件夹 " + (folder / "missing").string() + "，"},
        {screen, 60, "不能导出到录制包自己的媒体文件 screen.mov"},
        {project->url / "sub" / ".." / "mic.m4a", 60, "不能导出到录制包自己的媒体文件 mic.m4a"},
        {project->url / "meta.json", 60, "不能导出到录制包自己的文件 meta.json"},
        {elsewhere / "package-link" / "events.jsonl", 60, "不能导出到录制包自己的文件 events.jsonl"},
        {project->url / "clip.mp4", 60, "不能导出到录制包文件夹里"},
        {elsewhere / "linked.json", 60, "不能导出到录制包自己的文件 meta.json"},
        {folder / "out.mp4", 0, "帧率无效"},
        {folder / "out.mp4", -30, "帧率无效"},
        {folder / "out.mp4", 1000000, "帧率无效（1000000）"},  // no screen refreshes that often
        {folder / "out.mp4", ExportRenderer::kMaxFrameRate + 1, "帧率无效"},
    }};
    for (const auto& c : cases) {
        auto exporter = testing::makeExporter(project);
        ASSERT_TRUE(exporter);
        const auto run = testing::runExport(*exporter, *project,
                                            testing::exportSettings(ExportSettings::Format::mp4, c.fps), c.destination);
        ASSERT_FALSE(run.result) << c.destination;
        EXPECT_EQ(run.result.error().kind, ExportError::Kind::refused);
        EXPECT_NE(run.result.error().description().find(c.text), std::string::npos) << run.result.error().description();
        EXPECT_TRUE(run.progress.empty());
    }
    // A length or picture size that is no positive number would export one frame or a black picture.
    struct MetaCase {
        std::function<void(RecordingMeta&)> damage;
        const char* text;
    };
    const MetaCase metaCases[] = {
        {[](RecordingMeta& m) { m.duration = 0.0; }, "录制时长 duration 无效（0）"},
        {[](RecordingMeta& m) { m.duration = -5.0; }, "录制时长 duration 无效（-5）"},
        {[](RecordingMeta& m) { m.captureWidth = 0; }, "画面尺寸 captureWidth×captureHeight 无效（0×180）"},
        {[](RecordingMeta& m) { m.captureHeight = -1; }, "画面尺寸 captureWidth×captureHeight 无效（320×-1）"},
        {[](RecordingMeta& m) { m.captureWidth = 1'000'000'000'000; },
         "画面尺寸 captureWidth×captureHeight 无效（1000000000000×180）"},  // no screen is that wide
        // The screen movie lasts 2 s: such a length would repeat its last frame for months.
        {[](RecordingMeta& m) { m.duration = 1e7; },
         "meta.json 里的录制时长 duration（1e+07 秒）远超 screen.mov 的长度（2.00 秒），录制包已损坏，无法导出"},
    };
    for (const MetaCase& c : metaCases) {
        auto damaged = std::make_shared<RecordingProject>(*project);
        c.damage(damaged->meta);
        auto exporter = testing::makeExporter(damaged);
        ASSERT_TRUE(exporter);
        const auto run = testing::runExport(*exporter, *damaged,
                                            testing::exportSettings(ExportSettings::Format::mp4, 60), folder / "o.mp4");
        ASSERT_FALSE(run.result) << c.text;
        EXPECT_EQ(run.result.error().kind, ExportError::Kind::refused);
        EXPECT_NE(run.result.error().description().find(c.text), std::string::npos) << run.result.error().description();
    }
    EXPECT_EQ(fs::file_size(screen), screenBefore);
    EXPECT_TRUE(fs::is_empty(folder.path()));
    EXPECT_TRUE(testing::leftoverTemporaries(project->url).empty());
    EXPECT_EQ(testing::readFile(other / "screen.mov"), "recording B");
    EXPECT_EQ(fs::status(elsewhere / "fifo").type(), fs::file_type::fifo);
    EXPECT_EQ(fs::status(elsewhere / "socket").type(), fs::file_type::socket);
    EXPECT_FALSE(fs::exists(other / "new.mp4") || fs::exists(other / "sub" / "new.mp4"));
}

// Something that is no file taking the destination's place while the export runs is left in place: the
// finished video is not renamed over it.
TEST(ExportRendererTest, ADestinationThatBecameNoFileDuringTheExportIsLeftInPlace) {
    const auto project = testing::loadProject(testing::demoPackage());
    ASSERT_TRUE(project);
    ScratchFolder folder;
    const fs::path destination = folder / "out.mp4";
    auto exporter = testing::makeExporter(project);
    ASSERT_TRUE(exporter);
    bool replaced = false;
    const auto run = testing::runExport(*exporter, *project, testing::exportSettings(ExportSettings::Format::mp4, 30),
                                        destination, [&](double) {
                                            if (!replaced) replaced = ::mkfifo(destination.c_str(), 0644) == 0;
                                        });
    ASSERT_TRUE(replaced);
    ASSERT_FALSE(run.result);
    EXPECT_EQ(run.result.error().description(),
              "导出位置是一个管道（FIFO），不是普通文件，不能用视频替换它，请换一个文件名：" + destination.string());
    EXPECT_EQ(fs::symlink_status(destination).type(), fs::file_type::fifo);
    EXPECT_TRUE(testing::leftoverTemporaries(folder.path()).empty());
}

// A link to a file is written through: the file it leads to is replaced in its own folder (where the
// temporaries were), and the link stays; a link to nothing yet makes the file where it leads.
TEST(ExportRendererTest, ALinkedDestinationReplacesTheFileItLeadsTo) {
    const auto project = testing::loadProject(testing::demoPackage());
    ASSERT_TRUE(project);
    ScratchFolder links;
    ScratchFolder files;
    testing::writeFile(files / "earlier.mp4", "the earlier export");
    fs::create_symlink(files / "earlier.mp4", links / "latest.mp4");
    fs::create_symlink(files / "new.mp4", links / "next.mp4");
    for (const char* name : {"latest.mp4", "next.mp4"}) {
        SCOPED_TRACE(name);
        auto exporter = testing::makeExporter(project);
        ASSERT_TRUE(exporter);
        const auto run = testing::runExport(*exporter, *project,
                                            testing::exportSettings(ExportSettings::Format::mp4, 30), links / name);
        ASSERT_TRUE(run.result) << run.result.error().description();
        EXPECT_TRUE(fs::is_symlink(links / name));
        EXPECT_EQ(testing::probeVideo(links / name)["codec_name"], "h264");
    }
    EXPECT_EQ(testing::probeVideo(files / "earlier.mp4")["codec_name"], "h264");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(files / "new.mp4")));
    EXPECT_TRUE(testing::leftoverTemporaries(links.path()).empty());
    EXPECT_TRUE(testing::leftoverTemporaries(files.path()).empty());
}

// A screen.mov without a picture, or one that cannot be read at all, fails the export with a message in
// the user's words (the technical detail goes to the log).
TEST(ExportRendererTest, ScreenMovieWithoutVideoOrUnreadableFailsWithItsMessage) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& movie)> make;
        ExportError::Kind kind;
        std::string text;
    };
    const Case cases[] = {
        {"sound only",
         [](const fs::path& movie) {
             testing::runCommand("ffmpeg -nostdin -v error -f lavfi -i sine=d=1 -c:a aac -f mov '" + movie.string() +
                                 "'");
         },
         ExportError::Kind::noVideoTrack, "源文件里没有视频轨"},
        {"random bytes",
         [](const fs::path& movie) {
             std::string noise(64 * 1024, '\0');
             for (size_t i = 0; i < noise.size(); ++i) noise[i] = char((i * 2654435761u) >> 13);
             testing::writeFile(movie, noise);
         },
         ExportError::Kind::platform, "画面文件 screen.mov 读不出来（文件已损坏，或者格式无法识别），无法导出"},
        {"cut after its header",
         [](const fs::path& movie) {
             testing::writeFile(movie, testing::readFile(testing::demoPackage() / "screen.mov").substr(0, 24));
         },
         ExportError::Kind::platform, "画面文件 screen.mov 读不出来"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        const fs::path package = folder / "damaged.recording";
        fs::create_directories(package);
        for (const char* name : {"meta.json", "events.jsonl"})
            fs::copy_file(testing::demoPackage() / name, package / name);
        c.make(package / "screen.mov");
        const auto project = testing::loadProject(package);
        ASSERT_TRUE(project);
        // Opened ahead it gives nothing; the export tells why.
        EXPECT_EQ(ExportRenderer::openScreenAhead(*project), nullptr);
        auto exporter = testing::makeExporter(project);
        ASSERT_TRUE(exporter);
        ::testing::internal::CaptureStderr();
        const auto run = testing::runExport(
            *exporter, *project, testing::exportSettings(ExportSettings::Format::mp4, 60), folder / "out.mp4");
        const std::string log = ::testing::internal::GetCapturedStderr();
        ASSERT_FALSE(run.result);
        EXPECT_EQ(run.result.error().kind, c.kind);
        const std::string message = run.result.error().description();
        EXPECT_TRUE(message.starts_with(c.text)) << message;
        const std::string words = std::regex_replace(message, std::regex("screen\\.mov"), "");
        EXPECT_EQ(std::count_if(words.begin(), words.end(), [](char ch) { return std::isalpha(uchar(ch)); }), 0)
            << "no English beyond the file's name: " << message;
        if (c.kind == ExportError::Kind::platform) EXPECT_NE(log.find("screen movie: open "), std::string::npos) << log;
        EXPECT_FALSE(fs::exists(folder / "out.mp4"));
        EXPECT_TRUE(testing::leftoverTemporaries(folder.path()).empty());
    }
}

TEST(ExportRendererTest, CancelledExportKeepsTheEarlierFileAndLeavesNothingBehind) {
    const auto project = testing::loadProject(testing::demoPackage());
    ASSERT_TRUE(project);
    for (bool beforeStart : {true, false}) {
        ScratchFolder folder;
        const fs::path output = folder / "out.mp4";
        std::ofstream(output) << "the earlier export";
        auto exporter = testing::makeExporter(project);
        ASSERT_TRUE(exporter);
        if (beforeStart) exporter->cancel();
        const auto run =
            testing::runExport(*exporter, *project, testing::exportSettings(ExportSettings::Format::mp4, 60), output,
                               [&](double) { exporter->cancel(); });
        ASSERT_FALSE(run.result);
        EXPECT_EQ(run.result.error().kind, ExportError::Kind::cancelled);
        EXPECT_EQ(run.result.error().description(), "已取消");
        EXPECT_EQ(run.progress.size(), beforeStart ? 0u : 1u) << "the flag is read before the next frame";
        EXPECT_EQ(testing::readFile(output), "the earlier export");
        EXPECT_TRUE(testing::leftoverTemporaries(folder.path()).empty());
    }
}

TEST(ExportRendererTest, TheSoundIsMixedDuringTheVideoPassAndCutAtTheVideosEnd) {
    const auto demo = testing::loadProject(testing::demoPackage());
    ASSERT_TRUE(demo);
    // 122 frames at 60 fps, 61 at 30: no whole number of milliseconds.
    auto project = std::make_shared<RecordingProject>(*demo);
    project->meta.duration = 2.03;
    const std::array<FormatCase, 2> cases{{
        {ExportSettings::Format::mp4, 60, "h264", nullptr, "avc1"},
        {ExportSettings::Format::mov, 30, "hevc", nullptr, "hvc1"},
    }};
    for (const auto& c : cases) {
        ScratchFolder folder;
        ::testing::internal::CaptureStderr();
        const auto [output, run] = exportInFormat(project, c, folder);
        const std::string log = ::testing::internal::GetCapturedStderr();
        ASSERT_TRUE(run.result) << run.result.error().description();
        EXPECT_NE(log.find("audio pre-mixed during the video pass"), std::string::npos) << log;
        EXPECT_EQ(log.find("mixing again"), std::string::npos) << log;
        // One mixed track, ending with the video (within one AAC packet of 1024 samples).
        std::istringstream streams(testing::runCommand(
            "ffprobe -v error -show_entries stream=codec_type,duration -of csv=p=0 '" + output.string() + "'"));
        std::map<std::string, double> lengths;
        for (std::string line; std::getline(streams, line);)
            lengths[line.substr(0, line.find(','))] = std::strtod(line.substr(line.find(',') + 1).c_str(), nullptr);
        ASSERT_EQ(lengths.size(), 2u) << c.codec;
        EXPECT_NEAR(lengths["video"], 2.0333, 0.001) << c.codec;
        EXPECT_NEAR(lengths["audio"], lengths["video"], 1024.0 / 48000) << c.codec;
        EXPECT_TRUE(testing::leftoverTemporaries(folder.path()).empty());
    }
}

TEST(ExportRendererTest, ALengthIsBackedByTheScreenMovieUpToHalfASecond) {
    struct LengthCase {
        double duration, movieSeconds;
        bool backed;
    };
    const LengthCase cases[] = {
        {2.03, 2, true},
        {2.5, 2, true},  // the static tail carries a whole movie to within a frame of the recording's end
        {2.51, 2, false},
        {12, 2, false},  // a movie that lost its last fragments
        {1e7, 5, false},
        {1e7, 0, true},  // the movie states no length: nothing to compare
    };
    for (const LengthCase& c : cases)
        EXPECT_EQ(ExportRenderer::checkLengthBackedByMovie(c.duration, c.movieSeconds).has_value(), c.backed)
            << c.duration << " s of a " << c.movieSeconds << " s movie";
}

// Settings that leave nothing of the recording to draw would export a black picture (or the backdrop alone)
// and call it done: a camera pose that is not finite, a frame whose padding leaves the picture no room.
TEST(ExportRendererTest, SettingsThatDrawNoPictureAreRefusedInsteadOfExportedBlack) {
    const auto project = testing::loadProject(testing::demoPackage());
    ASSERT_TRUE(project);
    auto unsoundTrack = std::make_shared<CameraTrack>();
    unsoundTrack->samples.resize(121);
    unsoundTrack->samples[30].pitch = std::numeric_limits<double>::quiet_NaN();
    struct NothingCase {
        std::function<void(RendererSettings&)> adjust;
        const char* text;
    };
    const NothingCase cases[] = {
        {[&](RendererSettings& s) { s.cameraTrack = unsoundTrack; },
         "相机路径在 0.50s 处算出了无效的数值（录制的事件或编辑记录里有超出范围的数），无法导出"},
        {[](RendererSettings& s) {
             s.frameStyle.enabled = true;
             s.frameStyle.padding = 0.6;
         },
         "画框的边距 padding（0.6）没给画面留下地方，无法导出"},
    };
    for (const NothingCase& c : cases) {
        ScratchFolder folder;
        auto exporter = testing::makeExporter(project, c.adjust);
        ASSERT_TRUE(exporter);
        const auto run = testing::runExport(
            *exporter, *project, testing::exportSettings(ExportSettings::Format::mp4, 60), folder / "out.mp4");
        ASSERT_FALSE(run.result) << c.text;
        EXPECT_EQ(run.result.error().kind, ExportError::Kind::refused);
        EXPECT_EQ(run.result.error().description(), c.text);
        EXPECT_TRUE(fs::is_empty(folder.path()));
    }
    RendererSettings sound;
    sound.cameraTrack = std::make_shared<CameraTrack>(CameraTrack{std::vector<CameraPose>(121)});
    sound.frameStyle.enabled = true;
    sound.frameStyle.padding = 0.49;
    EXPECT_TRUE(ExportRenderer::checkCameraPath(sound));
    EXPECT_TRUE(ExportRenderer::checkPictureRoom(sound.frameStyle));
}

TEST(ExportRendererTest, APictureTheEncoderRefusesIsRefusedNamingTheSmallestItTakes) {
    using Format = ExportSettings::Format;
    struct SizeCase {
        Format format;
        int64_t fps;
        int64_t width, height;
        const char* text;  // empty: exported
    };
    const SizeCase cases[] = {
        {Format::mp4, 60, 8, 8, "画面尺寸 8×8 太小，无法导出：H.264 编码器至少要 16×16 像素"},
        {Format::mp4, 60, 2, 2, "画面尺寸 2×2 太小，无法导出：H.264 编码器至少要 16×16 像素"},
        {Format::mp4, 60, 16, 16, ""},
        // H.264's smallest picture is that of the smallest bit rate, so it grows as the frame rate falls.
        {Format::mp4, 30, 16, 16, "画面尺寸 16×16 太小，无法导出：H.264 编码器至少要 22×22 像素"},
        {Format::mov, 60, 320, 14, "画面尺寸 320×14 太小，无法导出：HEVC 编码器至少要 16×16 像素"},
        {Format::mov, 60, 16, 16, ""},
        {Format::mp4, 60, 320, 180, ""},
    };
    for (const SizeCase& c : cases) {
        const auto checked =
            ExportRenderer::checkPictureSize(testing::exportSettings(c.format, c.fps), c.width, c.height);
        EXPECT_EQ(checked ? std::string() : checked.error().description(), c.text) << c.width << "x" << c.height;
        if (!checked) {
            EXPECT_EQ(checked.error().kind, ExportError::Kind::refused);
        }
    }
}

TEST(ExportRendererTest, FrameCountRoundsHalvesAwayAndIsAtLeastOne) {
    EXPECT_EQ(ExportRenderer::frameCount(10.0, 60), 600);
    EXPECT_EQ(ExportRenderer::frameCount(0.0125, 60), 1);
    EXPECT_EQ(ExportRenderer::frameCount(0, 60), 1);
    EXPECT_EQ(ExportRenderer::frameCount(-3, 60), 1);
    EXPECT_EQ(ExportRenderer::frameCount(0.025, 60), 2);  // 1.5 rounds up
    EXPECT_EQ(ExportRenderer::frameCount(std::nan(""), 60), std::nullopt);
    EXPECT_EQ(ExportRenderer::frameCount(1e12, 60), std::nullopt);
}

}  // namespace
}  // namespace tavix
