// Every reader of a recording (the loader behind the editor, the exports and the effect report, and the library
// card) takes its length and its picture from what its screen.mov holds: the movie's playable length where
// meta.json claims more than the movie backs or gives no usable number (none, cut short, not a length), meta.json's
// where the movie backs it; a recording whose screen.mov holds no playable picture is refused by all alike, and the
// card says so. A package without a screen movie (events only, made for the effect report) keeps meta.json's
// length. The movie reader is a stand-in here: the media layer's reader is exercised by the torn-recording test of
// the command line.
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

TEST(ScreenMovieLengthTest, EveryReaderTakesTheLengthAndThePictureFromTheScreenMovie) {
    constexpr std::optional<double> kRefused;
    struct Case {
        const char* name;
        const char* meta;
        const char* screenBytes;             // screen.mov's bytes; none: no file
        std::optional<double> movieSeconds;  // what the reader says of it; none: no reader
        std::optional<double> length;        // the project's (editor, exports, report) and the card's; none: refused
    };
    const Case cases[] = {
        {"crashed: the movie's length", R"({"interrupted":true})", "movie", 12.2, 12.2},
        {"finished, backed by the movie: meta.json's", R"({"duration":12.6})", "movie", 12.2, 12.6},
        {"finished, claims more than the movie backs: the movie's", R"({"duration":14.0})", "movie", 12.2, 12.2},
        {"finished, claims 1e9: the movie's", R"({"duration":1e9})", "movie", 3.0, 3.0},
        {"finished, -5 is no length: the movie's", R"({"duration":-5})", "movie", 25.0, 25.0},
        {"finished, 0 is no length: the movie's", R"({"duration":0})", "movie", 25.0, 25.0},
        {"disk full: the movie's length", R"({"duration":20.3,"interrupted":true})", "movie", 10.0, 10.0},
        {"crashed, no playable picture: refused", R"({"interrupted":true})", "movie", 0, kRefused},
        {"finished, no playable picture: refused", R"({"duration":14.0})", "ftyp", 0, kRefused},
        {"events only (no screen.mov): meta.json's", R"({"duration":14.0})", nullptr, 0, 14.0},
        {"events only, an empty screen.mov: meta.json's", R"({"duration":14.0})", "", 0, 14.0},
        {"crashed, no reader: the last event", R"({"interrupted":true})", "movie", std::nullopt, 13.5},
        {"finished, no reader: meta.json's", R"({"duration":1e9})", "movie", std::nullopt, 1e9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder scratch;
        const auto root = scratch.path() / "library";
        const auto package = writePackage(root, "20240101-000000.recording", c.meta, kEvents);
        if (c.screenBytes) testing::writeFile(package / "screen.mov", c.screenBytes);
        std::optional<StandInMovies> movies;
        if (c.movieSeconds) movies.emplace(package / "screen.mov", *c.movieSeconds);

        const auto project = RecordingProject::load(package);
        if (c.length) {
            ASSERT_TRUE(project) << project.error().description;
            EXPECT_DOUBLE_EQ(project->recordingDuration(), *c.length);
        } else {
            ASSERT_FALSE(project);
            EXPECT_EQ(project.error().description, kNoPictureMessage);
        }
        RecordingLibrary library(
            std::make_unique<settings::SettingsStore>(QString::fromStdString((scratch / "settings.ini").string())));
        library.setRoot(root);
        ASSERT_TRUE(testing::waitForLibraryDetails(library));
        ASSERT_EQ(library.items().size(), 1u);
        const RecordingLibrary::Item& card = library.items().front();
        EXPECT_EQ(card.noPicture, !c.length) << "the card says it holds no picture";
        // Without a reader a crashed recording's card knows no length; the loader counts to the last event.
        if (c.length && c.movieSeconds) EXPECT_DOUBLE_EQ(card.duration, *c.length);
    }
}

// What shows or uses a complete recording's length (the editor, the exports, the effect report, the bounds of its
// edit document) holds it to what its screen.mov holds, from the load on: a meta.json duration the picture does
// not back (beyond it by more than kLengthBeyondMovie: the static tail carries a whole movie to within a frame of
// the stop) is a claim, not the recording's length.
TEST(ScreenMovieLengthTest, AFinishedRecordingsLengthIsHeldToWhatItsScreenMovieHolds) {
    struct Case {
        const char* name;
        const char* meta;
        std::optional<double> movieSeconds;  // none: no reader installed
        double held;
        size_t clickSegments;  // the most segments its clicks may give: one per 1.9 s and one more, or its clicks
    };
    const Case cases[] = {
        {"a length the movie backs", R"({"duration":12.5})", 12.2, 12.5, 7},
        {"up to half a second beyond it", R"({"duration":12.7})", 12.2, 12.7, 7},
        {"beyond that: the movie's", R"({"duration":12.8})", 12.2, 12.2, 7},
        {"ten seconds beyond it: the movie's", R"({"duration":22.2})", 12.2, 12.2, 7},
        {"a huge claim: the movie's", R"({"duration":1e9})", 3.0, 3.0, 2},
        {"a movie whose length cannot be read", R"({"duration":1e9})", 0, 1e9, 40},
        {"no reader", R"({"duration":1e9})", std::nullopt, 1e9, 40},
        {"cut short: the movie's already", R"({"duration":1e9,"interrupted":true})", 3.0, 3.0, 2},
    };
    std::string clicks;
    for (int i = 0; i < 40; ++i) clicks += "{\"t\":" + std::to_string(0.5 + i * 0.3) + ",\"type\":\"click\"}\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder scratch;
        const auto package = writePackage(scratch.path(), "20240101-000000.recording", c.meta, clicks);
        std::optional<StandInMovies> movies;
        if (c.movieSeconds) movies.emplace(package / "screen.mov", *c.movieSeconds);
        auto project = RecordingProject::load(package);
        ASSERT_TRUE(project);
        EXPECT_DOUBLE_EQ(project->recordingDuration(), c.held);
        project->holdLengthToScreenMovie();
        EXPECT_DOUBLE_EQ(project->recordingDuration(), c.held) << "held already";
        EXPECT_EQ(project->meta.duration, RecordingProject::load(package)->meta.duration) << "the claim stays";
        const EditDocument::Limits limits = EditDocument::Limits::forRecording(*project);
        EXPECT_EQ(limits.segments, c.clickSegments + EditDocument::Limits::kHandMadeSegments);
    }
}

}  // namespace
}  // namespace tavix
