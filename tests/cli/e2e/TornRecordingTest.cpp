// A recording whose screen.mov or mic.m4a was torn while it was written (the recorder killed, or the power lost,
// part-way through a movie fragment): the library, the loader, the effect report, the editor and both exports (MP4
// from the command line, MOV through the editor's export) read it up to its last whole fragment and say the same
// length; a recording without a whole first picture fragment is refused as one that saved no picture. Reading
// changes nothing in the package.
#include "cli/support/RunTavix.h"
#include "model/ScreenMovieLength.h"
#include "platform/media/HeldSamples.h"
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
    std::string card;               // the card's length text and tags
    std::optional<double> loader;   // recordingDuration; none when loading refused it
    std::string loaderRefusal;
    std::optional<double> report;  // the effect report's 时长
    int reportExit = -1;
    std::string reportRefusal;
    std::optional<double> editor;  // the editor's duration; none when it refused to open
    std::string editorRefusal;
    std::string editorName;                 // the header's name of the recording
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
        installSoundReader(media::soundHeld);
        preview_ = PreviewRenderer::createHeadless();
        ASSERT_TRUE(preview_) << "no headless OpenGL";
        fs::create_directories(exports_);
    }
    void TearDown() override {
        installMovieLengthReader({});
        installSoundReader({});
    }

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
        if (auto item = rig_.library.readItem(package)) {
            if (!item->noPicture) readings.library = item->duration;
            readings.card = (item->noPicture ? std::string("无画面") : item->durationText()) +
                            (item->hasMic ? " 麦克风" : "") + (item->hasSystemAudio ? " 系统音" : "");
        }
        const auto loaded = RecordingProject::load(package);
        if (loaded)
            readings.loader = loaded->recordingDuration();
        else
            readings.loaderRefusal = loaded.error().description;
        readEditor(package, readings);
        readings.mov = exportMov(package, readings.editor ? rig_.controller->project() : nullptr);

        const testing::TavixRun reported = report.finish();
        readings.reportExit = reported.exitCode;
        std::smatch length;
        if (std::regex_search(reported.output, length, std::regex("时长 (-?[0-9.]+)s")))
            readings.report = std::stod(length[1]);
        if (reported.output.starts_with("读取失败：")) readings.reportRefusal = failureIn(reported.output);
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
        readings.editorName = PreviewController::displayName(package);
        if (editor.player() && editor.player()->waitUntilOpened() == MediaPlayer::Status::ready)
            readings.editorMedia = editor.player()->duration();
        const PlaybackItem item = buildPlaybackComposition(*editor.project());
        const auto* composition = std::get_if<PlaybackComposition>(&item.asset);
        if (!composition || !item.micTrackId) return;
        for (const CompositionTrack& track : composition->tracks)
            if (track.trackId == *item.micTrackId)
                readings.editorNarration = compositionSeconds(track.segments.back().duration);
    }

    // The editor's export to a MOV file, through its controller, of the recording the editor opened (else of the
    // package as loading reads it).
    Exported exportMov(const fs::path& package, std::shared_ptr<const RecordingProject> opened) {
        const fs::path mov = exports_ / "out.mov";
        fs::remove(mov);
        if (!opened) {
            auto loaded = RecordingProject::load(package);
            if (!loaded) return failedWith(loaded.error().description);
            opened = std::make_shared<const RecordingProject>(std::move(*loaded));
        }
        const RecordingProject* project = opened.get();
        FixedChooser chooser(mov);
        ExportController controller(chooser);
        ExportSettings settings = controller.settings();
        settings.format = ExportSettings::Format::mov;
        settings.fps = project->meta.fps;  // as the command line renders
        controller.setSettings(settings);
        controller.startExport(opened, **preview_);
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

// A recording as it reaches its readers: finished and cut after the stop, its meta.json damaged or hand-edited,
// its movie holding no playable picture, killed before its first fragment, renamed by the user, or with fragments
// that name what is not in their data.
struct PackageCase {
    std::string what;
    std::string folder;                                 // the package's name
    std::function<void(const fs::path& package)> make;  // from a copy of the whole recording
    std::optional<double> length;                       // none: every reader refuses it as one without a picture
    std::string tags = " 麦克风 系统音";                // the sound the card names: what its files hold
    bool systemAudio = true;                            // made from the recording with system audio, else without
};

void setMeta(const fs::path& package, const std::function<void(nlohmann::json&)>& change) {
    nlohmann::json meta = nlohmann::json::parse(std::ifstream(package / "meta.json"));
    change(meta);
    std::ofstream(package / "meta.json") << meta.dump(2);
}

std::function<void(const fs::path&)> damaging(const std::string& file, const tavix::testing::MovieDamage& damage) {
    return [file, apply = damage.apply](const fs::path& package) { apply(package / file); };
}

// Every reader gives a recording the same length (the movie's playable length where meta.json claims more or gives
// no usable number) and the same verdict: all open it, or all refuse it with the same reason (the effect report
// with a non-zero exit); the card tags only the sound its files hold, and a name that is no time stamp is shown
// as it is.
TEST_F(TornRecordingTest, EveryReaderGivesARecordingOneLengthAndOneVerdict) {
    // Fragments of a second: a lost one is more than meta.json's length may pass the movie by.
    const FragmentedRecordingOptions recorded{.fragmentSeconds = 1};
    const fs::path whole = recording(recorded);
    const fs::path narrated = recording({.fragmentSeconds = 1, .systemAudio = false}, "narrated.recording");
    const double movie = media::playablePictureSeconds(whole / "screen.mov").value_or(0);
    ASSERT_NEAR(movie, recorded.seconds(), 0.04);
    const auto meta = [](auto change) { return [change](const fs::path& p) { setMeta(p, change); }; };
    std::vector<PackageCase> cases{
        {"finished, whole", "", {}, recorded.seconds()},
        {"finished, screen.mov cut to 95 % after the stop", "",
         [](const fs::path& p) { fs::resize_file(p / "screen.mov", fs::file_size(p / "screen.mov") * 95 / 100); },
         2 * recorded.fragmentSeconds},
        {"meta.json 1e9", "", meta([](nlohmann::json& m) { m["duration"] = 1e9; }), movie},
        {"meta.json -5", "", meta([](nlohmann::json& m) { m["duration"] = -5; }), movie},
        {"meta.json 0", "", meta([](nlohmann::json& m) { m["duration"] = 0; }), movie},
        {"meta.json without a duration", "", meta([](nlohmann::json& m) { m.erase("duration"); }), movie},
        {"crashed 3 s in (before its first fragment)", "",
         [](const fs::path& p) {
             setMeta(p, [](nlohmann::json& m) {
                 m.erase("duration");
                 m["interrupted"] = true;
                 m["interruptReason"] = "录制未正常结束：程序在录制途中退出";
             });
             for (const char* file : {"screen.mov", "mic.m4a"})
                 fs::resize_file(p / file, tavix::testing::movieBoxes(p / file).front().end());  // the type box
         },
         std::nullopt, ""},
        {"renamed by the user", "fin60-screen.mov-3.recording", {}, recorded.seconds()},
    };
    // A screen.mov without a whole fragment keeps no system audio either; the narration is in mic.m4a.
    for (const auto& damage : tavix::testing::noPlayablePicture())
        cases.push_back(
            {"no picture: screen.mov " + damage.what, "", damaging("screen.mov", damage), std::nullopt, " 麦克风"});
    for (int fragment : {1, 3})
        for (const auto& damage : tavix::testing::misplacedSampleData(fragment))
            cases.push_back(
                {"screen.mov " + damage.what, "", damaging("screen.mov", damage),
                 damage.wholeFragments ? std::optional(damage.wholeFragments * recorded.fragmentSeconds) : std::nullopt,
                 damage.wholeFragments ? " 麦克风 系统音" : " 麦克风"});
    // With the system audio the narration is mixed; without, it is copied as it is.
    for (const auto& damage : tavix::testing::decodeTimesGoingBack()) {
        cases.push_back({"mic.m4a " + damage.what, "", damaging("mic.m4a", damage), recorded.seconds()});
        cases.push_back({"mic.m4a " + damage.what + ", no system audio", "", damaging("mic.m4a", damage),
                         recorded.seconds(), " 麦克风", false});
    }

    std::cout << "\npackage | card | loader | report | editor (name) | mp4 (♪ sound) | mov\n";
    for (const PackageCase& c : cases) {
        SCOPED_TRACE(c.what);
        char stamped[64];
        std::snprintf(stamped, sizeof stamped, "20260101-1200%02d.recording", ++copies_);
        const fs::path package = rig_.root / (c.folder.empty() ? std::string(stamped) : c.folder);
        fs::copy(c.systemAudio ? whole : narrated, package);
        if (c.make) c.make(package);
        const Readings r = read(package);
        std::cout << c.what << " | " << r.card << " | " << (r.loader ? shown(r.loader) : "✗ " + r.loaderRefusal)
                  << " | " << (r.report ? shown(r.report) : "✗ " + r.reportRefusal) << " (exit " << r.reportExit
                  << ") | " << (r.editor ? shown(r.editor) : "✗ " + r.editorRefusal) << " (" << r.editorName << ") | "
                  << shown(r.mp4) << " | " << shown(r.mov) << "\n";
        if (!c.length) {
            expectNoPicture(r);
            EXPECT_EQ(r.card, "无画面" + c.tags);
            EXPECT_NE(r.reportExit, 0);
            EXPECT_EQ(r.reportRefusal, kNoPictureMessage);
            continue;
        }
        ASSERT_TRUE(r.loader) << r.loaderRefusal;
        EXPECT_NEAR(*r.loader, *c.length, 0.04);
        EXPECT_EQ(r.reportExit, 0);
        EXPECT_EQ(r.card, libraryDurationText(*r.loader) + c.tags);
        // The system audio and the narration in one track; the narration alone as long as it plays.
        ASSERT_TRUE(c.systemAudio || r.editorNarration);
        expectOneLength(r, {c.systemAudio ? *r.loader : *r.editorNarration});
        EXPECT_EQ(r.editorName, c.folder.empty() ? "01-01 12:00:" + std::string(stamped).substr(13, 2)
                                                 : fs::path(c.folder).stem().string());
    }
}

}  // namespace
}  // namespace tavix::cli
