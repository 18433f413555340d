/*
 * Tests RecordingLibrary, which lists the package folders under a root and summarises each from
 * its meta.json plus a count of click and zoom-mark lines in events.jsonl. It reports changes
 * through Qt signals. The listing comes first; counts are read afterwards and merged into existing
 * rows, and unchanged packages are served from a cache. The line counter, duration text, root
 * storage and choice, default-root selection, new package names, symbolic links and moving to
 * trash are also covered.
 */
#include "base/files/ChunkedFileReader.h"
#include "base/files/FolderLock.h"
#include "base/text/TextFormat.h"
#include "model/library/LibraryRoot.h"
#include "model/library/MarkedLineCounter.h"
#include "model/library/PackageTrash.h"
#include "model/library/RecordingLibrary.h"
#include "support/LibraryDetails.h"
#include "support/PackageFixture.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <ctime>
#include <limits>
#include <numeric>
#include <random>
#include <sys/stat.h>

namespace tavix {
namespace {

using testing::refreshFully;
using testing::ScratchFolder;
using testing::writeFile;
using testing::writePackage;

// Builds meta.json text with the given creation time and fixed capture fields, including a
// cameraMode text that the library reads as perspective. extra is spliced in right before the
// closing brace without a comma, so a non-empty extra must start with one.
std::string metaCreatedAt(const char* date, const char* extra = "") {
    return std::string(R"({"createdAt":")") + date + R"(","captureWidth":1920,"captureHeight":1080,"fps":30,)" +
           R"("duration":12.5,"hasMicrophone":true,"interrupted":true,"cameraMode":"3D 透视")" + extra + "}";
}

// A library whose settings live in the scratch folder, rooted at scratch/root.
struct LibraryFixture {
    // scratch is declared first because root and library are initialised from its path, and
    // members are constructed in declaration order.
    ScratchFolder scratch;
    std::filesystem::path root = scratch.path() / "root";
    RecordingLibrary library{
        std::make_unique<settings::SettingsStore>(QString::fromStdString((scratch.path() / "settings.ini").string()))};
    // Each counter tallies one signal; detailRows keeps every batch of changed rows so tests can
    // check batching and coverage.
    int rootChanges = 0, itemChanges = 0, totalChanges = 0;
    std::vector<QList<int>> detailRows;  // the rows of each itemDetailsChanged

    // Signals are connected before setRoot, so the rootChanged from the initial setRoot is
    // counted: one at start.
    LibraryFixture() {
        std::filesystem::create_directories(root);
        QObject::connect(&library, &RecordingLibrary::rootChanged, [this] { ++rootChanges; });
        QObject::connect(&library, &RecordingLibrary::itemsChanged, [this] { ++itemChanges; });
        QObject::connect(&library, &RecordingLibrary::itemDetailsChanged,
                         [this](const QList<int>& rows) { detailRows.push_back(rows); });
        QObject::connect(&library, &RecordingLibrary::totalBytesChanged, [this] { ++totalChanges; });
        library.setRoot(root);
    }
    // Opens a separate store on the same file the library was given, to read what the library
    // stored.
    settings::SettingsStore settings() const {
        return settings::SettingsStore(QString::fromStdString((scratch.path() / "settings.ini").string()));
    }
};

struct DurationCase {
    double seconds;
    const char* text;
};

// 59.96 rounds to "60.0s" but stays in seconds, exactly 60 switches to minutes, and 3600 shows
// "60:00" with no hours field. A negative value keeps its sign, and NaN or a value too large to
// show gives "--:--".
TEST(RecordingLibraryTest, DurationTextLikeTheCard) {
    const std::array<DurationCase, 9> cases{{
        {59.96, "60.0s"},
        {60, "1:00"},
        {125.4, "2:05"},
        {0, "0.0s"},
        {3.04, "3.0s"},
        {3600, "60:00"},
        {-2.5, "-2.5s"},
        {std::numeric_limits<double>::quiet_NaN(), "--:--"},
        {1e300, "--:--"},
    }};
    for (auto [seconds, text] : cases) EXPECT_EQ(RecordingLibrary::durationText(seconds), text) << seconds;
}

struct CountCase {
    const char* lines;
    MarkedLineCounts expected;
};

// A line counts as a click if it holds the quoted word click anywhere, even as an app value;
// otherwise it counts as a mark if it holds quoted zoomIn or zoomOut. Click wins when both appear.
// An unquoted or cut word counts nothing, a last line without a feed still counts, and blank lines
// and invalid bytes do not disturb the count. The ninth case has three lines: two with click and
// one with only marks, giving {2, 1}.
TEST(RecordingLibraryTest, LinesCountByQuotedWordsOnly) {
    const std::array<CountCase, 10> cases{{
        {R"({"t":1,"type":"click","x":0.5,"clickCount":1})", {1, 0}},
        {R"({"t":1,"type":"zoomIn","app":"click"})", {1, 0}},
        {R"({"t":1,"type":"key","combo":"⌘C","app":"click"})", {1, 0}},
        {R"({"t":1,"type":"up","clickCount":1})", {0, 0}},
        {R"({"t":1,"type":"zoomOut"})", {0, 1}},
        {"{\"t\":1,\"type\":\"zoomIn\",\"app\":\"zoomOut\"}\n{\"t\":2,\"type\":\"zoomIn\"", {0, 2}},
        {R"({"t":1,"type":"zoomI)", {0, 0}},
        {"{\"t\":1,\"type\":\"click\",\"app\":\"\xff\xfe\"}\n\n\n{\"t\":2,\"type\":\"click\"}\n", {2, 0}},
        {"\"click\"\"click\"\n\"zoomIn\"\"click\"\n\"zoomOut\"\"zoomIn\"", {2, 1}},
        {"", {0, 0}},
    }};
    for (const auto& [lines, expected] : cases) EXPECT_EQ(countMarkedLinesIn(lines), expected) << lines;
}

// The counting rule written the plain way: split at line feeds, look for the quoted words.
MarkedLineCounts countLineByLine(const std::string& text) {
    MarkedLineCounts counts;
    size_t start = 0;
    // Using <= makes text ending in a feed produce a final empty line, and makes empty text one
    // empty line; both count nothing.
    while (start <= text.size()) {
        size_t feed = text.find('\n', start);
        if (feed == std::string::npos) feed = text.size();
        const std::string_view line(text.data() + start, feed - start);
        if (line.find("\"click\"") != std::string_view::npos)
            ++counts.clicks;
        else if (line.find("\"zoomIn\"") != std::string_view::npos ||
                 line.find("\"zoomOut\"") != std::string_view::npos)
            ++counts.marks;
        // After the last line, feed equals size, so start becomes size + 1 and the loop ends.
        start = feed + 1;
    }
    return counts;
}

// Random joins of whole words, bare quotes, feeds and word fragments let quoted words form across
// piece edges or be split by feeds. The fixed seed repeats the same 3000 texts each run.
TEST(RecordingLibraryTest, CountsAgreeWithPlainLineByLineCounting) {
    std::mt19937 random(42);
    const std::array<std::string_view, 9> pieces{
        {"\"click\"", "\"zoomIn\"", "\"zoomOut\"", "\"", "\n", "click", "c", "z", "\"zoom"}};
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        const int length = int(random() % 12);
        for (int i = 0; i < length; ++i) text += pieces[random() % pieces.size()];
        EXPECT_EQ(countMarkedLinesIn(text), countLineByLine(text)) << text;
    }
}

// Enough lines that the file is read in several chunks, with a click every 7th line, a zoomOut on
// other 11th lines, and a final zoomIn line left unterminated.
TEST(RecordingLibraryTest, FileCountsMatchTextCountsAcrossReadChunks) {
    ScratchFolder scratch;
    std::string text;
    for (int i = 0; i < 60000; ++i)
        text += i % 7 == 0    ? "{\"t\":1,\"type\":\"click\"}\n"
                : i % 11 == 0 ? "{\"t\":1,\"type\":\"zoomOut\"}\n"
                              : "{\"t\":1.2345678,\"type\":\"move\",\"x\":0.25,\"y\":0.5}\n";
    text += "{\"t\":9,\"type\":\"zoomIn\"";
    writeFile(scratch.path() / "events.jsonl", text);
    EXPECT_EQ(countMarkedLines(scratch.path() / "events.jsonl"), countMarkedLinesIn(text));
    // A missing file gives an empty result rather than zero counts.
    EXPECT_FALSE(countMarkedLines(scratch.path() / "missing.jsonl"));
}

TEST(RecordingLibraryTest, LinesLongerThanAReadChunkCountOnceWithoutBeingHeld) {
    // The reader hands a long first line out in pieces of a chunk: the quoted words sit across those
    // seams and elsewhere. Then a stretch of zeros (one endless line) and short lines.
    const size_t chunk = files::ChunkedFileReader::kDefaultChunkBytes;
    ScratchFolder scratch;
    // The word is placed at the very start, straddling the first chunk end (starting 4 bytes or 1
    // byte before it), and straddling the second chunk end.
    for (const size_t at : {size_t(0), chunk - 4, chunk - 1, 2 * chunk - 5}) {
        for (std::string_view word : {"\"click\"", "\"zoomOut\""}) {
            std::string text(2 * chunk + 16, 'x');
            text.replace(at, word.size(), word);
            // After the long line come a chunk-plus of zero bytes with no feed, a normal click
            // line and an unterminated zoomIn line; the plain counter gives the expected totals.
            text += "\n" + std::string(chunk + 5, '\0') + "\n{\"t\":1,\"type\":\"click\"}\n\"zoomIn\"";
            writeFile(scratch.path() / "events.jsonl", text);
            EXPECT_EQ(countMarkedLines(scratch.path() / "events.jsonl"), countLineByLine(text)) << at << " " << word;
        }
    }
}

// Only non-hidden folders ending in ".recording" whose meta.json decodes are listed, newest
// createdAt first.
TEST(RecordingLibraryTest, RefreshListsPackagesNewestFirstWithSummaries) {
    LibraryFixture f;
    // One click line, one zoomIn line, and a line cut off inside its kind. The cut word is not
    // quoted, so it counts nothing, leaving one click and one mark.
    const std::string clicks = "{\"t\":1,\"type\":\"click\"}\n{\"t\":2,\"type\":\"zoomIn\"}\n{\"t\":3,\"type\":\"cl";
    const auto january =
        writePackage(f.root, "20240115-100000.recording", metaCreatedAt("2024-01-15T10:00:00Z"), clicks);
    const auto march = writePackage(f.root, "20240310-090000.recording", metaCreatedAt("2024-03-10T09:00:00Z"), "");
    // A listed package without events.jsonl still appears, with zero counts.
    std::filesystem::remove(march / "events.jsonl");
    writePackage(f.root, "20240401-000000.recording", "", "");                 // no meta.json
    writePackage(f.root, "20240402-000000.recording", "{\"fps\":\"x\"}", "");  // meta.json does not decode
    writePackage(f.root, ".20240403-000000.recording", metaCreatedAt("2024-04-03T00:00:00Z"), "");  // hidden
    writePackage(f.root, "20240404-000000.other", metaCreatedAt("2024-04-04T00:00:00Z"), "");
    // A hidden file inside a package still counts toward that package's bytes, even though hidden
    // packages are not listed.
    writeFile(march / ".hidden-notes", std::string(10000, 'x'));

    ASSERT_TRUE(refreshFully(f.library));
    const auto& items = f.library.items();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].url.filename(), march.filename());
    EXPECT_EQ(items[1].url.filename(), january.filename());
    EXPECT_EQ(items[0].clickCount, 0);
    EXPECT_EQ(items[0].markCount, 0);
    EXPECT_EQ(items[1].clickCount, 1);
    EXPECT_EQ(items[1].markCount, 1);
    EXPECT_EQ(items[1].duration, 12.5);
    EXPECT_EQ(items[1].pixelSize, (Size{1920, 1080}));
    EXPECT_EQ(items[1].fps, 30);
    EXPECT_EQ(items[1].cameraMode, CameraMode::perspective);
    EXPECT_TRUE(items[1].interrupted);
    EXPECT_TRUE(items[1].hasMic);
    EXPECT_FALSE(items[1].hasSystemAudio);
    EXPECT_GE(items[0].bytes, 10000) << "hidden files count";
    EXPECT_EQ(items[0].bytes, RecordingLibrary::packageSize(march));
    EXPECT_EQ(f.library.totalBytes(), items[0].bytes + items[1].bytes);
}

