/*
 * Loads recording packages written into scratch folders through `RecordingProject::load`. Bad
 * event lines are skipped, counted and logged to stderr. Events are stably sorted by time, and
 * some kinds are copied into their own lists. Long files are read across chunks. Loading is
 * refused for missing, non-regular, oversized, locked or too-large-for-memory inputs, each with
 * its message. `listRecordings` orders packages by name, and the side media URLs depend on the
 * files present at call time.
 */
#include "model/EventTimeSort.h"
#include "model/RecordedEventJson.h"
#include "model/RecordingProject.h"
#include "base/files/ChunkedFileReader.h"
#include "base/files/FolderLock.h"
#include "support/PackageFixture.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavix {
namespace {

using Kind = RecordedEvent::Kind;
using testing::ScratchFolder;
using testing::writeFile;
using testing::writePackage;

// Width, height and duration here reappear in the load log as "320x180 dur=4.50s".
constexpr const char* kMeta = R"({"captureWidth":320,"captureHeight":180,"duration":4.5})";

// One events file, how many events it must yield, and how many bad lines the log must report.
struct LoaderCase {
    const char* name;
    std::string events;
    size_t expectedEvents;
    int badLines;
};

// 200 pointer positions far off the captured area, as a damaged file may hold them, and one sound click.
std::string movesOffTheArea() {
    // Times are written by `std::to_string`: 0.000000, 0.010000 and so on. All 200 moves are
    // counted as bad lines, and only the click is kept.
    std::string lines;
    for (int i = 0; i < 200; ++i)
        lines += "{\"t\":" + std::to_string(i * 0.01) + ",\"type\":\"move\",\"x\":4e38,\"y\":0.5}\n";
    return lines + "{\"t\":1,\"type\":\"click\",\"x\":0.5,\"y\":0.5,\"button\":\"left\",\"clickCount\":1}\n";
}

// A cut-off final line, invalid UTF-8, stray bytes, a string time and an unknown kind each count
// as one bad line. Blank lines are neither events nor bad lines. A last line with no line feed is
// still decoded.
TEST(RecordingProjectLoadTest, BadLinesAreSkippedCountedAndLogged) {
    const std::array<LoaderCase, 7> cases{{
        {"cut-off tail", "{\"t\":1,\"type\":\"move\",\"x\":0.1,\"y\":0.2}\n{\"t\":2,\"type\":\"click\",\"x\":0.5\n", 1,
         1},
        {"invalid UTF-8 line",
         "{\"t\":1,\"type\":\"move\"}\n{\"t\":2,\"type\":\"key\",\"app\":\"\xc3\x28\"}\n{\"t\":3,\"type\":\"up\"}\n", 2,
         1},
        {"stray bytes line", "\xff\xfe\n{\"t\":1,\"type\":\"move\"}\n", 1, 1},
        {"wrong type and unknown kind", "{\"t\":\"1\",\"type\":\"move\"}\n{\"t\":1,\"type\":\"drag\"}\n", 0, 2},
        {"only blank lines", "\n\n\n", 0, 0},
        {"pointer off the captured area", movesOffTheArea(), 1, 200},
        {"last line without line feed", "{\"t\":1,\"type\":\"move\"}\n\n{\"t\":2,\"type\":\"gap\",\"reason\":\"r\"}", 2,
         0},
    }};
    for (const auto& c : cases) {
        ScratchFolder scratch;
        const auto package = writePackage(scratch.path(), "20240101-000000.recording", kMeta, c.events);
        ::testing::internal::CaptureStderr();
        const auto project = RecordingProject::load(package);
        const std::string log = ::testing::internal::GetCapturedStderr();
        ASSERT_TRUE(project) << c.name << ": " << project.error().description;
        EXPECT_EQ(project->events.size(), c.expectedEvents) << c.name;
        // The bad-line message carries the count. When the count is zero, no such message may
        // appear at all.
        const std::string badLog = "events.jsonl 有 " + std::to_string(c.badLines) + " 行无法解析";
        if (c.badLines > 0)
            EXPECT_NE(log.find(badLog), std::string::npos) << c.name << "\n" << log;
        else
            EXPECT_EQ(log.find("无法解析"), std::string::npos) << c.name << "\n" << log;
        // The load summary is expected in every case, whatever the number of bad lines.
        EXPECT_NE(log.find("loaded 20240101-000000.recording 320x180 dur=4.50s"), std::string::npos) << log;
    }
}

// With file positions in brackets, the sorted times are 0(10), 0.5(4), 1(1), 1(9), 2(3), 2(6),
// 3(0), 3(2), 3(5), 4(7), 4(8). Equal times keep file order, which gives the expected "10 4 1 9 3
// 6 0 2 5 7 8".
TEST(RecordingProjectLoadTest, EventsAreSortedStablyAndSplitByKind) {
    ScratchFolder scratch;
    std::string lines;
    const std::array<std::pair<double, Kind>, 11> written{{{3, Kind::move},
                                                           {1, Kind::click},
                                                           {3, Kind::key},
                                                           {2, Kind::up},
                                                           {0.5, Kind::scroll},
                                                           {3, Kind::appChange},
                                                           {2, Kind::gap},
                                                           {4, Kind::zoomIn},
                                                           {4, Kind::zoomOut},
                                                           {1, Kind::move},
                                                           {0, Kind::move}}};
    for (size_t i = 0; i < written.size(); ++i) {
        RecordedEvent e;
        e.t = written[i].first;
        e.type = written[i].second;
        e.app = std::to_string(i);  // file position, to see the order of equal times
        lines += encodeEventLine(e);
    }
    // A fixed creation date: without one each load stamps its own "now", and two loads may straddle a second.
    const auto project = RecordingProject::load(
        writePackage(scratch.path(), "p.recording", R"({"createdAt":"2024-05-01T09:30:00Z"})", lines));
    ASSERT_TRUE(project);

    std::string order;
    for (const auto& e : project->events) order += *e.app + " ";
    EXPECT_EQ(order, "10 4 1 9 3 6 0 2 5 7 8 ");
    std::string moves;  // in events only: a copy of nine in ten events would double the memory
    for (const auto& e : project->events)
        if (e.type == Kind::move) moves += *e.app + " ";
    // The moves at times 0, 1 and 3 are positions 10, 9 and 0.
    EXPECT_EQ(moves, "10 9 0 ");
    EXPECT_EQ(project->clicks.size(), 1u);
    EXPECT_EQ(project->keys.size(), 1u);
    EXPECT_EQ(project->appChanges.size(), 1u);
    EXPECT_EQ(project->gaps.size(), 1u);
    EXPECT_EQ(project->events.size(), 11u) << "up, scroll, zoomIn and zoomOut stay in events only";
    // A second load of the same URL must give equal metadata. This holds only because the fixed
    // creation date above is given.
    EXPECT_EQ(project->meta, RecordingProject::load(project->url)->meta);
    EXPECT_EQ(project->url, scratch.path() / "p.recording");
}

// `sortEventsByTime` must match `std::stable_sort` exactly. The fixed seed 3 makes all 200 rounds
// repeatable. `clickCount` holds each event's original index, so any reordering of equal times
// makes the vectors unequal.
TEST(RecordingProjectLoadTest, TimeSortEqualsAStableSortOnShuffledRuns) {
    std::mt19937 random(3);
    for (int round = 0; round < 200; ++round) {
        std::vector<RecordedEvent> events(random() % 300);
        for (size_t i = 0; i < events.size(); ++i) {
            // Mostly ascending with back steps and many equal times, like a recorder's batches.
            events[i].t = double(i / 3) - double(random() % 4 == 0 ? random() % 20 : 0);
            events[i].clickCount = int64_t(i);
        }
        auto expected = events;
        std::stable_sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) { return a.t < b.t; });
        sortEventsByTime(events);
        EXPECT_EQ(events, expected) << "round " << round;
    }
}

