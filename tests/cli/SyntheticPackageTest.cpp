/*
 * Tests makeSyntheticPackage, which writes a package folder into TMPDIR with meta.json, one
 * events.jsonl line per event and an empty screen.mov, all of which RecordingProject::load reads
 * back. The folder name carries the event count and the duration in truncated milliseconds. A
 * second call with the same name replaces the folder, and removeSyntheticPackage deletes it.
 */
#include "cli/SyntheticPackage.h"

#include "support/ScratchFolder.h"
#include "model/RecordingProject.h"
#include "base/files/AtomicWrite.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <set>

namespace tavix::cli {
namespace {

namespace fs = std::filesystem;
using Kind = RecordedEvent::Kind;

// Collects the keys of a JSON object so that the exact set of fields can be compared.
std::set<std::string> keysOf(const nlohmann::json& object) {
    std::set<std::string> keys;
    for (const auto& [key, value] : object.items()) keys.insert(key);
    return keys;
}

TEST(SyntheticPackageTest, WritesMetaEventsAndAnEmptyScreenThatLoadBack) {
    tavix::testing::ScratchFolder temporary(tavix::testing::ScratchFolder::Tmpdir::pointTmpdirHere);
    // Two events and 12 seconds give the name tavix-test-2-12000.
    const auto folder = makeSyntheticPackage({{2.0, Kind::zoomIn, 0.3, 0.3}, {6.0, Kind::zoomOut, 0.3, 0.3}}, 12.0);
    ASSERT_TRUE(folder);
    EXPECT_EQ(*folder, temporary.path() / "tavix-test-2-12000.recording");

    std::set<std::string> files;
    for (const auto& entry : fs::directory_iterator(*folder)) files.insert(entry.path().filename().string());
    EXPECT_EQ(files, (std::set<std::string>{"events.jsonl", "meta.json", "screen.mov"}));
    EXPECT_EQ(fs::file_size(*folder / "screen.mov"), 0u);

    const auto meta = nlohmann::json::parse(*files::readWholeFile(*folder / "meta.json"));
    // Timing and interruption fields are left out of the meta entirely, not written with empty
    // values.
    for (const char* absent :
         {"firstFramePTS", "interruptReason", "cameraFirstFramePTS", "cameraFirstLitPTS", "micFirstSamplePTS"})
        EXPECT_FALSE(meta.contains(absent)) << absent;
    EXPECT_TRUE(meta["createdAt"].is_string());

    std::ifstream events(*folder / "events.jsonl");
    std::string line;
    int lines = 0;
    while (std::getline(events, line)) {
        ++lines;
        // Every event line holds exactly the time, the type and the two coordinates.
        EXPECT_EQ(keysOf(nlohmann::json::parse(line)), (std::set<std::string>{"t", "type", "x", "y"})) << line;
    }
    EXPECT_EQ(lines, 2);

    // Loading proves the written files form a valid project, with the fixed capture values
    // 1920×1080, 60 fps and scale 2.
    const auto project = RecordingProject::load(*folder);
    ASSERT_TRUE(project) << project.error().description;
    ASSERT_EQ(project->events.size(), 2u);
    EXPECT_EQ(project->events[0].type, Kind::zoomIn);
    EXPECT_EQ(project->events[1].t, 6.0);
    EXPECT_EQ(project->meta.duration, 12.0);
    EXPECT_EQ(project->meta.captureWidth, 1920);
    EXPECT_EQ(project->meta.captureHeight, 1080);
    EXPECT_EQ(project->meta.fps, 60);
    EXPECT_EQ(project->meta.scaleFactor, 2.0);
}

TEST(SyntheticPackageTest, NamesTruncateMillisecondsAndASecondCallReplacesThePackage) {
    // 2.9999 seconds becomes 2999 milliseconds: the fraction is cut off, not rounded.
    EXPECT_EQ(syntheticPackageName(0, 2.9999), "tavix-test-0-2999.recording");
    EXPECT_EQ(syntheticPackageName(1, 3.0), "tavix-test-1-3000.recording");

    tavix::testing::ScratchFolder temporary(tavix::testing::ScratchFolder::Tmpdir::pointTmpdirHere);
    const auto first = makeSyntheticPackage({}, 3.0);
    ASSERT_TRUE(first);
    EXPECT_EQ(fs::file_size(*first / "events.jsonl"), 0u);
    // A stray file put into the first package shows whether the second call starts from an empty
    // folder.
    std::ofstream(*first / "edit.json") << "{}";
    const auto second = makeSyntheticPackage({}, 3.0);
    ASSERT_EQ(second, first);
    // The second call gives the same path and drops the stray file, so the old folder was replaced
    // rather than written over.
    EXPECT_FALSE(fs::exists(*second / "edit.json"));

    removeSyntheticPackage(*second);
    EXPECT_FALSE(fs::exists(*second));
    removeSyntheticPackage(*second);  // a missing folder is no error

    // An infinite duration gives no package.
    EXPECT_EQ(makeSyntheticPackage({}, std::numeric_limits<double>::infinity()), std::nullopt);
}

}  // namespace
}  // namespace tavix::cli