// A FIFO blocks a reader that opens it until a writer appears, so this test finishes only if the
// library never reads from one.
TEST(RecordingLibraryTest, TheCountsAreReadAfterTheListingAndFilesThatBlockAreNotWaitedFor) {
    LibraryFixture f;
    const auto counted = writePackage(f.root, "20240115-100000.recording", metaCreatedAt("2024-01-15T10:00:00Z"),
                                      "{\"t\":1,\"type\":\"click\"}\n{\"t\":2,\"type\":\"zoomIn\"}\n");
    const auto fifoEvents =
        writePackage(f.root, "20240116-100000.recording", metaCreatedAt("2024-01-16T10:00:00Z"), "");
    std::filesystem::remove(fifoEvents / "events.jsonl");
    ASSERT_EQ(::mkfifo((fifoEvents / "events.jsonl").c_str(), 0600), 0);
    const auto fifoMeta = writePackage(f.root, "20240117-100000.recording", "", "");
    ASSERT_EQ(::mkfifo((fifoMeta / "meta.json").c_str(), 0600), 0);

    // refresh returns after the listing alone; the FIFO meta.json package is left out and the
    // counts are still pending.
    f.library.refresh();
    ASSERT_EQ(f.library.items().size(), 2u) << "a meta.json that is not a file lists nothing";
    for (const auto& item : f.library.items()) {
        EXPECT_TRUE(item.countsPending) << "the listing reads no events: " << item.url;
        EXPECT_FALSE(item.lengthPending) << "meta.json holds the length";
    }
    ASSERT_TRUE(testing::waitForLibraryDetails(f.library));
    const auto& items = f.library.items();
    // The newer package comes first; its FIFO events file yields zero counts instead of a wait.
    EXPECT_EQ(items[0].url, fifoEvents);
    EXPECT_EQ(items[0].clickCount, 0) << "a FIFO is not read";
    EXPECT_EQ(items[1].url, counted);
    EXPECT_EQ(items[1].clickCount, 1);
    EXPECT_EQ(items[1].markCount, 1);
    EXPECT_EQ(f.library.readItem(counted), items[1]) << "readItem gives the whole summary at once";
}