// At 25000 lines the file spans several read chunks. Every 100th event is a click, which gives 250
// clicks. Exact equality with `expected` means encoding and decoding lose nothing, down to the
// doubles in x and y.
TEST(RecordingProjectLoadTest, LongFileDecodesEveryLineAcrossReadChunks) {
    ScratchFolder scratch;
    std::string lines;
    std::vector<RecordedEvent> expected;
    for (int i = 0; i < 25000; ++i) {
        RecordedEvent e;
        e.t = i / 120.0;
        e.type = i % 100 == 0 ? Kind::click : Kind::move;
        e.x = (i % 1000) / 999.0;
        e.y = 1.0 / (i + 3);
        if (e.type == Kind::click) e.app = "终端";
        lines += encodeEventLine(e);
        expected.push_back(e);
    }
    const auto project = RecordingProject::load(writePackage(scratch.path(), "p.recording", kMeta, lines));
    ASSERT_TRUE(project);
    EXPECT_EQ(project->events, expected);
    EXPECT_EQ(project->clicks.size(), 250u);
}

// Four failures are checked: events file removed, empty meta, meta with a wrong type, and meta
// that is not JSON. Each must give a non-empty description, and two descriptions must name the
// file at fault.
TEST(RecordingProjectLoadTest, PackageWithoutReadableFilesFailsToLoad) {
    ScratchFolder scratch;
    const auto noEvents = writePackage(scratch.path(), "a.recording", kMeta, "");
    std::filesystem::remove(noEvents / "events.jsonl");
    const auto noMeta = writePackage(scratch.path(), "b.recording", "", "");
    const auto badMeta = writePackage(scratch.path(), "c.recording", "{\"fps\":\"60\"}", "");
    const auto notJson = writePackage(scratch.path(), "d.recording", "not json", "");
    for (const auto& package : {noEvents, noMeta, badMeta, notJson}) {
        const auto project = RecordingProject::load(package);
        ASSERT_FALSE(project) << package;
        EXPECT_FALSE(project.error().description.empty());
    }
    EXPECT_NE(RecordingProject::load(noEvents).error().description.find("events.jsonl"), std::string::npos);
    EXPECT_NE(RecordingProject::load(notJson).error().description.find("meta.json"), std::string::npos);
}

