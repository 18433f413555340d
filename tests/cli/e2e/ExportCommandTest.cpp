/*
 * End-to-end tests that run the program's --export command against a demo package and check what
 * it prints, its exit code, the movie it writes and what it leaves on disk. The package is made
 * once per suite, and each case that damages a package works on its own copy from
 * copyOfDemoPackage, removed when the case ends. The helpers shell, probe and meanGrey run
 * ffprobe, ffmpeg or a script through popen and return their standard output, so the written movie
 * is checked by outside tools. Most tests point TMPDIR at a scratch folder and finish by asking
 * leftoverTemporaries for any export temporaries left there. Cases that need the superuser or an
 * ordinary user stop early through TAVIX_NEEDS_RIGHT, and OrdinaryUserExport prepares a place
 * where such a user can run the program.
 */
#include "cli/support/RunTavix.h"
#include "model/RecordingProject.h"
#include "support/AccessLists.h"
#include "support/SoundFixtures.h"
#include "support/DemoPackage.h"
#include "support/FileFixtures.h"
#include "support/MissingRight.h"
#include "support/OrdinaryUser.h"
#include "support/OwnedFiles.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <fstream>
#include <regex>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace tavix::cli {
namespace {

namespace fs = std::filesystem;
using testing::runTavix;
using testing::TavixProcess;

using tavix::testing::demoPackage;
using tavix::testing::leftoverTemporaries;
using tavix::testing::Ownership;
using tavix::testing::ownershipOf;
using tavix::testing::readFile;
using tavix::testing::ScratchFolder;
using tavix::testing::writeOwnedFile;

// The demo package is made once, before the first test of the suite.
class ExportCommandTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { demoPackage(); }
};