// Holding the folder lock stands in for a live recording session: the locked package is left out
// of the items and of totalBytes.
TEST(RecordingLibraryTest, APackageBeingRecordedIsLeftOutUntilItsRecordingEnds) {
    LibraryFixture f;
    const auto finished = writePackage(f.root, "20240115-100000.recording", metaCreatedAt("2024-01-15T10:00:00Z"), "");
    const auto recording =
        writePackage(f.root, "20240115-110000.recording", R"({"createdAt":"2024-01-15T11:00:00Z","interrupted":true})",
                     "{\"t\":1,\"type\":\"click\"}\n");
    {
        auto lock = files::FolderLock::acquire(recording);  // what the recording session holds
        ASSERT_TRUE(lock) << lock.error();
        ASSERT_TRUE(refreshFully(f.library));
        ASSERT_EQ(f.library.items().size(), 1u);
        EXPECT_EQ(f.library.items()[0].url, finished);
        EXPECT_EQ(f.library.totalBytes(), f.library.items()[0].bytes);
    }
    ASSERT_TRUE(refreshFully(f.library));
    ASSERT_EQ(f.library.items().size(), 2u) << "once the recording has let go (or died), it is listed";
    EXPECT_EQ(f.library.items()[0].url, recording);
    EXPECT_TRUE(f.library.items()[0].interrupted);
}