// Opening a FIFO would block until a writer came. These cases therefore hang instead of failing if
// load opens a file before checking that it is regular. A link to a device counts as not regular.
// The 2 MB meta (2 << 20 = 2,097,152 spaces) is refused when opened.
TEST(RecordingProjectLoadTest, RecordingOrDamagedPackagesAreRefusedWithoutWaitingOnAnyFile) {
    struct RefusedCase {
        const char* name;
        std::function<void(const std::filesystem::path& package)> damage;
        std::string message;
    };
    // Builds a damage step that replaces the named file with a FIFO. The step fails the case if
    // `mkfifo` does not succeed.
    const auto fifo = [](const char* file) {
        return [file](const std::filesystem::path& package) {
            std::filesystem::remove(package / file);
            ASSERT_EQ(::mkfifo((package / file).c_str(), 0600), 0);
        };
    };
    const std::vector<RefusedCase> cases{
        {"events.jsonl a FIFO", fifo("events.jsonl"), "录制包已损坏：events.jsonl 不是普通文件"},
        {"meta.json a FIFO", fifo("meta.json"), "录制包已损坏：meta.json 不是普通文件"},
        {"screen.mov a FIFO", fifo("screen.mov"), "录制包已损坏：screen.mov 不是普通文件"},
        {"camera.mov a FIFO", fifo("camera.mov"), "录制包已损坏：camera.mov 不是普通文件"},
        {"edit.json a folder", [](const auto& p) { std::filesystem::create_directory(p / "edit.json"); },
         "录制包已损坏：edit.json 不是普通文件"},
        {"mic.m4a a device", [](const auto& p) { std::filesystem::create_symlink("/dev/zero", p / "mic.m4a"); },
         "录制包已损坏：mic.m4a 不是普通文件"},
        {"meta.json of 2 MB", [](const auto& p) { writeFile(p / "meta.json", "{}" + std::string(2 << 20, ' ')); },
         "未能打开文件“meta.json”："},
        // Told in the user's words, the technical reason logged.
        {"events.jsonl missing", [](const auto& p) { std::filesystem::remove(p / "events.jsonl"); },
         "未能打开文件“events.jsonl”：录制包里没有这个文件"},
        {"events.jsonl a link to itself",
         [](const auto& p) {
             std::filesystem::remove(p / "events.jsonl");
             std::filesystem::create_symlink("events.jsonl", p / "events.jsonl");
         },
         "未能打开文件“events.jsonl”：文件读不出来"},
    };
    for (const RefusedCase& c : cases) {
        ScratchFolder scratch;
        const auto package = writePackage(scratch.path(), "20240101-000000.recording", kMeta, "");
        c.damage(package);
        const auto project = RecordingProject::load(package);
        ASSERT_FALSE(project) << c.name;
        // Only the prefix is compared, since the text after it can hold technical detail.
        EXPECT_TRUE(project.error().description.starts_with(c.message))
            << c.name << ": " << project.error().description;
    }

    // While a recording holds the package it is refused, whatever its files say; once let go it loads.
    ScratchFolder scratch;
    const auto package = writePackage(scratch.path(), "20240101-000000.recording", kMeta, "");
    {
        // The lock is held only inside this block. Once the block ends it is released, and the
        // load after the block must then succeed.
        auto recording = files::FolderLock::acquire(package);
        ASSERT_TRUE(recording) << recording.error();
        const auto refused = RecordingProject::load(package);
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error().description, "这段录制还在录，录完才能打开或导出：20240101-000000.recording");
    }
    EXPECT_TRUE(RecordingProject::load(package));
}

