// A recording whose screen.mov or mic.m4a was torn while it was written (the recorder killed, or the power lost,
// part-way through a movie fragment): the library, the loader, the effect report, the editor and both exports (MP4
// from the command line, MOV through the editor's export) read it up to its last whole fragment and say the same
// length; a recording without a whole first picture fragment is refused as one that saved no picture. Reading
// changes nothing in the package.
#include "cli/support/RunTavix.h"
#include "model/ScreenMovieLength.h"
#include "platform/media/PlayableLength.h"
#include "render/ExportController.h"
#include "render/player/BuildPlaybackComposition.h"
#include "render/player/MediaPlayer.h"
#include "render/support/ControllerFixtures.h"
#include "support/FragmentedRecording.h"
#include "support/MediaFixtures.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <sstream>

namespace tavix::cli {
namespace {

namespace fs = std::filesystem;
using tavix::testing::FragmentedRecordingOptions;
using tavix::testing::MovieTear;

// Every file of a package with its bytes and modification time.
using PackageState = std::map<std::string, std::pair<std::string, int64_t>>;

PackageState stateOf(const fs::path& package) {
    PackageState state;
    for (const auto& entry : fs::directory_iterator(package)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        struct stat info {};
        ::stat(entry.path().c_str(), &info);
        state[entry.path().filename().string()] = {bytes.str(),
                                                   int64_t(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
    }
    return state;
}

// What an export gave: its file's video and sound lengths, or why it failed.
struct Exported {
    std::optional<std::string> failure;
    double video = 0;
    std::vector<double> sound;  // each audio track's length
};

Exported failedWith(std::string reason) {
    Exported exported;
    exported.failure = std::move(reason);
    return exported;
}

Exported probed(const fs::path& file) {
    Exported exported;
    const std::string lines = media::testing::runCommand(
        "ffprobe -v error -show_entries stream=codec_type,duration -of csv=p=0 '" + file.string() + "'");
    std::istringstream in(lines);
    for (std::string line; std::getline(in, line);) {
        const auto comma = line.find(',');
        if (comma == std::string::npos) continue;
        const double seconds = std::stod(line.substr(comma + 1));
        if (line.starts_with("video")) exported.video = seconds;
        if (line.starts_with("audio")) exported.sound.push_back(seconds);
    }
    return exported;
}

// The reason of the command's failure: what follows "失败：" on the last line that has it.
std::string failureIn(const std::string& output) {
    std::string reason = output;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        if (const auto at = line.find("失败："); at != std::string::npos)
            reason = line.substr(at + std::strlen("失败："));
    return reason;
}

// Answers the export dialog with a fixed file.
class FixedChooser : public SaveFileChooser {
public:
    explicit FixedChooser(fs::path file) : file_(std::move(file)) {}
    std::optional<fs::path> chooseSaveFile(const SaveFileRequest&) override { return file_; }

private:
    fs::path file_;
};

// What each reader makes of a recording.
struct Readings {
    std::optional<double> library;  // the card's length; none when it says the recording kept no picture
    std::optional<double> loader;   // recordingDuration; none when loading refused it
    std::string loaderRefusal;
    std::optional<double> report;  // the effect report's 时长
    std::optional<double> editor;  // the editor's duration; none when it refused to open
    std::string editorRefusal;
    double editorMedia = 0;                 // what its player plays
    std::optional<double> editorNarration;  // the narration's stretch on its timeline
    Exported mp4;                           // tavix --export
    Exported mov;                           // the editor's export
};

std::string shown(const std::optional<double>& seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", seconds.value_or(-1));
    return seconds ? text : "-";
}

std::string shown(const Exported& exported) {
    if (exported.failure) return "✗ " + *exported.failure;
    std::string text = shown(std::optional(exported.video));
    for (double sound : exported.sound) text += " ♪" + shown(std::optional(sound));
    return text;
}

// How a crash leaves meta.json: interrupted, with or without the length its clock had run.
enum class MetaLength { dropped, kept };

class TornRecordingTest : public ::testing::Test {
protected:
    void SetUp() override {
        installMovieLengthReader(media::playablePictureSeconds);  // as the application does
        preview_ = PreviewRenderer::createHeadless();
        ASSERT_TRUE(preview_) << "no headless OpenGL";
        fs::create_directories(exports_);
    }
    void TearDown() override { installMovieLengthReader({}); }

    // Fragments of half a second: few pictures to export.
    static FragmentedRecordingOptions options(bool systemAudio = true, bool microphone = true) {
        return {.fragmentSeconds = 0.5, .systemAudio = systemAudio, .microphone = microphone};
    }
    fs::path recording(const FragmentedRecordingOptions& options, const std::string& name = "whole.recording") {
        return tavix::testing::writeFragmentedRecording(rig_.scratch.path(), name, options);
    }

    // Tears a copy of the package `whole` in the library at each place of `file` (those `where` picks, all when
    // none), reads it with every reader and hands what they say to `check` with the number of whole fragments
    // left; reading must leave the copy as it was. Prints the table of what the readers said.
    void readEveryTear(const fs::path& whole, const std::string& file, MetaLength length,
                       const std::function<void(const Readings&, int wholeFragments)>& check,
                       const std::function<bool(const MovieTear&)>& where = {}) {
        std::cout << "\n"
                  << file << " torn; meta.json interrupted, its length "
                  << (length == MetaLength::kept ? "kept" : "dropped") << "\n"
                  << "tear | size | library | loader | report | editor | player | narration | mp4 (♪ sound) | mov\n";
        for (const MovieTear& tear : tavix::testing::tearsOf(whole / file)) {
            if (where && !where(tear)) continue;
            SCOPED_TRACE(file + ": " + tear.where);
            const fs::path package = tornCopy(whole, ++copies_, file, tear.at, length);
            const PackageState before = stateOf(package);
            const Readings r = read(package);
            EXPECT_TRUE(stateOf(package) == before) << "reading changed the package";
            std::cout << tear.where << " | " << tear.at << " | " << shown(r.library) << " | "
                      << (r.loader ? shown(r.loader) : "✗ " + r.loaderRefusal) << " | " << shown(r.report) << " | "
                      << (r.editor ? shown(r.editor) : "✗ " + r.editorRefusal) << " | "
                      << shown(std::optional(r.editorMedia)) << " | " << shown(r.editorNarration) << " | "
                      << shown(r.mp4) << " | " << shown(r.mov) << "\n";
            check(r, tear.wholeFragments);
        }
    }

    // The copy `number` of `whole` in the library, as a crash leaves it, with `file` torn at `at`.
    fs::path tornCopy(const fs::path& whole, int number, const std::string& file, uint64_t at, MetaLength length) {
        char name[64];
        std::snprintf(name, sizeof name, "20260101-1200%02d.recording", number);
        const fs::path package = rig_.root / name;
        fs::copy(whole, package);
        nlohmann::json meta = nlohmann::json::parse(std::ifstream(package / "meta.json"));
        if (length == MetaLength::dropped) meta.erase("duration");
        meta["interrupted"] = true;
        meta["interruptReason"] = "录制没有正常结束（程序崩溃或被强制退出）";
        std::ofstream(package / "meta.json") << meta.dump(2);
        fs::resize_file(package / file, at);
        return package;
    }

    // The command line's readers run as processes of their own meanwhile.
    Readings read(const fs::path& package) {
        const fs::path mp4 = exports_ / "out.mp4";
        fs::remove(mp4);
        testing::TavixProcess report({"--dump-effects", "--package", package.string()});
        testing::TavixProcess exported({"--export", mp4.string(), "--package", package.string()});

        Readings readings;
        if (auto item = rig_.library.readItem(package); item && !item->noPicture) readings.library = item->duration;
        const auto loaded = RecordingProject::load(package);
        if (loaded)
            readings.loader = loaded->recordingDuration();
        else
            readings.loaderRefusal = loaded.error().description;
        readEditor(package, readings);
        readings.mov = exportMov(package);

        const std::string reported = report.finish().output;
        std::smatch length;
        if (std::regex_search(reported, length, std::regex("时长 ([0-9.]+)s"))) readings.report = std::stod(length[1]);
        const testing::TavixRun run = exported.finish();
        readings.mp4 = run.exitCode == 0 ? probed(mp4) : failedWith(failureIn(run.output));
        return readings;
    }

    // The editor's length, its player's and the narration's stretch on its timeline.
    void readEditor(const fs::path& package, Readings& readings) {
        PreviewController& editor = *rig_.controller;
        editor.open(package);
        if (!editor.project() || editor.project()->url != package) {  // a refused recording leaves the open one
            readings.editorRefusal = editor.loadError().value_or("");
            return;
        }
        readings.editor = editor.duration();
        if (editor.player() && editor.player()->waitUntilOpened() == MediaPlayer::Status::ready)
            readings.editorMedia = editor.player()->duration();
        const PlaybackItem item = buildPlaybackComposition(*editor.project());
        const auto* composition = std::get_if<PlaybackComposition>(&item.asset);
        if (!composition || !item.micTrackId) return;
        for (const CompositionTrack& track : composition->tracks)
            if (track.trackId == *item.micTrackId)
                readings.editorNarration = compositionSeconds(track.segments.back().duration);
    }

    // The editor's export to a MOV file, through its controller.
    Exported exportMov(const fs::path& package) {
        const fs::path mov = exports_ / "out.mov";
        fs::remove(mov);
        auto project = RecordingProject::load(package);
        if (!project) return failedWith(project.error().description);
        FixedChooser chooser(mov);
        ExportController controller(chooser);
        ExportSettings settings = controller.settings();
        settings.format = ExportSettings::Format::mov;
        settings.fps = project->meta.fps;  // as the command line renders
        controller.setSettings(settings);
        controller.startExport(std::make_shared<const RecordingProject>(std::move(*project)), **preview_);
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while ((controller.state().kind == ExportController::State::Kind::exporting || controller.hasTask()) &&
               std::chrono::steady_clock::now() < giveUp)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (controller.state().kind != ExportController::State::Kind::finished)
            return failedWith(controller.state().message.empty() ? "not finished" : controller.state().message);
        return probed(mov);
    }

    tavix::testing::ControllerRig rig_;
    int copies_ = 0;
    fs::path exports_ = rig_.scratch / "exports";
    std::expected<std::unique_ptr<PreviewRenderer>, RendererError> preview_ = std::unexpected(RendererError{});
};

// Every reader says the one length of the recording; each export holds it, and sound of `sound` seconds in
// each of its audio tracks (none when empty).
void expectOneLength(const Readings& r, const std::vector<double>& sound) {
    ASSERT_TRUE(r.loader) << r.loaderRefusal;
    const double length = *r.loader;
    EXPECT_EQ(r.library, length);
    ASSERT_TRUE(r.report);
    EXPECT_NEAR(*r.report, length, 0.005 + 1e-9);  // printed with two decimals
    EXPECT_EQ(r.editor, length) << r.editorRefusal;
    EXPECT_NEAR(r.editorMedia, length, 1 / 30.0);
    for (const Exported* exported : {&r.mp4, &r.mov}) {
        ASSERT_FALSE(exported->failure) << *exported->failure;
        EXPECT_NEAR(exported->video, length, 1 / 30.0 + 1e-3);  // whole frames
        ASSERT_EQ(exported->sound.size(), sound.size());
        for (size_t i = 0; i < sound.size(); ++i) EXPECT_NEAR(exported->sound[i], sound[i], 0.05) << i;
    }
}

// A recording whose screen movie kept no whole picture is refused everywhere as one that saved no picture.
void expectNoPicture(const Readings& r) {
    const std::string refusal(kNoPictureMessage);
    EXPECT_FALSE(r.library) << "the card says the recording kept no picture";
    EXPECT_EQ(r.loaderRefusal, refusal);
    EXPECT_EQ(r.editorRefusal, "打开失败：" + refusal);
    EXPECT_EQ(r.mp4.failure, refusal);
    EXPECT_EQ(r.mov.failure, refusal);
}

TEST_F(TornRecordingTest, AScreenMovieTornAnywhereIsReadToItsLastWholeFragmentByEveryReader) {
    // With the system audio and the narration, which the exports mix into one track as long as the picture.
    const FragmentedRecordingOptions recorded = options();
    readEveryTear(recording(recorded), "screen.mov", MetaLength::dropped, [&](const Readings& r, int fragments) {
        if (fragments == 0) return expectNoPicture(r);
        ASSERT_TRUE(r.loader) << r.loaderRefusal;
        EXPECT_NEAR(*r.loader, fragments * recorded.fragmentSeconds, 0.04);
        expectOneLength(r, {*r.loader});
    });
}

TEST_F(TornRecordingTest, AMicrophoneFileTornAnywhereIsReadToItsLastWholeFragmentByEveryReader) {
    // Without system audio, the narration is exported as its own track, as long as it is.
    const FragmentedRecordingOptions recorded = options(false);
    readEveryTear(recording(recorded), "mic.m4a", MetaLength::dropped, [&](const Readings& r, int fragments) {
        ASSERT_TRUE(r.loader) << r.loaderRefusal;
        EXPECT_NEAR(*r.loader, recorded.seconds(), 0.04) << "the whole picture";
        if (fragments == 0) {
            EXPECT_FALSE(r.editorNarration) << "no sound to place";
            return expectOneLength(r, {});
        }
        // From its first sample on, a fragment of sound each fragment interval; cut at the end of the picture.
        ASSERT_TRUE(r.editorNarration);
        EXPECT_NEAR(*r.editorNarration, std::min(fragments * recorded.fragmentSeconds, *r.loader - recorded.micDelay),
                    0.05);
        expectOneLength(r, {*r.editorNarration});
    });
}

TEST_F(TornRecordingTest, ATornRecordingReadsAlikeWithoutSoundAndWithTheLengthItsMetaKept) {
    // Torn inside the second fragment's data, the third's index and the closing index.
    const auto someTears = [](const MovieTear& tear) {
        return tear.where == "fragment 2: inside its data" || tear.where == "fragment 3: inside its index" ||
               tear.where == "inside the closing index";
    };
    const auto readToTheTear = [](bool sound) {
        return [sound](const Readings& r, int fragments) {
            ASSERT_TRUE(r.loader) << r.loaderRefusal;
            EXPECT_NEAR(*r.loader, fragments * options().fragmentSeconds, 0.04);
            expectOneLength(r, sound ? std::vector{*r.loader} : std::vector<double>{});
        };
    };
    readEveryTear(recording(options(false, false), "silent.recording"), "screen.mov", MetaLength::dropped,
                  readToTheTear(false), someTears);
    // An interrupted recording's meta.json keeps the length its clock ran, which may pass what was saved.
    readEveryTear(recording(options()), "screen.mov", MetaLength::kept, readToTheTear(true), someTears);
}

}  // namespace
}  // namespace tavix::cli