// All four packages share one createdAt, so the order must stay as the directory listing gives it.
// That order depends on the filesystem, so the expected order is read with the same iterator
// rather than assumed alphabetical.
TEST(RecordingLibraryTest, EqualDatesKeepTheListingOrder) {
    LibraryFixture f;
    for (const char* name : {"b.recording", "a.recording", "c.recording", "d.recording"})
        writePackage(f.root, name, metaCreatedAt("2024-01-15T10:00:00Z"), "");
    std::vector<std::string> listing;
    for (const auto& entry : std::filesystem::directory_iterator(f.root)) listing.push_back(entry.path().filename());
    f.library.refresh();
    std::vector<std::string> listed;
    for (const auto& item : f.library.items()) listed.push_back(item.url.filename());
    EXPECT_EQ(listed, listing);
}

// itemsChanged fires only when the listing really changes, and counts arriving later come as
// itemDetailsChanged for row 0.
TEST(RecordingLibraryTest, PropertiesNotifyOnlyOnRealChanges) {
    LibraryFixture f;
    EXPECT_EQ(f.rootChanges, 1);
    EXPECT_EQ(f.itemChanges, 0) << "an empty root leaves the empty list unchanged";
    writePackage(f.root, "p.recording", metaCreatedAt("2024-01-15T10:00:00Z"), "{\"t\":1,\"type\":\"click\"}\n");
    ASSERT_TRUE(refreshFully(f.library));
    ASSERT_TRUE(refreshFully(f.library));
    EXPECT_EQ(f.itemChanges, 1) << "the listing; the second refresh changes nothing";
    EXPECT_EQ(f.detailRows, std::vector<QList<int>>{{0}}) << "then its counts, in place";
    EXPECT_EQ(f.totalChanges, 1);
    // A trailing "." and separator name the same folder, so no rootChanged is sent.
    f.library.setRoot(f.root / "." / "");
    EXPECT_EQ(f.rootChanges, 1) << "the same folder written differently is no change";

    // A changed events.jsonl is read again; an unchanged package comes from the cache.
    writeFile(f.root / "p.recording" / "events.jsonl", "{\"t\":1,\"type\":\"click\"}\n{\"t\":2,\"type\":\"click\"}\n");
    ASSERT_TRUE(refreshFully(f.library));
    EXPECT_EQ(f.library.items().at(0).clickCount, 2);
    EXPECT_EQ(f.itemChanges, 2);
    EXPECT_EQ(f.detailRows.size(), 2u);
}