TEST(RecordingProjectLoadTest, LinesLongerThanAReadChunkAreBadLinesNeverHeld) {
    // A crash can leave a stretch of zeros (or a file can be anything): one "line" of megabytes.
    ScratchFolder scratch;
    const size_t chunk = files::ChunkedFileReader::kDefaultChunkBytes;
    // The file holds a click line, then a line of 3 × chunk + 7 zero bytes, then a move line whose
    // `app` alone is a chunk long, then an up line, then 2 × chunk bytes of 'z' with no line feed.
    // Only the click and the up line fit in a chunk and are kept.
    const std::string events = "{\"t\":1,\"type\":\"click\",\"x\":0.5,\"y\":0.5}\n" + std::string(3 * chunk + 7, '\0') +
                               "\n{\"t\":2,\"type\":\"move\",\"app\":\"" + std::string(chunk, 'a') + "\"}\n" +
                               "{\"t\":3,\"type\":\"up\"}\n" + std::string(2 * chunk, 'z');
    const auto project = RecordingProject::load(writePackage(scratch.path(), "p.recording", kMeta, events));
    ASSERT_TRUE(project) << project.error().description;
    ASSERT_EQ(project->events.size(), 2u);
    EXPECT_EQ(project->events[0].type, Kind::click);
    EXPECT_EQ(project->events[1].type, Kind::up);
}