// Runs the command through the shell and returns all of its standard output. Standard error is not
// captured and the exit status is thrown away; if popen fails, the result is an empty string.
std::string shell(const std::string& command) {
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    char buffer[4096];
    // Reads 4096-byte chunks until fread returns 0. The pipe check in the condition means a failed
    // popen reads nothing.
    for (size_t n; pipe && (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    if (pipe) ::pclose(pipe);
    return output;
}

TEST_F(ExportCommandTest, PrintsHeaderProgressStepsAndSummaryAndWritesTheFile) {
    // The scratch folder doubles as the temporary folder, so the final leftoverTemporaries check
    // looks where the export puts its temporaries.
    ScratchFolder temporary(ScratchFolder::Tmpdir::pointTmpdirHere);
    const fs::path output = temporary.path() / "out.mp4";
    const auto run = runTavix({"--export", output.string(), "--package", demoPackage().string(), "--frame"});
    ASSERT_EQ(run.exitCode, 0) << run.output;

    std::istringstream lines(run.output);
    std::vector<std::string> all;
    for (std::string line; std::getline(lines, line);) all.push_back(line);
    ASSERT_GE(all.size(), 8u) << run.output;
    // The header gives the package name, the picture size and the length: 2.00 s for the demo.
    EXPECT_EQ(all[0], "源  20260101-120000.recording  320×180  2.00s");
    EXPECT_TRUE(std::regex_match(all[1], std::regex("段  [0-9]+ 个效果段"))) << all[1];
    EXPECT_EQ(all[2], "出  " + output.string());
    // A blank line separates the header from the progress lines.
    EXPECT_EQ(all[3], "");

    // One line per new step of ten, ending with 100; never 0 %.
    std::vector<int> percents;
    // i starts just after the blank line. The loop gathers the consecutive "  N%" lines and stops
    // at the first line that differs, leaving i on it.
    size_t i = 4;
    for (std::smatch m; i < all.size() && std::regex_match(all[i], m, std::regex("  ([0-9]+)%")); ++i)
        percents.push_back(std::stoi(m[1]));
    ASSERT_FALSE(percents.empty()) << run.output;
    EXPECT_EQ(percents.back(), 100);
    for (size_t k = 0; k < percents.size(); ++k) {
        EXPECT_GE(percents[k], 10);
        if (k > 0) {
            // Each line must fall in a higher tens step than the one before: 10, 20, … 100 passes,
            // while 15 followed by 19 fails because both divide to 1.
            EXPECT_GT(percents[k] / 10, percents[k - 1] / 10) << run.output;
        }
    }
    // Only ten lines can meet the tens rule (10 to 100), so requiring at least 9 lets at most one
    // step be skipped.
    EXPECT_GE(percents.size(), 9u) << "120 frames report every 10 frames";

    // Exactly four lines follow the progress lines: a blank line, the success line, the timing and
    // the size.
    ASSERT_EQ(all.size(), i + 4) << run.output;
    EXPECT_EQ(all[i], "");
    EXPECT_EQ(all[i + 1], "✓ 导出完成");
    // The elapsed time and the speed are each printed with one decimal, and the source length is
    // the demo's 2.0 s.
    EXPECT_TRUE(
        std::regex_match(all[i + 2], std::regex("  耗时 [0-9]+\\.[0-9]s（源时长 2\\.0s，[0-9]+\\.[0-9]× 实时）")))
        << all[i + 2];
    EXPECT_TRUE(std::regex_match(all[i + 3], std::regex("  体积 [0-9.]+ (KB|MB|bytes)"))) << all[i + 3];

    // The movie must be H.264 High profile at the package's 320×180 and 60 fps, with 120 decoded
    // frames: 2 s × 60.
    EXPECT_EQ(shell("ffprobe -v error -select_streams v:0 -count_frames -show_entries stream=codec_name,profile,"
                    "width,height,r_frame_rate,nb_read_frames -of csv=p=0 '" +
                    output.string() + "'"),
              "h264,High,320,180,60/1,120\n");
    EXPECT_TRUE(leftoverTemporaries(temporary.path()).empty());
}

TEST_F(ExportCommandTest, FailuresPrintTheirMessageExitOneAndKeepTheEarlierFile) {
    ScratchFolder temporary(ScratchFolder::Tmpdir::pointTmpdirHere);
    const fs::path output = temporary.path() / "out.mp4";
    // This stands for an earlier export. Every refusal below must leave it as it is, which is
    // checked at the end.
    std::ofstream(output) << "the earlier export";
    const std::string package = demoPackage().string();

    // A place it may not write is refused before the package is read.
    const auto folder = runTavix({"--export", temporary.path().string(), "--package", package});
    EXPECT_EQ(folder.exitCode, 1);
    EXPECT_EQ(folder.output, "✗ 导出失败：导出位置是一个文件夹，请选择一个文件名：" + temporary.path().string() + "\n");

    // The destination is the package's own screen.mov, which would be read and written at once.
    const auto ownMedia = runTavix({"--export", package + "/screen.mov", "--package", package});
    EXPECT_EQ(ownMedia.exitCode, 1);
    EXPECT_NE(ownMedia.output.find("✗ 导出失败：不能导出到录制包自己的媒体文件 screen.mov"), std::string::npos);

    // A package folder that does not exist fails when meta.json is opened. This message has no ✗
    // prefix.
    const auto unreadable =
        runTavix({"--export", output.string(), "--package", (temporary.path() / "no.recording").string()});
    EXPECT_EQ(unreadable.exitCode, 1);
    EXPECT_TRUE(unreadable.output.starts_with("读取录制包失败：未能打开文件“meta.json”：")) << unreadable.output;

    // A damaged frame rate in meta.json is refused before anything is drawn.
    const fs::path badRate = temporary.path() / "bad-rate.recording";
    fs::copy(demoPackage(), badRate);
    std::string meta = readFile(badRate / "meta.json");
    // "\"fps\" : 60" is exactly 10 characters, so only the number changes and the comma after it
    // stays. meta.json must hold that exact text, or find returns npos and replace throws.
    meta.replace(meta.find("\"fps\" : 60"), 10, "\"fps\" : 0");
    std::ofstream(badRate / "meta.json") << meta;
    const auto zeroRate = runTavix({"--export", output.string(), "--package", badRate.string()});
    EXPECT_EQ(zeroRate.exitCode, 1);
    // The whole output is the refusal, so nothing was drawn or printed first.
    EXPECT_EQ(zeroRate.output, "✗ 导出失败：帧率无效（0），无法导出\n");

    // A settings file whose library folder is empty. With no --package, the export looks for a
    // package in that library and finds none.
    fs::create_directories(temporary.path() / "config" / "Tavix");
    fs::create_directories(temporary.path() / "library");
    std::ofstream(temporary.path() / "config" / "Tavix" / "Tavix.conf")
        << "[General]\nrecordingLibraryPath=" << (temporary.path() / "library").string() << "\n";
    const auto empty =
        runTavix({"--export", output.string()}, {{"XDG_CONFIG_HOME", (temporary.path() / "config").string()}});
    EXPECT_EQ(empty.exitCode, 1);
    EXPECT_EQ(empty.output, "找不到录制包\n");

    // A file-size limit makes the writer fail, as a full disk would (the muxer reports it by the end); the
    // limit's signal does not end the process before it can say so and clean up.
    const fs::path script = temporary.path() / "limited.sh";
    // ulimit -f caps the size of the files that the program run by the script may write, so the
    // muxer's write fails partway. Exceeding the cap also raises SIGXFSZ, which the program must
    // not let end it. Standard error is dropped and the exit status is echoed after the run.
    std::ofstream(script) << "ulimit -f 40\n'" << TAVIX_BINARY << "' --export '" << output.string() << "' --package '"
                          << package << "' 2>/dev/null\necho \"exit=$?\"\n";
    const std::string full = shell("sh '" + script.string() + "'");
    fs::remove(script);
    // The failure comes after the progress lines, hence the leading newline.
    EXPECT_NE(full.find("\n✗ 导出失败：写入失败："), std::string::npos) << full;
    EXPECT_TRUE(full.ends_with("exit=1\n")) << full;

    // Even a write that failed partway must leave the earlier file whole, with no temporaries left
    // behind.
    EXPECT_EQ(readFile(output), "the earlier export");
    EXPECT_TRUE(leftoverTemporaries(temporary.path()).empty());
}

// ffprobe's values of the entries (for example "stream=duration"), one per line, of the streams selected
// ("v", "a"; all when empty).
std::string probe(const fs::path& movie, const std::string& entries, const std::string& streams = "") {
    // csv=p=0 prints the bare values, one line per selected stream, so two streams give two lines.
    return shell("ffprobe -v error " + (streams.empty() ? "" : "-select_streams " + streams + " ") + "-show_entries " +
                 entries + " -of csv=p=0 '" + movie.string() + "'");
}

// A copy of the demo package that a case may damage or point the export into.
fs::path copyOfDemoPackage(const fs::path& folder, const std::string& name) {
    // With default options, fs::copy copies the files directly inside the package. Copying onto
    // files that already exist throws, so callers remove the copy before making another under the
    // same name.
    const fs::path copy = folder / name;
    fs::copy(demoPackage(), copy);
    return copy;
}

// Where an ordinary user runs an export: a folder all may read, holding a copy of the program and of the demo
// package (the build may lie in a folder only its owner reads) and the user's own home, which is also their TMPDIR.
struct OrdinaryUserExport {
    // The scratch folder is opened to mode 0755 so that the user can enter it and read the program
    // and the package. The home folder is handed to the user's ids, and both HOME and TMPDIR point
    // there.
    explicit OrdinaryUserExport(const tavix::testing::OrdinaryUser& user)
        : asTheUser{program, tavix::testing::ordinaryUserCommand(user)} {
        fs::permissions(temporary.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                              fs::perms::others_read | fs::perms::others_exec);
        fs::copy_file(TAVIX_BINARY, program);
        fs::create_directory(home);
        // A failed chown is reported but does not stop the test; exports that need the home folder
        // will then fail on their own.
        if (::chown(home.c_str(), tavix::testing::OrdinaryUser::kUser, tavix::testing::OrdinaryUser::kGroup) != 0)
            ADD_FAILURE() << "cannot give " << home << " to the user";
        options.environment = {{"HOME", home.string()}, {"TMPDIR", home.string()}};
    }

    // Exports the package to `file` as the user.
    testing::TavixRun exportTo(const fs::path& file) const {
        // Runs the export through the asTheUser command wrapper and waits for it to end.
        return TavixProcess({"--export", file.string(), "--package", package.string()}, options, asTheUser).finish();
    }

    ScratchFolder temporary;
    const fs::path program = temporary / "tavix";
    const fs::path package = copyOfDemoPackage(temporary.path(), "20260101-120000.recording");
    const fs::path home = temporary / "home";
    testing::TavixOptions options;
    // Must stay declared after program: it is built from program in the initializer list, and
    // members are initialised in declaration order.
    const testing::TavixCommand asTheUser;
};

// Replaces only the first occurrence. The ASSERT returns from this helper alone, so the calling
// case goes on after reporting the missing text.
void replaceInFile(const fs::path& file, const std::string& from, const std::string& to) {
    std::string text = readFile(file);
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    std::ofstream(file) << text;
}

TEST_F(ExportCommandTest, BadPackagesAndDestinationsInsideThePackageDestroyNothing) {
    ScratchFolder temporary(ScratchFolder::Tmpdir::pointTmpdirHere);
    const fs::path earlier = temporary / "out.mp4";
    std::ofstream(earlier) << "the earlier export";
    struct BadCase {
        const char* name;
        std::function<void(const fs::path& package)> damage;  // nothing: the package is sound
        std::string destination;                              // relative to the package; empty: out.mp4
        std::string message;
    };
    const std::vector<BadCase> cases{
        {"meta.json as destination", {}, "meta.json", "不能导出到录制包自己的文件 meta.json，请换一个位置："},
        {"events.jsonl as destination", {}, "events.jsonl", "不能导出到录制包自己的文件 events.jsonl，请换一个位置："},
        {"edit.json as destination", [](const fs::path& p) { std::ofstream(p / "edit.json") << R"({"version":1})"; },
         "edit.json", "不能导出到录制包自己的文件 edit.json，请换一个位置："},
        {"captureWidth 0",
         [](const fs::path& p) { replaceInFile(p / "meta.json", "\"captureWidth\" : 320,", "\"captureWidth\" : 0,"); },
         "", "✗ 导出失败：meta.json 里的画面尺寸 captureWidth×captureHeight 无效（0×180），无法导出\n"},
    };
    for (const BadCase& c : cases) {
        const fs::path package = copyOfDemoPackage(temporary.path(), "bad.recording");
        if (c.damage) c.damage(package);
        // An empty destination exports to the earlier out.mp4 outside the package; any other
        // destination is a file inside the package copy.
        const fs::path destination = c.destination.empty() ? earlier : package / c.destination;
        // Every destination file exists before the run: meta.json and events.jsonl come with the
        // demo package, and the damage step writes edit.json.
        const std::string before = readFile(destination);
        const auto run = runTavix({"--export", destination.string(), "--package", package.string()});
        EXPECT_EQ(run.exitCode, 1) << c.name;
        // A damaged meta.json is reported with the complete message. A destination inside the
        // package gets the ✗ prefix, and its path is appended to the message.
        if (c.destination.empty())
            EXPECT_EQ(run.output, c.message) << c.name;  // refused before the header
        else
            EXPECT_EQ(run.output, "✗ 导出失败：" + c.message + destination.string() + "\n") << c.name;
        EXPECT_EQ(readFile(destination), before) << c.name;
        EXPECT_TRUE(leftoverTemporaries(temporary.path()).empty()) << c.name;
        // The package folder is checked too, since a temporary made next to the destination would
        // land inside it.
        EXPECT_TRUE(leftoverTemporaries(package).empty()) << c.name;
        fs::remove_all(package);
    }
}

// What is no regular file, and every place inside a recording package, is left as it is; a link to a file
// is written through (the file it leads to is replaced, the link stays); a plain new or existing file works,
// and a replaced file keeps its permissions.
TEST_F(ExportCommandTest, TargetsThatAreNoFileOrLieInAnotherRecordingAreLeftAsTheyWere) {
    ScratchFolder temporary(ScratchFolder::Tmpdir::pointTmpdirHere);
    // A second package whose screen.mov and folder must come through untouched when they are named
    // as destinations.
    const fs::path other = copyOfDemoPackage(temporary.path(), "20250101-090000.recording");
    const std::string otherScreen = readFile(other / "screen.mov");
    ASSERT_EQ(::mkfifo((temporary / "fifo").c_str(), 0644), 0);
    std::ofstream(temporary / "pointed.mp4") << "the file the link leads to";
    // A relative link: link.mp4 leads to pointed.mp4 in the same folder.
    fs::create_symlink("pointed.mp4", temporary / "link.mp4");
    std::ofstream(temporary / "existing.mp4") << "the earlier export";
    // Mode 0640, checked after the export to show that a replaced file keeps its permissions.
    fs::permissions(temporary / "existing.mp4", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // A file the user may not write is refused; one who may (the superuser) replaces it, and it stays read-only.
    const fs::perms readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    std::ofstream(temporary / "read-only.mp4") << "the earlier export";
    fs::permissions(temporary / "read-only.mp4", readOnly);
    // Only the superuser may write over the read-only file, so that case's expected result depends
    // on the effective user.
    const bool mayWriteReadOnly = ::geteuid() == 0;
    struct TargetCase {
        fs::path target;
        std::string refusal;  // empty: exported
    };
    const std::vector<TargetCase> cases{
        {"/dev/null", "导出位置是一个设备，不是普通文件，不能用视频替换它，请换一个文件名：/dev/null"},
        {temporary / "fifo", "导出位置是一个管道（FIFO），不是普通文件，不能用视频替换它，请换一个文件名：" +
                                 (temporary / "fifo").string()},
        {other / "screen.mov", "不能导出到录制包 20250101-090000.recording 里，那会毁掉这份录制，请换一个位置：" +
                                   (other / "screen.mov").string()},
        {other / "clip.mp4", "不能导出到录制包 20250101-090000.recording 里，那会毁掉这份录制，请换一个位置：" +
                                 (other / "clip.mp4").string()},
        {temporary / "link.mp4", ""},
        {temporary / "new.mp4", ""},
        {temporary / "existing.mp4", ""},
        {temporary / "read-only.mp4", mayWriteReadOnly ? ""
                                                       : "不能替换只读文件 " + (temporary / "read-only.mp4").string() +
                                                             "，请换一个文件名，或先允许写入它"},
    };
    for (const TargetCase& c : cases) {
        // Every case exports the untouched demo package, so only the destination decides the
        // outcome.
        const auto run = runTavix({"--export", c.target.string(), "--package", demoPackage().string()});
        if (c.refusal.empty()) {
            EXPECT_EQ(run.exitCode, 0) << c.target << "\n" << run.output;
        } else {
            EXPECT_EQ(run.exitCode, 1) << c.target;
            EXPECT_EQ(run.output, "✗ 导出失败：" + c.refusal + "\n") << c.target;
        }
    }
    // The device and the FIFO keep their kind, so neither was replaced by a regular file.
    EXPECT_EQ(fs::status("/dev/null").type(), fs::file_type::character);
    EXPECT_EQ(fs::status(temporary / "fifo").type(), fs::file_type::fifo);
    EXPECT_EQ(readFile(other / "screen.mov"), otherScreen);
    // The refused destination inside the other package must not have been created.
    EXPECT_FALSE(fs::exists(other / "clip.mp4"));
    EXPECT_TRUE(fs::is_symlink(temporary / "link.mp4"));
    // "h264\naac\n" means the file now holds one video and one audio stream. For the link, the
    // movie went into pointed.mp4.
    for (const char* exported : {"pointed.mp4", "new.mp4", "existing.mp4"})
        EXPECT_EQ(probe(temporary / exported, "stream=codec_name"), "h264\naac\n") << exported;
    EXPECT_EQ(fs::status(temporary / "existing.mp4").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read)
        << "a replaced file keeps its permissions";
    EXPECT_EQ(fs::status(temporary / "read-only.mp4").permissions(), readOnly);
    if (mayWriteReadOnly)
        EXPECT_EQ(probe(temporary / "read-only.mp4", "stream=codec_name"), "h264\naac\n");
    else
        EXPECT_EQ(readFile(temporary / "read-only.mp4"), "the earlier export");
    EXPECT_TRUE(leftoverTemporaries(temporary.path()).empty());
}

// The before and after ownerships are compared whole, so owner, group and mode must all match.
struct OwnedTarget {
    fs::path file;
    Ownership before;
    Ownership after;  // once exported over
};

// Run as the superuser, an export over another user's file leaves it theirs, with its group and mode: its
// owner can still read it.
TEST_F(ExportCommandTest, AsTheSuperuserAnExportOverAFileLeavesItItsOwnerGroupAndMode) {
    // Requires an effective user id of 0; otherwise the test goes no further and the message gives
    // the reason.
    TAVIX_NEEDS_RIGHT(::geteuid() == 0,
                      "only the superuser may give a file to another user, and the tests do not run as it");
    ScratchFolder temporary(ScratchFolder::Tmpdir::pointTmpdirHere);
    // Here after equals before for each target: root can give the replacement back to the file's
    // owner and group.
    const std::vector<OwnedTarget> targets{
        {temporary / "nobodys.mp4", {65534, 65534, 0600}, {65534, 65534, 0600}},
        {temporary / "shared.mp4", {0, 100, 0660}, {0, 100, 0660}},
        {temporary / "anns.mp4", {1234, 1234, 0640}, {1234, 1234, 0640}},
    };
    // All targets are written first and then exported over one by one, so each export finds only
    // its own file.
    for (const OwnedTarget& t : targets) writeOwnedFile(t.file, t.before);
    for (const OwnedTarget& t : targets) {
        const auto run = runTavix({"--export", t.file.string(), "--package", demoPackage().string()});
        EXPECT_EQ(run.exitCode, 0) << t.file << "\n" << run.output;
        EXPECT_EQ(probe(t.file, "stream=codec_name"), "h264\naac\n") << t.file;
        EXPECT_EQ(ownershipOf(t.file), t.after) << t.file;
    }
    EXPECT_TRUE(leftoverTemporaries(temporary.path()).empty());
}

// Run by an ordinary member of "users" in a folder of that group: the export over a file keeps its group
// where the user is in it, and its mode; the file becomes the user's (no one else may give it away).
TEST_F(ExportCommandTest, AsAnOrdinaryUserAnExportOverAFileKeepsItsGroupWhereTheUserIsInIt) {
    // ordinaryUser yields a user when one can be used; otherwise it yields the reason given when
    // the test stops.
    const auto [user, reason] = tavix::testing::ordinaryUser();
    TAVIX_NEEDS_RIGHT(user, reason);
    const OrdinaryUserExport place(*user);
    const fs::path shared = place.temporary / "shared";
    fs::create_directory(shared);
    // A folder owned by root in the user's shared group, with mode 0775, so members of that group
    // may create and replace files in it.
    ASSERT_EQ(::chown(shared.c_str(), 0, user->sharedGroup), 0);
    ASSERT_EQ(::chmod(shared.c_str(), 0775), 0);
    const uid_t nobody = tavix::testing::OrdinaryUser::kUser;
    const gid_t nogroup = tavix::testing::OrdinaryUser::kGroup;
    const gid_t users = user->sharedGroup;
    // A file of root's or of another user's becomes the running user's (kUser) and keeps the
    // shared group and its mode. The user's own file stays exactly as it was.
    const std::vector<OwnedTarget> targets{
        {shared / "roots.mp4", {0, users, 0660}, {nobody, users, 0660}},
        {shared / "own.mp4", {nobody, nogroup, 0640}, {nobody, nogroup, 0640}},
        {shared / "anns.mp4", {1234, users, 0664}, {nobody, users, 0664}},
    };
    for (const OwnedTarget& t : targets) writeOwnedFile(t.file, t.before);
    for (const OwnedTarget& t : targets) {
        const auto run = place.exportTo(t.file);
        EXPECT_EQ(run.exitCode, 0) << t.file << "\n" << run.output;
        EXPECT_EQ(probe(t.file, "stream=codec_name"), "h264\naac\n") << t.file;
        EXPECT_EQ(ownershipOf(t.file), t.after) << t.file;
    }
    EXPECT_TRUE(leftoverTemporaries(shared).empty());
}

// Run as the superuser, an export over a file keeps its access list and set-group-ID bit as they were: a
// group that could only read it (the list's mask let a named user write) still only reads it; a file without
// a list in a folder whose default list gives one to new files stays without.
TEST_F(ExportCommandTest, AsTheSuperuserAnExportOverAFileKeepsItsAccessListAndSetGroupId) {
    TAVIX_NEEDS_RIGHT(::geteuid() == 0,
                      "only the superuser may give a file to another user, and the tests do not run as it");
    ScratchFolder temporary(ScratchFolder::Tmpdir::pointTmpdirHere);
    const fs::path inheriting = temporary / "inheriting";
    fs::create_directory(inheriting);
    // 0640 plus a named-user entry with rw. The access list's mask becomes rw, while the owning
    // group keeps r--.
    writeOwnedFile(temporary / "daemon-may-write.mp4", {0, 0, 0640});
    tavix::testing::setAccessList(temporary / "daemon-may-write.mp4", "-m u:daemon:rw");
    // 02755 carries the set-group-ID bit, which must survive the replacement.
    writeOwnedFile(temporary / "set-group-id.mp4", {65534, 100, 02755});
    writeOwnedFile(inheriting / "plain.mp4", {0, 0, 0640});
    // A default list on the folder, so any file newly made there would receive one. plain.mp4 was
    // written before the list was set and must stay without one.
    tavix::testing::setAccessList(inheriting, "-d -m u:daemon:rw");
    for (const fs::path& file :
         {temporary / "daemon-may-write.mp4", temporary / "set-group-id.mp4", inheriting / "plain.mp4"}) {
        // Ownership and access list are read before the export, and the same file must show both
        // unchanged after it.
        const Ownership ownership = ownershipOf(file);
        const std::string list = tavix::testing::accessListOf(file);
        const auto run = runTavix({"--export", file.string(), "--package", demoPackage().string()});
        EXPECT_EQ(run.exitCode, 0) << file << "\n" << run.output;
        EXPECT_EQ(probe(file, "stream=codec_name"), "h264\naac\n") << file;
        EXPECT_EQ(ownershipOf(file), ownership) << file;
        EXPECT_EQ(tavix::testing::accessListOf(file), list) << file;
    }
    // After the export the list still holds the mask rw- and the owning group r--, with a trailing
    // empty line in the tool's output.
    EXPECT_EQ(tavix::testing::accessListOf(temporary / "daemon-may-write.mp4"),
              "user::rw-\nuser:1:rw-\ngroup::r--\nmask::rw-\nother::---\n\n");
    EXPECT_EQ(ownershipOf(temporary / "set-group-id.mp4"), (Ownership{65534, 100, 02755}));
    for (const fs::path& place : {temporary.path(), inheriting}) EXPECT_TRUE(leftoverTemporaries(place).empty());
}

// Run by an ordinary user: their own file keeps its access list; another user's private file is refused as
// theirs (not as a read-only file) and stays as it was.
TEST_F(ExportCommandTest, AsAnOrdinaryUserTheirOwnFileKeepsItsAccessListAndAnotherUsersIsRefusedAsTheirs) {
    const auto [user, reason] = tavix::testing::ordinaryUser();
    TAVIX_NEEDS_RIGHT(user, reason);
    const OrdinaryUserExport place(*user);
    const fs::path own = place.home / "own.mp4";
    writeOwnedFile(own, {tavix::testing::OrdinaryUser::kUser, tavix::testing::OrdinaryUser::kGroup, 0640});
    // Setting the named-user entry makes the mask rw, and the mode's group bits show the mask, so
    // the 0640 file reads as 0660 in the check below.
    tavix::testing::setAccessList(own, "-m u:daemon:rw");
    const std::string ownList = tavix::testing::accessListOf(own);
    const fs::path roots = place.home / "roots.mp4";
    writeOwnedFile(roots, {0, 0, 0600});

    auto run = place.exportTo(own);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(probe(own, "stream=codec_name"), "h264\naac\n");
    EXPECT_EQ(tavix::testing::accessListOf(own), ownList);
    EXPECT_EQ(ownershipOf(own),
              (Ownership{tavix::testing::OrdinaryUser::kUser, tavix::testing::OrdinaryUser::kGroup, 0660}));

    // The same place now exports over root's 0600 file, which the user may neither write nor give
    // away.
    run = place.exportTo(roots);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.output,
              "✗ 导出失败：不能替换 " + roots.string() + "：它属于 root，你没有写入它的权限，请换一个文件名\n");
    EXPECT_EQ(readFile(roots), "the earlier export");
    EXPECT_EQ(ownershipOf(roots), (Ownership{0, 0, 0600}));
    EXPECT_TRUE(leftoverTemporaries(place.home).empty());
}

// A recording cut short (a full disk: meta.json marked interrupted, its clock run on past the movie) exports
// the picture it saved, with its sound; so does one whose meta.json holds no length, and a complete recording
// whose meta.json claims more than the movie backs.
TEST_F(ExportCommandTest, AnInterruptedRecordingExportsThePictureItSaved) {
    ScratchFolder temporary(ScratchFolder::Tmpdir::pointTmpdirHere);
    const fs::path output = temporary / "out.mp4";
    struct CutCase {
        const char* name;
        std::string meta;  // replaces "duration" : 2, in meta.json
        bool interrupted;
    };
    // The three meta.json variants: an interruption claiming 20.3 s with a reason, no length at
    // all, and a complete recording that claims 20.3 s.
    const CutCase cases[] = {
        {"disk full", "\"duration\" : 20.3, \"interruptReason\" : \"磁盘空间不足，screen.mov 无法继续写入\",", true},
        {"no length", "", true},
        {"complete, claiming more than the movie", "\"duration\" : 20.3,", false},
    };
    for (const CutCase& c : cases) {
        const fs::path package = copyOfDemoPackage(temporary.path(), "cut.recording");
        replaceInFile(package / "meta.json", "\"duration\" : 2,", c.meta);
        // The demo's meta.json has "interrupted" : false, so this flips it for the two interrupted
        // cases.
        if (c.interrupted) replaceInFile(package / "meta.json", "\"interrupted\" : false", "\"interrupted\" : true");
        const auto run = runTavix({"--export", output.string(), "--package", package.string()});
        EXPECT_EQ(run.exitCode, 0) << c.name << "\n" << run.output;
        // The header shows the 2.00 s that the movie backs, not the 20.3 s claimed in meta.json.
        EXPECT_TRUE(run.output.starts_with("源  cut.recording  320×180  2.00s\n")) << c.name << "\n" << run.output;
        EXPECT_EQ(run.output.find("20.3"), std::string::npos) << "no length meta.json does not give: " << run.output;
        // Both streams must last about the 2 s of the saved picture, and the sound may be at most
        // 0.03 s away from the video.
        const double video = std::stod(probe(output, "stream=duration", "v"));
        const double sound = std::stod(probe(output, "stream=duration", "a"));
        EXPECT_NEAR(video, 2.0, 0.02) << c.name;
        EXPECT_NEAR(sound, video, 0.03) << c.name;
        fs::remove_all(package);
    }
}

TEST_F(ExportCommandTest, APictureTooSmallForTheEncoderIsRefusedWithItsSmallestSizeAndLeavesNothing) {
    ScratchFolder temporary(ScratchFolder::Tmpdir::pointTmpdirHere);
    const fs::path output = temporary / "out.mp4";
    std::ofstream(output) << "the earlier export";
    // Each size replaces screen.mov with a 2 s red movie at 60 fps, all below the 16×16 that the
    // message names.
    for (int side : {8, 4, 2}) {
        const std::string size = std::to_string(side) + "x" + std::to_string(side);
        const fs::path package = copyOfDemoPackage(temporary.path(), "tiny.recording");
        shell("ffmpeg -nostdin -v error -y -f lavfi -i color=c=red:s=" + size + ":d=2:r=60 -c:v libx264 '" +
              (package / "screen.mov").string() + "'");
        const auto run = runTavix({"--export", output.string(), "--package", package.string()});
        EXPECT_EQ(run.exitCode, 1) << size << "\n" << run.output;
        const std::string shown = std::to_string(side) + "×" + std::to_string(side);
        // The refusal comes after the header and its blank line, so the package was read before
        // the size was rejected.
        EXPECT_TRUE(run.output.ends_with("\n\n✗ 导出失败：画面尺寸 " + shown +
                                         " 太小，无法导出：H.264 编码器至少要 16×16 像素\n"))
            << run.output;
        EXPECT_EQ(readFile(output), "the earlier export");
        EXPECT_TRUE(leftoverTemporaries(temporary.path()).empty()) << size;
        // The package copy is checked as well as the output folder, since neither may keep a
        // temporary.
        EXPECT_TRUE(leftoverTemporaries(package).empty()) << size;
        fs::remove_all(package);
    }
}

// Only the export's own temporaries are swept: files of the user's whose names merely begin the same way stay.
TEST_F(ExportCommandTest, TheUsersOwnFilesNamedLikeTemporariesStay) {
    ScratchFolder temporary(ScratchFolder::Tmpdir::pointTmpdirHere);
    // Names that start the way the export's temporaries do; the last one even ends in an extra
    // ".keep".
    const std::vector<std::pair<std::string, std::string>> ownFiles{
        {".tavix-notes.txt", "notes\n"},
        {".tavix-video-draft.mp4", "a draft of the user's"},
        {".tavix-mux-3F2504E0-4F89-41D3-9A0C-0305E82C3301.mp4.keep", "kept on purpose"},
    };
    for (const auto& [name, bytes] : ownFiles) std::ofstream(temporary / name) << bytes;
    const auto run = runTavix({"--export", (temporary / "a.mp4").string(), "--package", demoPackage().string()});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    for (const auto& [name, bytes] : ownFiles) EXPECT_EQ(readFile(temporary / name), bytes) << name;
    // leftoverTemporaries still finds exactly these three files, so the export swept none of them
    // and left nothing of its own.
    EXPECT_EQ(leftoverTemporaries(temporary.path()).size(), ownFiles.size());
}

// The mean grey level (0..255) of the movie's frame at `seconds`; -1 when none can be decoded.
double meanGrey(const fs::path& movie, double seconds) {
    // Seeks to the instant, decodes one frame as 8-bit grey raw pixels and averages the bytes.
    // std::to_string gives six decimals, for example 0.100000.
    const std::string grey = shell("ffmpeg -nostdin -v error -ss " + std::to_string(seconds) + " -i '" +
                                   movie.string() + "' -frames:v 1 -f rawvideo -pix_fmt gray -");
    // No decoded frame gives -1, which fails every check that asks for more than 40.
    if (grey.empty()) return -1;
    double sum = 0;
    for (unsigned char level : grey) sum += level;
    return sum / double(grey.size());
}

// Numbers no recording holds: either the export leaves them out or holds them to their range and shows the
// recording, or it refuses the package at once. Never a black picture called a success, never an export of
// months of frames.
TEST_F(ExportCommandTest, AbsurdNumbersNeitherExportABlackPictureNorRunForever) {
    ScratchFolder temporary(ScratchFolder::Tmpdir::pointTmpdirHere);
    const fs::path output = temporary / "out.mp4";
    struct AbsurdCase {
        const char* name;
        std::function<void(const fs::path& package)> damage;
        std::vector<std::string> options;
        std::string refusal;  // empty: exported, and it shows the recording
    };
    const std::vector<AbsurdCase> cases{
        {"pointer moves far off the captured area",
         [](const fs::path& p) {
             // 200 pointer moves at x 4e38, far outside the 0-to-1 range, followed by one click at
             // the centre.
             std::ofstream events(p / "events.jsonl");
             for (int i = 0; i < 200; ++i)
                 events << "{\"t\":" << i * 0.01 << ",\"type\":\"move\",\"x\":4e38,\"y\":0.5}\n";
             events << "{\"t\":1,\"type\":\"click\",\"x\":0.5,\"y\":0.5,\"button\":\"left\",\"clickCount\":1}\n";
         },
         {},
         ""},
        {"a pitch beyond the camera's", {}, {"--3d", "--pitch", "1e308"}, ""},
        {"a length the movie cannot back: the movie's",
         [](const fs::path& p) { replaceInFile(p / "meta.json", "\"duration\" : 2,", "\"duration\" : 10000000,"); },
         {},
         ""},
        {"a picture wider than any screen",
         [](const fs::path& p) {
             replaceInFile(p / "meta.json", "\"captureWidth\" : 320,", "\"captureWidth\" : 1000000000000,");
         },
         {},
         "✗ 导出失败：meta.json 里的画面尺寸 captureWidth×captureHeight 无效（1000000000000×180），无法导出\n"},
        {"a frame rate no screen has",
         [](const fs::path& p) { replaceInFile(p / "meta.json", "\"fps\" : 60,", "\"fps\" : 1000000,"); },
         {},
         "✗ 导出失败：帧率无效（1000000），无法导出\n"},
    };
    for (const AbsurdCase& c : cases) {
        // Rewritten for every case, because a case that exports successfully replaces it.
        std::ofstream(output) << "the earlier export";
        const fs::path package = copyOfDemoPackage(temporary.path(), "absurd.recording");
        if (c.damage) c.damage(package);
        std::vector<std::string> args{"--export", output.string(), "--package", package.string()};
        // Any extra options of the case follow the package, for example --3d --pitch 1e308.
        args.insert(args.end(), c.options.begin(), c.options.end());
        const auto run = runTavix(args);
        if (c.refusal.empty()) {
            EXPECT_EQ(run.exitCode, 0) << c.name << "\n" << run.output;
            EXPECT_NE(run.output.find("\n✓ 导出完成\n"), std::string::npos) << c.name;
            // Five instants across the 2 s movie. A mean grey above 40 means the picture is not
            // black there.
            for (double seconds : {0.1, 0.5, 1.0, 1.5, 1.9})
                EXPECT_GT(meanGrey(output, seconds), 40) << c.name << ": black at " << seconds << " s";
        } else {
            EXPECT_EQ(run.exitCode, 1) << c.name;
            // Refusals are checked by the end of the output, so a header printed before the
            // refusal is allowed.
            EXPECT_TRUE(run.output.ends_with(c.refusal)) << c.name << "\n" << run.output;
            EXPECT_EQ(readFile(output), "the earlier export") << c.name;
        }
        EXPECT_TRUE(leftoverTemporaries(temporary.path()).empty()) << c.name;
        fs::remove_all(package);
    }
}

TEST_F(ExportCommandTest, PackagesThatWouldHoldItUpOrLeftNoPictureAreRefusedWithTheirReason) {
    ScratchFolder temporary(ScratchFolder::Tmpdir::pointTmpdirHere);
    const fs::path earlier = temporary / "out.mp4";
    std::ofstream(earlier) << "the earlier export";
    // Builds a damage step that swaps the named file for a FIFO, so reading it would wait for a
    // writer. An ASSERT failure here returns only from the inner lambda.
    const auto fifo = [](const char* file) {
        return [file](const fs::path& package) {
            fs::remove(package / file);
            ASSERT_EQ(::mkfifo((package / file).c_str(), 0600), 0);
        };
    };
    struct RefusedCase {
        const char* name;
        std::function<void(const fs::path& package)> damage;
        std::string reason;
    };
    // edit.json is not in the demo package. Removing a file that is not there does nothing, so
    // mkfifo still creates the FIFO.
    const std::vector<RefusedCase> cases{
        {"events.jsonl a FIFO", fifo("events.jsonl"), "录制包已损坏：events.jsonl 不是普通文件"},
        {"screen.mov a FIFO", fifo("screen.mov"), "录制包已损坏：screen.mov 不是普通文件"},
        {"meta.json a FIFO", fifo("meta.json"), "录制包已损坏：meta.json 不是普通文件"},
        {"edit.json a FIFO", fifo("edit.json"), "录制包已损坏：edit.json 不是普通文件"},
        // The effect report refuses it too, as every reader does.
        {"crashed before its first movie fragment",
         [](const fs::path& p) {
             replaceInFile(p / "meta.json", "\"duration\" : 2,", "");  // a crashed recording's meta.json
             replaceInFile(p / "meta.json", "\"interrupted\" : false", "\"interrupted\" : true");
             fs::resize_file(p / "screen.mov", 20);  // the movie's header alone
         },
         std::string(kNoPictureMessage)},
    };
    for (const RefusedCase& c : cases) {
        const fs::path package = copyOfDemoPackage(temporary.path(), "bad.recording");
        c.damage(package);
        const auto exported = runTavix({"--export", earlier.string(), "--package", package.string()});
        EXPECT_EQ(exported.exitCode, 1) << c.name;
        // The export and the effect report share the reason and differ only in the prefix.
        EXPECT_EQ(exported.output, "读取录制包失败：" + c.reason + "\n") << c.name;
        const auto report = runTavix({"--dump-effects", "--package", package.string()});
        EXPECT_EQ(report.exitCode, 1) << c.name;
        EXPECT_EQ(report.output, "读取失败：" + c.reason + "\n") << c.name;
        EXPECT_EQ(readFile(earlier), "the earlier export") << c.name;
        EXPECT_TRUE(leftoverTemporaries(temporary.path()).empty()) << c.name;
        fs::remove_all(package);
    }
}

// The export is cancelled at every stage, also while a large package is still being read: the process
// ends at once, before it has printed or written anything.
TEST_F(ExportCommandTest, QuitSignalsEndItWhileThePackageIsStillLoading) {
    ScratchFolder temporary(ScratchFolder::Tmpdir::pointTmpdirHere);
    const fs::path output = temporary / "out.mp4";
    std::ofstream(output) << "the earlier export";
    const fs::path package = copyOfDemoPackage(temporary.path(), "slow.recording");
    {
        // 100 MB of lines that take the loader's slow path and are dropped (seconds to read, little memory).
        std::string lines;
        // Each line is 22 bytes: 200,000 lines make 4.4 MB, and writing them 23 times makes about
        // 101 MB.
        for (int i = 0; i < 200'000; ++i) lines += "{\"t\":1,\"type\":\"drag\"}\n";
        std::ofstream events(package / "events.jsonl", std::ios::binary);
        for (int i = 0; i < 23; ++i) events << lines;
    }
    // Each exit code is 128 plus the signal's number: SIGINT 2 gives 130, SIGTERM 15 gives 143,
    // SIGHUP 1 gives 129.
    for (auto [number, exitCode] : {std::pair{SIGINT, 130}, std::pair{SIGTERM, 143}, std::pair{SIGHUP, 129}}) {
        TavixProcess tavix({"--export", output.string(), "--package", package.string()});
        // Once the process holds events.jsonl open it is still loading, so the signal arrives
        // before any frame is drawn.
        ASSERT_TRUE(tavix.waitForOpenFile(package / "events.jsonl", std::chrono::seconds(20))) << strsignal(number);
        tavix.signal(number);
        const auto run = tavix.finish();
        EXPECT_EQ(run.exitCode, exitCode) << strsignal(number) << "\n" << run.output;
        // The output holds only a newline and the cancellation, without the header, because the
        // package never finished loading.
        EXPECT_EQ(run.output, "\n✗ 导出失败：已取消\n") << strsignal(number);
        EXPECT_EQ(readFile(output), "the earlier export");
        EXPECT_TRUE(leftoverTemporaries(temporary.path()).empty()) << strsignal(number);
    }
}

TEST_F(ExportCommandTest, QuitSignalsCancelTheExportWithTheirExitCodesAndLeaveNothing) {
    ScratchFolder temporary(ScratchFolder::Tmpdir::pointTmpdirHere);
    const fs::path output = temporary / "out.mp4";
    std::ofstream(output) << "the earlier export";
    for (auto [number, exitCode] : {std::pair{SIGINT, 130}, std::pair{SIGTERM, 143}, std::pair{SIGHUP, 129}}) {
        TavixProcess tavix({"--export", output.string(), "--package", demoPackage().string()});
        // Waits for the first progress line, so the signal lands while frames are being written.
        ASSERT_TRUE(tavix.waitForOutput("%\n")) << "no progress line";
        tavix.signal(number);
        const auto run = tavix.finish();
        EXPECT_EQ(run.exitCode, exitCode) << strsignal(number) << "\n" << run.output;
        // The cancellation follows the progress lines and a blank line.
        EXPECT_TRUE(run.output.ends_with("\n\n✗ 导出失败：已取消\n")) << run.output;
        EXPECT_EQ(readFile(output), "the earlier export");
        EXPECT_TRUE(leftoverTemporaries(temporary.path()).empty()) << strsignal(number);
    }
}

TEST_F(ExportCommandTest, AKilledExportsLeftoversAreSweptByTheNextWhileARunningExportsStay) {
    ScratchFolder temporary(ScratchFolder::Tmpdir::pointTmpdirHere);
    const std::string package = demoPackage().string();
    {
        TavixProcess killed({"--export", (temporary / "killed.mp4").string(), "--package", package});
        ASSERT_TRUE(killed.waitForOutput("%\n"));
        killed.signal(SIGKILL);
        // The killed export has no chance to remove its temporaries, which is why some must be
        // found below.
        EXPECT_EQ(killed.finish().endedBySignal, SIGKILL);
    }
    // Its video, and the sound it mixes meanwhile (or has mixed).
    const auto leftovers = leftoverTemporaries(temporary.path());
    ASSERT_FALSE(leftovers.empty()) << "a killed export cannot clean up";
    ASSERT_LE(leftovers.size(), 2u);

    // A second export is held still (SIGSTOP keeps its lock) while a third one starts in the folder.
    TavixProcess paused({"--export", (temporary / "paused.mp4").string(), "--package", package});
    ASSERT_TRUE(paused.waitForOutput("%\n"));
    // A stopped process keeps its lock on its temporaries. Its files are the new leftovers not
    // already in the killed export's list.
    paused.signal(SIGSTOP);
    std::vector<std::string> pausedFiles;
    for (const std::string& name : leftoverTemporaries(temporary.path()))
        if (std::ranges::count(leftovers, name) == 0) pausedFiles.push_back(name);
    ASSERT_FALSE(pausedFiles.empty());

    // This third export sweeps the killed export's files but must leave the stopped one's in
    // place.
    const auto next = runTavix({"--export", (temporary / "next.mp4").string(), "--package", package});
    EXPECT_EQ(next.exitCode, 0) << next.output;
    const auto left = leftoverTemporaries(temporary.path());
    for (const std::string& name : leftovers)
        EXPECT_EQ(std::ranges::count(left, name), 0) << "the killed export's file is swept: " << name;
    for (const std::string& name : pausedFiles)
        EXPECT_EQ(std::count(left.begin(), left.end(), name), 1) << "a running export's file stays: " << name;

    // Once resumed, the stopped export finishes and removes its own temporaries, leaving the
    // folder empty.
    paused.signal(SIGCONT);
    EXPECT_EQ(paused.finish().exitCode, 0);
    EXPECT_TRUE(fs::is_regular_file(temporary / "paused.mp4"));
    EXPECT_TRUE(leftoverTemporaries(temporary.path()).empty());
}

TEST_F(ExportCommandTest, TheDefaultExportCarriesSystemAudioAndNarrationInItsOneAudioTrack) {
    ScratchFolder temporary(ScratchFolder::Tmpdir::pointTmpdirHere);
    const fs::path output = temporary / "out.mp4";
    const auto run = runTavix({"--export", output.string(), "--package", demoPackage().string()});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto streams = tavix::testing::probeStreams(output);
    // Exactly two streams, the second of them audio: both sources are mixed into one track.
    ASSERT_EQ(streams.size(), 2u);
    EXPECT_EQ(streams[1].type, "audio");
    const auto sound = tavix::testing::decodeAudio(output, 0);
    // The demo's system audio is a 440 Hz tone and its microphone a 660 Hz one, from 0.2 s on.
    EXPECT_GT(tavix::testing::toneDecibels(sound, 440, 0.5, 1.5), -20) << "system audio";
    EXPECT_GT(tavix::testing::toneDecibels(sound, 660, 0.5, 1.5), -20) << "narration";
    EXPECT_LT(tavix::testing::toneDecibels(sound, 1000, 0.5, 1.5), -40) << "a tone that is not there";
}

TEST_F(ExportCommandTest, ANanVolumeCountsAsNotGiven) {
    ScratchFolder temporary(ScratchFolder::Tmpdir::pointTmpdirHere);
    const fs::path log = temporary / "log.txt";
    // With nan for both volumes the export still succeeds, and its log shows both gains as 1.0.
    TavixProcess tavix({"--export", (temporary / "out.mp4").string(), "--package", demoPackage().string(), "--sys-vol",
                        "nan", "--mic-vol", "nan"},
                       {{}, log});
    EXPECT_EQ(tavix.finish().exitCode, 0);
    EXPECT_NE(readFile(log).find("audio gains applied: 2:1.0 3:1.0\n"), std::string::npos) << readFile(log);
}

TEST_F(ExportCommandTest, TildeOutputGoesIntoTheHomeFolder) {
    ScratchFolder home(ScratchFolder::Tmpdir::pointTmpdirHere);
    // "~/clip.mp4" reaches the program unexpanded, with no shell in between, so the program must
    // resolve it against HOME.
    const auto run = runTavix({"--export", "~/clip.mp4", "--package", demoPackage().string(), "--no-auto"},
                              {{"HOME", home.path().string()}});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // The printed destination is the expanded path inside the home folder.
    EXPECT_NE(run.output.find("\n出  " + (home.path() / "clip.mp4").string() + "\n"), std::string::npos) << run.output;
    EXPECT_TRUE(fs::is_regular_file(home.path() / "clip.mp4"));
}

}  // namespace
}  // namespace tavix::cli