// 300 packages created one second apart, named p000 to p299. Each events file has 0 to 6 leading
// blank lines before one click line, so file sizes differ but every click count is 1.
TEST(RecordingLibraryTest, TheDetailsOfManyPackagesAreMergedInPlaceInAFewBatches) {
    LibraryFixture f;
    constexpr int kPackages = 300;
    for (int i = 0; i < kPackages; ++i) {
        const std::string stamp = text::formatText("2024-01-15T10:%02d:%02dZ", i / 60, i % 60);
        writePackage(f.root, text::formatText("p%03d.recording", i), metaCreatedAt(stamp.c_str()),
                     std::string(size_t(i % 7), '\n') + "{\"t\":1,\"type\":\"click\"}\n");
    }
    f.library.refresh();
    const std::vector<RecordingLibrary::Item> listed = f.library.items();
    ASSERT_EQ(listed.size(), size_t(kPackages));
    ASSERT_TRUE(testing::waitForLibraryDetails(f.library, 30000));

    EXPECT_EQ(f.itemChanges, 1) << "the listing only: the details change rows in place";
    // Fewer than 100 batches for 300 rows shows details are gathered, while the sorted union of
    // all batches must name each row exactly once.
    EXPECT_LT(f.detailRows.size(), size_t(kPackages) / 3) << "gathered, not one batch per package";
    std::vector<int> told;
    for (const QList<int>& rows : f.detailRows) told.insert(told.end(), rows.begin(), rows.end());
    std::ranges::sort(told);
    std::vector<int> every(kPackages);
    std::iota(every.begin(), every.end(), 0);
    EXPECT_EQ(told, every) << "each row told once";
    for (size_t row = 0; row < listed.size(); ++row) {
        EXPECT_EQ(f.library.items()[row].url, listed[row].url) << "the order stays";
        EXPECT_EQ(f.library.items()[row].clickCount, 1) << listed[row].url;
    }
}

