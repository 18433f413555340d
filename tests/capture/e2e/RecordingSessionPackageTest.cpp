// A whole recording through the session, on a private X display with real input and a synthetic
// camera, that the command line then loads and exports.
#include "capture/support/SessionFixture.h"

#include "base/concurrency/HostClock.h"
#include "model/CaptureScopeJson.h"
#include "model/RecordedEventJson.h"
#include "platform/media/PlayableLength.h"
#include "platform/x11/XTestKeyboard.h"
#include "support/MediaFixtures.h"
#include "support/XTestInput.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

#include <fstream>

namespace tavix {
namespace {

using Case = RecordingSession::State::Case;
using Kind = RecordedEvent::Kind;

// How late a click may reach the event recorder on a busy machine; far below the first frame's time.
constexpr double kClickLatencySeconds = 0.5;

// Reads events.jsonl one line at a time. A line that does not decode fails the test but is
// skipped, so the other events are still returned. A missing file gives an empty list.
std::vector<RecordedEvent> eventsOf(const std::filesystem::path& file) {
    std::vector<RecordedEvent> events;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        auto event = decodeEventLine(line);
        EXPECT_TRUE(event) << line;
        if (event) events.push_back(*event);
    }
    return events;
}

// Runs the tavix executable to its end; its exit code and standard output.
std::pair<int, std::string> runTavix(const QStringList& arguments) {
    // Standard output and standard error are kept apart, so only standard output is returned.
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(TAVIX_BINARY, arguments);
    // Waits at most 240 s. A timeout, or a process that crashed, gives -1, so every check for exit
    // code 0 fails.
    if (!process.waitForFinished(240'000)) return {-1, "did not finish"};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput().toStdString()};
}

// Adds nothing to SessionFixture: the session, the display and the scratch folder all come from
// it.
class RecordingSessionPackageTest : public testing::SessionFixture {};

TEST_F(RecordingSessionPackageTest, AFullRecordingMakesAPackageThatTheEditorsCommandsLoadAndExport) {
    std::optional<double> recordingSince, finishedAt;
    // Records the host time on entering recording and on reaching finished; together with
    // stoppedAt, these bound the duration checked further down.
    QObject::connect(session_.get(), &RecordingSession::stateChanged, [&] {
        if (session_->state().kind() == Case::recording) recordingSince = hostNow();
        if (session_->state().kind() == Case::finished) finishedAt = hostNow();
    });
    const CaptureScope scope = CaptureScope::display(displayID());
    // Every side stream is on (keyboard, marks, microphone, system audio and a perspective
    // camera), so that meta.json and the package hold all of them.
    startRecording({.keyboard = true,
                    .marks = true,
                    .microphone = true,
                    .systemAudio = true,
                    .cameraMode = CameraMode::perspective,
                    .scope = scope,
                    .camera = true});
    ASSERT_TRUE(recordingSince);
    EXPECT_FALSE(session_->cameraWarning());
    EXPECT_FALSE(session_->hotkeyWarning());
    EXPECT_FALSE(session_->micWarning());

    testing::XTestInput input(server_->display());
    auto keyboard = x11::XTestKeyboard::open(server_->display());
    ASSERT_TRUE(keyboard) << keyboard.error();
    spin(0.4);  // the first frame has come
    // meta.json while recording: what a crash would leave, the side streams' first times as soon as known.
    EXPECT_TRUE(waitFor(
        [&] {
            // Polled for up to 10 s. Before the package exists, packageURL is empty and metaJsonOf
            // is given an empty path.
            const nlohmann::json meta = testing::metaJsonOf(session_->packageURL().value_or(""));
            return meta.contains("micFirstSamplePTS") && meta.contains("cameraFirstFramePTS") &&
                   meta.contains("cameraFirstLitPTS");
        },
        10))
        << testing::metaJsonOf(session_->packageURL().value_or("")).dump();
    const nlohmann::json provisional = testing::metaJsonOf(session_->packageURL().value_or(""));
    ASSERT_TRUE(provisional.is_object());
    // While recording, meta.json says interrupted; it is only after a clean stop that it says
    // otherwise.
    EXPECT_EQ(provisional.value("interrupted", false), true);
    std::vector<double> clickTimes;
    // The host time is taken just before each click, and the 0.2 s spins around it let the pointer
    // move and the click be recorded.
    for (const auto& [x, y] : {std::pair{80, 60}, std::pair{240, 120}}) {
        input.moveTo(x, y);
        input.sync();
        spin(0.2);
        clickTimes.push_back(hostNow());
        input.click(1);
        input.sync();
        spin(0.2);
    }
    (*keyboard)->press(ShortcutSettings::kDefaultZoomIn);
    // Waiting for the first mark, and then for mark seq 2, makes sure both shortcuts were handled,
    // in order, before the stop.
    ASSERT_TRUE(waitFor([&] { return session_->lastMark().has_value(); }));
    (*keyboard)->press(ShortcutSettings::kDefaultZoomOut);
    ASSERT_TRUE(waitFor([&] { return session_->lastMark() && session_->lastMark()->seq == 2; }));
    spin(0.5);
    // Taken before the stop request, so it is the lower bound for the recorded duration.
    const double stoppedAt = hostNow();
    const std::filesystem::path package = stopRecording();
    ASSERT_FALSE(package.empty());
    ASSERT_TRUE(session_->lastCaptureReport());
    const ScreenCaptureEngine::Report& report = *session_->lastCaptureReport();
    ASSERT_TRUE(report.firstFramePTS);

    for (const char* file : {"screen.mov", "events.jsonl", "mic.m4a", "camera.mov", "meta.json"})
        EXPECT_TRUE(std::filesystem::exists(package / file)) << file;
    const nlohmann::json meta = testing::metaJsonOf(package);
    EXPECT_EQ(meta.value("version", 0), 1);
    EXPECT_EQ(meta.value("source", ""), "display");
    EXPECT_EQ(meta.value("displayID", 0u), displayID());
    EXPECT_EQ(meta.value("captureWidth", 0), 320);
    EXPECT_EQ(meta.value("captureHeight", 0), 180);
    EXPECT_EQ(meta.value("fps", 0), 60);
    EXPECT_EQ(meta.value("cursorSeparated", false), true);
    EXPECT_EQ(meta.value("interrupted", true), false);
    // The value written for CameraMode::perspective.
    EXPECT_EQ(meta.value("cameraMode", ""), "3D 透视");
    EXPECT_EQ(meta["scope"], encodeCaptureScope(scope));
    // Compared exactly: meta.json must carry the engine's first frame time unchanged.
    EXPECT_EQ(meta.value("firstFramePTS", 0.0), *report.firstFramePTS);
    EXPECT_EQ(meta.value("hasCamera", false), true);
    ASSERT_TRUE(meta.contains("cameraFirstFramePTS") && meta.contains("cameraFirstLitPTS")) << meta.dump();
    EXPECT_GT(meta["cameraFirstLitPTS"].get<double>(), meta["cameraFirstFramePTS"].get<double>())
        << "the camera's first frames are dark";
    EXPECT_EQ(meta.value("hasSystemAudio", false), true);
    EXPECT_NE(media::testing::describeStreams(package / "screen.mov").find("audio"), std::string::npos)
        << media::testing::describeStreams(package / "screen.mov");
    EXPECT_EQ(meta.value("hasMicrophone", false), true);
    EXPECT_TRUE(meta.contains("micFirstSamplePTS")) << meta.dump();
    // The side streams' first times written while recording must equal the final ones.
    for (const char* key : {"micFirstSamplePTS", "cameraFirstFramePTS", "cameraFirstLitPTS"})
        EXPECT_EQ(meta.value(key, 0.0), provisional.value(key, -1.0)) << key;
    // From the first frame, which came before the recording state (the microphone and the camera started
    // in between), to the stop request, however long the recorders then took to stop.
    ASSERT_TRUE(finishedAt);
    // For example, with the first frame at 100.0, the stop request at 103.2 and finished at 103.6,
    // duration must lie between 3.2 and 3.6.
    const double duration = meta.value("duration", 0.0);
    EXPECT_GE(duration, stoppedAt - *report.firstFramePTS);
    EXPECT_LE(duration, *finishedAt - *report.firstFramePTS);
    // The editor's timeline and the export run for screen.mov's length: the recording's, within a frame.
    const std::optional<double> movie = media::playableSeconds(package / "screen.mov");
    ASSERT_TRUE(movie);
    // Within one 60 fps frame of screen.mov's playable length. On failure, the ffprobe stream
    // durations are printed.
    EXPECT_NEAR(duration, *movie, 1.0 / 60)
        << media::testing::runCommand("ffprobe -v error -show_entries stream=codec_type,duration -of compact '" +
                                      (package / "screen.mov").string() + "'");

    // Clicks are placed on the screen's timeline: seconds after its first frame.
    const std::vector<RecordedEvent> events = eventsOf(package / "events.jsonl");
    std::vector<double> clicks;
    std::vector<Kind> marks;
    for (const RecordedEvent& event : events) {
        if (event.type == Kind::click) clicks.push_back(event.t);
        if (event.type == Kind::zoomIn || event.type == Kind::zoomOut) marks.push_back(event.type);
    }
    ASSERT_EQ(clicks.size(), 2u);
    // Each click's t is its host time less the first frame's time, so a click taken at 101.5 with
    // the first frame at 100.0 is expected near 1.5.
    for (size_t i = 0; i < clicks.size(); ++i)
        EXPECT_NEAR(clicks[i], clickTimes[i] - *report.firstFramePTS, kClickLatencySeconds) << i;
    EXPECT_EQ(marks, (std::vector<Kind>{Kind::zoomIn, Kind::zoomOut}));

    const auto [dumpExit, dump] = runTavix({"--dump-effects", "--package", QString::fromStdString(package.string())});
    EXPECT_EQ(dumpExit, 0) << dump;
    const std::filesystem::path exported = folder_ / "export.mp4";
    const auto [exportExit, exportOutput] = runTavix(
        {"--export", QString::fromStdString(exported.string()), "--package", QString::fromStdString(package.string())});
    EXPECT_EQ(exportExit, 0) << exportOutput;
    // The existence check keeps file_size from being called on a missing file; an export of 1000
    // bytes or fewer fails.
    EXPECT_GT(std::filesystem::exists(exported) ? std::filesystem::file_size(exported) : 0, 1000u);
}

}  // namespace
}  // namespace tavix