// In a child process (gtest's death-test machinery) whose address space is capped a little above what it
// uses: events that do not fit are a refusal with its message, not an abort.
TEST(RecordingProjectLoadTest, EventsThatDoNotFitInMemoryAreRefusedNotAborted) {
    // The "threadsafe" style re-runs the test binary in the child instead of forking the current
    // process as it is.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ScratchFolder scratch;
    std::string lines;
    // Two million move lines, written once into the package before the child starts.
    for (int i = 0; i < 2'000'000; ++i) lines += "{\"t\":" + std::to_string(i) + ",\"type\":\"move\"}\n";
    const auto package = writePackage(scratch.path(), "p.recording", kMeta, lines);
    // Empties the text in the parent before the death test runs.
    lines = {};
    const auto loadUnderALimit = [&] {
        // The first field of `/proc/self/statm` is the total program size in pages. If the file is
        // unreadable or unparsable, the size stays 0.
        long pages = 0;  // the child's current size, from /proc
        if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
            std::fclose(statm);
        }
        // The limit is the current size plus 256 MiB (268,435,456 bytes). That is less than the
        // roughly 430 MB the events need, so allocation must fail partway through the load.
        const rlim_t limit = rlim_t(pages) * rlim_t(::sysconf(_SC_PAGESIZE)) + (rlim_t(256) << 20);
        const rlimit capped{limit, limit};
        ::setrlimit(RLIMIT_AS, &capped);  // 2 million events take some 430 MB
        const auto project = RecordingProject::load(package);
        std::fprintf(stderr, "%s\n", project ? "loaded" : project.error().description.c_str());
        // `_Exit` ends the child without running destructors or exit handlers. Code 3 marks a
        // refusal and 0 a load; `EXPECT_EXIT` also matches the refusal message, with the dot
        // escaped for the regex.
        std::_Exit(project ? 0 : 3);
    };
    EXPECT_EXIT(loadUnderALimit(), ::testing::ExitedWithCode(3),
                "内存不够，载入不了这段录制的事件记录 events\\.jsonl（");
}

// A "{}" meta loads as a default-constructed meta, except for `createdAt`. That field is stamped
// at load time, so it is copied from the result before comparing.
TEST(RecordingProjectLoadTest, EmptyMetaObjectLoadsWithDefaults) {
    ScratchFolder scratch;
    const auto project = RecordingProject::load(writePackage(scratch.path(), "p.recording", "{}", ""));
    ASSERT_TRUE(project);
    RecordingMeta expected;
    expected.createdAt = project->meta.createdAt;
    EXPECT_EQ(project->meta, expected);
    EXPECT_TRUE(project->events.empty());
}

// Listing sorts names newest first, skips dot-prefixed names and names without the `.recording`
// suffix, and includes a plain file that has the suffix. A folder that does not exist gives an
// empty list rather than an error.
TEST(RecordingProjectLoadTest, ListRecordingsNewestNameFirstSkippingOthers) {
    ScratchFolder scratch;
    writePackage(scratch.path(), "20240115-100000.recording", kMeta, "");
    writePackage(scratch.path(), "20240310-090000.recording", kMeta, "");
    writePackage(scratch.path(), ".20250101-000000.recording", kMeta, "");
    writeFile(scratch.path() / "notes.txt", "x");
    writeFile(scratch.path() / "20240201-000000.recording", "a plain file is listed too");
    const auto listed = RecordingProject::listRecordings(scratch.path());
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[0].filename(), "20240310-090000.recording");
    EXPECT_EQ(listed[1].filename(), "20240201-000000.recording");
    EXPECT_EQ(listed[2].filename(), "20240115-100000.recording");
    EXPECT_TRUE(RecordingProject::listRecordings(scratch.path() / "missing").empty());
}

// The URLs are looked up on each call from the files present, not from the meta flags. `hasCamera`
// is true here yet gives no URL. After the files are written, the same loaded project reports both
// without a reload.
TEST(RecordingProjectLoadTest, SideMediaUrlsFollowTheFilesNotTheFlags) {
    ScratchFolder scratch;
    const auto package = writePackage(scratch.path(), "p.recording", R"({"hasCamera":true,"hasMicrophone":false})", "");
    auto project = RecordingProject::load(package);
    ASSERT_TRUE(project);
    EXPECT_FALSE(project->cameraURL());
    EXPECT_FALSE(project->micURL());
    writeFile(package / "camera.mov", "");
    writeFile(package / "mic.m4a", "");
    EXPECT_EQ(project->cameraURL(), package / "camera.mov");
    EXPECT_EQ(project->micURL(), package / "mic.m4a");
}

}  // namespace
}  // namespace tavix