// setRoot stores the path under kRootKey; resetRoot stores the default path explicitly; and an
// empty stored string resolves to the default.
TEST(RecordingLibraryTest, RootIsStoredResetAndChosen) {
    LibraryFixture f;
    EXPECT_EQ(f.settings().stringValue(RecordingLibrary::kRootKey), QString::fromStdString(f.root.string()));
    EXPECT_EQ(RecordingLibrary::resolvedRoot(f.settings()), f.root);
    EXPECT_FALSE(f.library.isDefaultRoot());

    f.library.resetRoot();
    EXPECT_TRUE(f.library.isDefaultRoot());
    EXPECT_EQ(f.settings().stringValue(RecordingLibrary::kRootKey),
              QString::fromStdString(RecordingLibrary::defaultRoot().string()))
        << "the default path is written, not the key removed";

    settings::SettingsStore empty(QString::fromStdString((f.scratch.path() / "empty.ini").string()));
    empty.setString(RecordingLibrary::kRootKey, "");
    EXPECT_EQ(RecordingLibrary::resolvedRoot(empty), RecordingLibrary::defaultRoot());

    // Records the request it was given and returns a scripted answer; an empty answer stands for a
    // cancelled dialog.
    struct ScriptedChooser : FolderChooser {
        std::optional<std::filesystem::path> answer;
        FolderRequest asked;
        std::optional<std::filesystem::path> chooseFolder(const FolderRequest& request) override {
            asked = request;
            return answer;
        }
    } chooser;
    // A cancelled choice returns false, keeps the root, and the dialog was asked to start in the
    // current root.
    const auto before = f.library.root();
    EXPECT_EQ(f.library.chooseRoot(chooser), false) << "cancelled";
    EXPECT_EQ(f.library.root(), before);
    EXPECT_EQ(chooser.asked.startIn, before);
    EXPECT_EQ(chooser.asked.prompt, "选择");
    EXPECT_EQ(chooser.asked.message, "选择录制文件的保存位置");
    chooser.answer = f.root;
    EXPECT_EQ(f.library.chooseRoot(chooser), true);
    EXPECT_EQ(f.library.root(), f.root);

    // A recording package (a folder holding meta.json) is no library: refused, naming it; root stays.
    const auto package = f.root / "20250514-093012.recording";
    std::filesystem::create_directories(package);
    std::ofstream(package / "meta.json") << "{}";
    // The trailing separator checks that a package is still recognised when its path ends in a
    // slash. The refusal carries an error naming the folder, and the root is left unchanged.
    chooser.answer = package / "";
    const auto refused = f.library.chooseRoot(chooser);
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error(), "这个文件夹是一份录制，不能用作保存位置，请选它外面的文件夹：" + package.string());
    EXPECT_EQ(f.library.root(), f.root);
}

// A root that does not exist lists nothing; ensureRootExists creates every missing parent.
TEST(RecordingLibraryTest, MissingRootListsNothingUntilEnsured) {
    LibraryFixture f;
    const auto nested = f.scratch.path() / "a" / "b" / "Tavix";
    f.library.setRoot(nested);
    EXPECT_TRUE(f.library.items().empty());
    EXPECT_TRUE(f.library.ensureRootExists());
    EXPECT_TRUE(std::filesystem::is_directory(nested));

    writeFile(f.scratch.path() / "file", "x");
    // A regular file in the path makes creation fail; the failure is reported on stderr and
    // ensureRootExists returns false.
    f.library.setRoot(f.scratch.path() / "file" / "Tavix");
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(f.library.ensureRootExists());
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("create root failed: "), std::string::npos);
}

