// A recording whose meta.json holds no length (its process died while it recorded), or one that was
// interrupted (a full disk: meta.json's clock ran on past what was saved), lasts as long as the picture
// its screen.mov holds, wherever a length is shown or used. What needs no picture (the effect report)
// loads a recording that saved none. The movie reader is a stand-in here: the
// media layer's reader is exercised by the crash test of the command line.
#include "model/RecordingProject.h"
#include "model/ScreenMovieLength.h"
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

}  // namespace
}  // namespace tavix
