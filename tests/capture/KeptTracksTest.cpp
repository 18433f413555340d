// What the stop reads from a recording's files to know what it kept: a track is lost only when its file holds
// nothing (or its recorder left none); a file that cannot be read at that moment keeps its claim, which every
// reader checks against the file again.
#include "capture/KeptTracks.h"

#include "support/PackageFixture.h"
#include "support/RecorderFiles.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>

namespace tavix {
namespace {

namespace fs = std::filesystem;
using testing::RecorderTracks;

void writePackageFiles(const fs::path& package) {
    fs::create_directories(package);
    RecorderTracks screen;
    screen.pictureSeconds = 1;
    screen.soundSeconds = 1;
    testing::writeRecorderFile(package / "screen.mov", media::Container::mov, screen);
    RecorderTracks mic;
    mic.soundSeconds = 1;
    mic.channels = 1;
    testing::writeRecorderFile(package / "mic.m4a", media::Container::m4a, mic);
    RecorderTracks camera;
    camera.pictureSeconds = 1;
    testing::writeRecorderFile(package / "camera.mov", media::Container::mov, camera);
}

// As a writer of a movie in one piece leaves it when it fails before its header (written after the data): a type
// box, the data and nothing more.
void dataWithoutHeader(const fs::path& file) {
    std::string bytes(
        "\0\0\0\x14"
        "ftypqt  \0\0\0\0qt  "
        "\0\0\0\x08wide"
        "\0\0\x10\x08mdat",
        36);
    bytes.append(4096, '\x5a');
    testing::writeFile(file, bytes);
}

// A file that cannot be read now: a FIFO in its place.
void unreadable(const fs::path& file) {
    fs::remove(file);
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
}

TEST(KeptTracksTest, ATrackIsLostOnlyWhenItsFileWasReadAndHoldsNothing) {
    struct Case {
        const char* what;
        std::function<void(const fs::path& package)> change;
        KeptTracks kept;
    };
    const Case cases[] = {
        {"every file whole", {}, {true, true, true, true}},
        {"mic.m4a cut back to its type box",
         [](const fs::path& p) { testing::cutAfterTypeBox(p / "mic.m4a"); },
         {true, true, false, true}},
        {"mic.m4a empty", [](const fs::path& p) { fs::resize_file(p / "mic.m4a", 0); }, {true, true, false, true}},
        {"mic.m4a not there", [](const fs::path& p) { fs::remove(p / "mic.m4a"); }, {true, true, false, true}},
        {"mic.m4a cannot be read", [](const fs::path& p) { unreadable(p / "mic.m4a"); }, {true, true, true, true}},
        {"camera.mov torn in its first fragment",
         [](const fs::path& p) { testing::cutInsideFirstFragment(p / "camera.mov", 40); },
         {true, true, true, false}},
        {"camera.mov with its data but without its header",
         [](const fs::path& p) { dataWithoutHeader(p / "camera.mov"); },
         {true, true, true, false}},
        {"camera.mov cannot be read",
         [](const fs::path& p) { unreadable(p / "camera.mov"); },
         {true, true, true, true}},
        {"screen.mov cut back to its type box",
         [](const fs::path& p) { testing::cutAfterTypeBox(p / "screen.mov"); },
         {false, false, true, true}},
        {"screen.mov cannot be read",
         [](const fs::path& p) { unreadable(p / "screen.mov"); },
         {true, true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::ScratchFolder scratch;
        const fs::path package = scratch / "20260101-120000.recording";
        ASSERT_NO_FATAL_FAILURE(writePackageFiles(package));
        if (c.change) {
            ASSERT_NO_FATAL_FAILURE(c.change(package));
        }
        const KeptTracks kept = readKeptTracks(package);
        EXPECT_EQ(kept.picture, c.kept.picture);
        EXPECT_EQ(kept.systemAudio, c.kept.systemAudio);
        EXPECT_EQ(kept.microphone, c.kept.microphone);
        EXPECT_EQ(kept.camera, c.kept.camera);
    }
}

}  // namespace
}  // namespace tavix