TEST(RecordingLibraryTest, NewPackageUrlNamesTheLocalSecond) {
    LibraryFixture f;
    // TZ is process-wide, so the prior value is saved and restored, or unset if it was absent.
    const char* savedZone = std::getenv("TZ");
    const std::string saved = savedZone ? savedZone : "";
    ::setenv("TZ", "CST-8", 1);  // POSIX form: needs no zone database
    ::tzset();
    // In POSIX form "CST-8" means eight hours east of UTC, so 09:30 UTC becomes 17:30 local time,
    // the 173000 in the expected name.
    const std::chrono::sys_seconds start =
        std::chrono::sys_days(std::chrono::year(2024) / 5 / 1) + std::chrono::hours(9) + std::chrono::minutes(30);
    EXPECT_EQ(f.library.newPackageURL(start), f.root / "20240501-173000.recording");
    // Sub-second parts are dropped: 999 ms later gives the same name, and asking for a name
    // creates no folder.
    EXPECT_EQ(f.library.newPackageURL(start + std::chrono::milliseconds(999)), f.library.newPackageURL(start));
    EXPECT_FALSE(std::filesystem::exists(f.root / "20240501-173000.recording"));
    if (savedZone)
        ::setenv("TZ", saved.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}

struct RootCase {
    const char* name;
    DefaultRootSources sources;
    const char* expected;
};

// The sources are the user-database home, $HOME, the videos folder and the temporary folder. A
// videos folder under a $HOME that differs from the database home is re-based onto the database
// home. A container-like database home falls back to the videos folder as given, no user record
// uses it as given, and with nothing known the temporary folder is used.
TEST(RecordingLibraryTest, DefaultRootPrefersTheRealHomesVideos) {
    const std::array<RootCase, 6> cases{{
        {"XDG Videos of the real home",
         {"/home/ana", "/home/ana", "/home/ana/Videos", "/tmp/t"},
         "/home/ana/Videos/Tavix"},
        {"$HOME differs from the user database",
         {"/home/ana", "/home/ana/snap/tavix/3", "/home/ana/snap/tavix/3/Vidéos", "/tmp/t"},
         "/home/ana/Vidéos/Tavix"},
        {"Videos outside the home", {"/home/ana", "/home/ana", "/data/videos", "/tmp/t"}, "/data/videos/Tavix"},
        {"home inside an application container",
         {"/Users/ana/Library/Containers/app/Data", "/x", "/x/Movies", "/tmp/t"},
         "/x/Movies/Tavix"},
        {"no user record", {std::nullopt, "/x", "/x/Videos", "/tmp/t"}, "/x/Videos/Tavix"},
        {"nothing known", {std::nullopt, "", std::nullopt, "/tmp/t"}, "/tmp/t/Tavix"},
    }};
    for (const auto& [name, sources, expected] : cases) EXPECT_EQ(defaultRootFrom(sources), expected) << name;
    EXPECT_EQ(RecordingLibrary::defaultRoot().filename(), "Tavix");
}

// A package reached through a link at the root is not listed and measures 0 bytes. Links inside a
// package count as links, not their targets: the package stays well under plainSize plus the 1 MiB
// file.
TEST(RecordingLibraryTest, SymbolicLinksBelowTheRootAreNeverFollowed) {
    LibraryFixture f;
    const auto outside = f.scratch.path() / "outside";
    std::filesystem::create_directories(outside);
    const auto foreign = writePackage(outside, "20990101-000000.recording", metaCreatedAt("2099-01-01T00:00:00Z"), "");
    writeFile(outside / "big", std::string(1 << 20, 'x'));

    const auto package = writePackage(f.root, "p.recording", metaCreatedAt("2024-01-15T10:00:00Z"), "");
    const int64_t plainSize = RecordingLibrary::packageSize(package);
    std::filesystem::create_symlink(outside / "big", package / "link-to-big");
    std::filesystem::create_directory_symlink(outside, package / "link-to-folder");
    std::filesystem::create_directory_symlink(foreign, f.root / "linked.recording");

    f.library.refresh();
    ASSERT_EQ(f.library.items().size(), 1u) << "a linked package is not listed";
    EXPECT_LT(f.library.items()[0].bytes, plainSize + (1 << 20)) << "links are counted as links";
    EXPECT_EQ(RecordingLibrary::packageSize(f.root / "linked.recording"), 0);

    ::testing::internal::CaptureStderr();
    // moveToTrash refuses both the link and the real package outside the root, logs the failure,
    // and leaves the outside package untouched.
    EXPECT_FALSE(f.library.moveToTrash(f.root / "linked.recording"));
    EXPECT_FALSE(f.library.moveToTrash(foreign));
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("trash failed: "), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(foreign / "meta.json"));
}

