// A recording whose meta.json holds no length (its process died while it recorded), or one that was
// interrupted (a full disk: meta.json's clock ran on past what was saved), lasts as long as the picture
// its screen.mov holds, wherever a length is shown or used. What needs no picture (the effect report)
// loads a recording that saved none. The movie reader is a stand-in here: the
// media layer's reader is exercised by the crash test of the command line.
#include "model/RecordingProject.h"
#include "model/ScreenMovieLength.h"
#include "model/document/EditDocument.h"
#include "model/library/RecordingLibrary.h"
#include "base/settings/SettingsStore.h"
#include "support/LibraryDetails.h"
#include "support/PackageFixture.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

namespace tavix {
namespace {

using testing::ScratchFolder;
using testing::writePackage;

constexpr const char* kEvents = "{\"t\":1,\"type\":\"click\"}\n{\"t\":13.5,\"type\":\"move\"}\n";

// Installs a reader that knows one movie's length for the test's life and counts its reads.
struct StandInMovies {
    std::filesystem::path movie;
    double seconds = 0;
    int reads = 0;

    StandInMovies(std::filesystem::path movie, double seconds) : movie(std::move(movie)), seconds(seconds) {
        installMovieLengthReader([this](const std::filesystem::path& path) -> std::optional<double> {
            ++reads;
            if (path != this->movie) return std::nullopt;
            return this->seconds;
        });
    }
    ~StandInMovies() { installMovieLengthReader({}); }
};

TEST(ScreenMovieLengthTest, WithoutALengthInMetaOrCutShortTheScreenMovieGivesIt) {
    struct Case {
        const char* name;
        const char* meta;
        bool reader;
        double movieSeconds;
        std::optional<double> length;  // the project's, the editor's and the export's; none: refused
        double card;                   // the library card's
        bool noPicture;                // the card says the recording left no picture
        double reportLength;           // the project's for the effect report, which needs no picture
    };
    const Case cases[] = {
        {"crashed: the movie's length", R"({"interrupted":true})", true, 12.2, 12.2, 12.2, false, 12.2},
        {"finished: meta.json's length", R"({"duration":14.0})", true, 12.2, 14.0, 14.0, false, 14.0},
        {"disk full: the movie's length", R"({"duration":20.3,"interrupted":true})", true, 10.0, 10.0, 10.0, false,
         10.0},
        {"crashed, no playable picture: refused", R"({"interrupted":true})", true, 0, std::nullopt, 0, true, 13.5},
        {"crashed, no reader: the last event", R"({"interrupted":true})", false, 12.2, 13.5, 0, false, 13.5},
    };
    for (const Case& c : cases) {
        ScratchFolder scratch;
        const auto root = scratch.path() / "library";
        const auto package = writePackage(root, "20240101-000000.recording", c.meta, kEvents);
        std::optional<StandInMovies> movies;
        if (c.reader) movies.emplace(package / "screen.mov", c.movieSeconds);

        const auto project = RecordingProject::load(package);
        if (c.length) {
            ASSERT_TRUE(project) << c.name;
            EXPECT_DOUBLE_EQ(project->recordingDuration(), *c.length) << c.name;
        } else {
            ASSERT_FALSE(project) << c.name;
            EXPECT_EQ(project.error().description, kNoPictureMessage) << c.name;
        }
        const auto report = RecordingProject::load(package, RecordingProject::Picture::notNeeded);
        ASSERT_TRUE(report) << c.name;
        EXPECT_DOUBLE_EQ(report->recordingDuration(), c.reportLength) << c.name;

        RecordingLibrary library(
            std::make_unique<settings::SettingsStore>(QString::fromStdString((scratch / "settings.ini").string())));
        library.setRoot(root);
        ASSERT_TRUE(testing::waitForLibraryDetails(library)) << c.name;
        ASSERT_EQ(library.items().size(), 1u) << c.name;
        EXPECT_DOUBLE_EQ(library.items().front().duration, c.card) << c.name;
        EXPECT_EQ(library.items().front().noPicture, c.noPicture) << c.name;
        if (c.reader && std::string(c.meta) == R"({"duration":14.0})") {
            EXPECT_EQ(movies->reads, 0) << c.name << ": a finished recording's movie is not opened";
        }
    }
}

// What shows or uses a complete recording's length (the editor, the exports, the effect report) holds it to what
// its screen.mov holds: a meta.json duration the picture does not back (beyond it by more than
// kLengthBeyondMovie) is a claim, not the recording's length, and neither are the bounds of its edit document.
TEST(ScreenMovieLengthTest, AFinishedRecordingsLengthIsHeldToWhatItsScreenMovieHolds) {
    struct Case {
        const char* name;
        const char* meta;
        std::optional<double> movieSeconds;  // none: no reader installed
        double held;
        size_t clickSegments;  // the most segments its clicks may give: one per 1.9 s and one more, or its clicks
    };
    const Case cases[] = {
        {"a length the movie backs", R"({"duration":14.0})", 12.2, 14.0, 8},
        {"up to its start delay beyond it", R"({"duration":22.2})", 12.2, 22.2, 12},
        {"beyond that: the movie's", R"({"duration":22.3})", 12.2, 12.2, 7},
        {"a huge claim: the movie's", R"({"duration":1e9})", 3.0, 3.0, 2},
        {"a movie whose length cannot be read", R"({"duration":1e9})", 0, 1e9, 40},
        {"no reader", R"({"duration":1e9})", std::nullopt, 1e9, 40},
        {"cut short: the movie's already", R"({"duration":1e9,"interrupted":true})", 3.0, 3.0, 2},
    };
    std::string clicks;
    for (int i = 0; i < 40; ++i) clicks += "{\"t\":" + std::to_string(0.5 + i * 0.3) + ",\"type\":\"click\"}\n";
    for (const Case& c : cases) {
        ScratchFolder scratch;
        const auto package = writePackage(scratch.path(), "20240101-000000.recording", c.meta, clicks);
        std::optional<StandInMovies> movies;
        if (c.movieSeconds) movies.emplace(package / "screen.mov", *c.movieSeconds);
        auto project = RecordingProject::load(package, RecordingProject::Picture::notNeeded);
        ASSERT_TRUE(project) << c.name;
        const double claimed = project->recordingDuration();
        project->holdLengthToScreenMovie();
        EXPECT_DOUBLE_EQ(project->recordingDuration(), c.held) << c.name;
        EXPECT_EQ(project->meta.duration, RecordingProject::load(package)->meta.duration)
            << c.name << ": the claim stays";
        if (!lengthIsTheMovies(project->meta)) {
            EXPECT_DOUBLE_EQ(claimed, *project->meta.duration) << c.name << ": a mere load believes meta.json";
        }
        const EditDocument::Limits limits = EditDocument::Limits::forRecording(*project);
        EXPECT_EQ(limits.segments, c.clickSegments + EditDocument::Limits::kHandMadeSegments) << c.name;
    }
}

}  // namespace
}  // namespace tavix