// Points HOME and the XDG data folder into a scratch folder for one test, so the trash is private.
class PrivateTrash {
public:
    // Saves both variables before overwriting them, so the destructor can put back exactly what
    // was there.
    explicit PrivateTrash(const std::filesystem::path& home) : home_(home) {
        save("HOME", savedHome_);
        save("XDG_DATA_HOME", savedData_);
        std::filesystem::create_directories(home);
        ::setenv("HOME", home.c_str(), 1);
        ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    }
    ~PrivateTrash() {
        restore("HOME", savedHome_);
        restore("XDG_DATA_HOME", savedData_);
    }
    // The trash layout under XDG_DATA_HOME, where the moved folders themselves land.
    std::filesystem::path files() const { return home_ / "data" / "Trash" / "files"; }

private:
    // An unset variable leaves the optional empty, and restore then unsets it rather than setting
    // it to an empty string.
    static void save(const char* name, std::optional<std::string>& into) {
        if (const char* value = std::getenv(name)) into = value;
    }
    static void restore(const char* name, const std::optional<std::string>& value) {
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    std::filesystem::path home_;
    std::optional<std::string> savedHome_, savedData_;
};

TEST(RecordingLibraryTest, TrashCreatesTheTrashFolderAndRescans) {
    LibraryFixture f;
    PrivateTrash trash(f.scratch.path() / "home");
    const auto keep = writePackage(f.root, "keep.recording", metaCreatedAt("2024-01-15T10:00:00Z"), "");
    const auto gone = writePackage(f.root, "gone.recording", metaCreatedAt("2024-02-15T10:00:00Z"), "");
    f.library.refresh();
    ASSERT_EQ(f.library.items().size(), 2u);

    // Trashing moves the whole folder into the private trash and rescans, so only the kept package
    // remains listed.
    EXPECT_TRUE(f.library.moveToTrash(gone));
    EXPECT_FALSE(std::filesystem::exists(gone));
    EXPECT_TRUE(std::filesystem::exists(trash.files() / "gone.recording" / "meta.json"));
    ASSERT_EQ(f.library.items().size(), 1u);
    EXPECT_EQ(f.library.items()[0].url.filename(), keep.filename());

    ::testing::internal::CaptureStderr();
    // A second trash of the same path fails because the folder is gone, and the failure is logged.
    EXPECT_FALSE(f.library.moveToTrash(gone)) << "already gone";
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("trash failed: "), std::string::npos);
}

TEST(RecordingLibraryTest, RootReachedThroughALinkedFolderWorks) {
    LibraryFixture f;
    PrivateTrash trash(f.scratch.path() / "home");
    std::filesystem::create_directory_symlink(f.root, f.scratch.path() / "linked-root");
    const auto package = writePackage(f.root, "p.recording", metaCreatedAt("2024-01-15T10:00:00Z"), "");
    f.library.setRoot(f.scratch.path() / "linked-root");
    // Items are named under the root path as it was set, through the link, matching where
    // newPackageURL puts new packages. Trashing through the link path removes the real folder.
    ASSERT_EQ(f.library.items().size(), 1u);
    EXPECT_EQ(f.library.items()[0].url,
              f.library.newPackageURL(std::chrono::system_clock::now()).parent_path() / "p.recording")
        << "items are named under root as set, like new packages";
    EXPECT_TRUE(f.library.moveToTrash(f.scratch.path() / "linked-root" / "p.recording"));
    EXPECT_FALSE(std::filesystem::exists(package));
    EXPECT_TRUE(f.library.items().empty());
}

// landedInTrash holds only when the landing exists in the home trash's files folder or in a
// per-user ".Trash-<uid>" files folder, and the source no longer exists. A landing elsewhere, a
// missing or empty landing, or a source still on disk all give false.
TEST(RecordingLibraryTest, TrashLandingIsChecked) {
    ScratchFolder scratch;
    const auto homeTrash = scratch.path() / "Trash";
    const auto uid = std::to_string(::getuid());
    for (const auto& folder :
         {homeTrash / "files" / "p.recording", scratch.path() / "elsewhere" / "p.recording",
          scratch.path() / (".Trash-" + uid) / "files" / "p.recording", scratch.path() / "still-here.recording"})
        std::filesystem::create_directories(folder);
    const auto source = scratch.path() / "p.recording";
    EXPECT_TRUE(landedInTrash(source, homeTrash / "files" / "p.recording", homeTrash));
    EXPECT_TRUE(landedInTrash(source, scratch.path() / (".Trash-" + uid) / "files" / "p.recording", homeTrash));
    EXPECT_FALSE(landedInTrash(source, scratch.path() / "elsewhere" / "p.recording", homeTrash));
    EXPECT_FALSE(landedInTrash(source, homeTrash / "files" / "missing.recording", homeTrash));
    EXPECT_FALSE(landedInTrash(source, "", homeTrash));
    EXPECT_FALSE(
        landedInTrash(scratch.path() / "still-here.recording", homeTrash / "files" / "p.recording", homeTrash));
}

}  // namespace
}  // namespace tavix
