// A quit during a recording, sent to the tavix executable as a user's kill, Ctrl-C, a closed terminal or the end of
// the session sends it: the recording is finished as the stop button finishes it, however long its disk takes (its
// library on a disk that stalls past the quit's 5-s deadline), and then the process ends with exit 0, without
// opening the editor on it. A second signal ends the process at once, its package as after a crash. When the display
// goes away (the X server ends, as at logout) the recording is finished too.
#include "base/settings/SettingsStore.h"
#include "model/library/RecordingLibrary.h"
#include "platform/media/PlayableLength.h"
#include "support/MissingRight.h"
#include "support/PrivateDisplayTest.h"
#include "support/RecordingUnderWay.h"
#include "support/ScratchFolder.h"
#include "support/StallingDisk.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <thread>

namespace tavix::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// What a quit takes beyond the disk's stall: the stop, the finish, the teardown (on a busy machine).
constexpr auto kQuitAfterTheDisk = 20s;
// Past the 5 s the quit once gave a recording to finish.
constexpr double kStallSeconds = 6.5;
// "At once" on a busy machine, well within the 4 s the quit's deadline once left after a second signal.
constexpr auto kAtOnce = 2500ms;

class QuitDuringRecordingTest : public PrivateDisplayTest {
protected:
    void TearDown() override {
        if (tavix.state() != QProcess::NotRunning) {
            tavix.kill();
            tavix.waitForFinished(30000);
        }
    }

    // Starts tavix with "--auto-record" over a library at `library` (sound and camera off: the display has
    // neither), and waits for the recording's first frame; the package being recorded.
    std::optional<fs::path> startRecording(const fs::path& library, const fs::path& home) {
        fs::create_directories(library);
        settings::SettingsStore store(QString::fromStdString((home / "config/Tavix/Tavix.conf").string()));
        store.setString(RecordingLibrary::kRootKey, QString::fromStdString(library.string()));
        for (const char* key : {"capture.microphone", "capture.systemAudio", "capture.camera"})
            store.setBool(QString::fromLatin1(key), false);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", QString::fromStdString(server_->display()));
        env.insert("HOME", QString::fromStdString(home.string()));
        env.insert("XDG_CONFIG_HOME", QString::fromStdString((home / "config").string()));
        env.insert("XDG_RUNTIME_DIR", QString::fromStdString(home.string()));
        tavix.setProcessEnvironment(env);
        log = home / "tavix.log";
        tavix.setStandardOutputFile(QString::fromStdString(log.string()));
        tavix.setStandardErrorFile(QString::fromStdString(log.string()), QIODevice::Append);
        tavix.start(QStringLiteral(TAVIX_BINARY), {"--auto-record"});
        if (!tavix.waitForStarted(10000)) return std::nullopt;
        return packageOnceRecording(library);
    }
    // Waits for the process to end; how long it took from `since`.
    std::optional<Clock::duration> waitForTheEnd(Clock::time_point since, Clock::duration within) {
        if (!tavix.waitForFinished(int(std::chrono::duration_cast<std::chrono::milliseconds>(within).count())))
            return std::nullopt;
        return Clock::now() - since;
    }
    std::string logText() const {
        QFile file(QString::fromStdString(log.string()));
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
    }
    // The package's meta.json as its files hold it, with the picture's length and whether the kept room is left.
    struct Kept {
        nlohmann::json meta;
        std::optional<double> picture;
        bool roomLeft = false;
    };
    static Kept keptIn(const fs::path& package) {
        std::ifstream meta(package / "meta.json");
        return {nlohmann::json::parse(meta, nullptr, false), media::playablePictureSeconds(package / "screen.mov"),
                fs::exists(package / ".meta.json.room")};
    }
    // A recording finished as the stop button finishes it: complete, its picture as long as it says, not opened.
    void expectFinishedAndNotOpened(const fs::path& package) {
        const Kept kept = keptIn(package);
        ASSERT_TRUE(kept.meta.is_object()) << package;
        EXPECT_FALSE(kept.meta.value("interrupted", true)) << kept.meta.dump();
        ASSERT_TRUE(kept.meta.contains("duration")) << kept.meta.dump();
        const double duration = kept.meta["duration"].get<double>();
        EXPECT_GT(duration, 0.5);
        ASSERT_TRUE(kept.picture) << "screen.mov holds no picture";
        EXPECT_NEAR(*kept.picture, duration, 0.5);
        EXPECT_FALSE(kept.roomLeft);
        EXPECT_EQ(logText().find("opened " + package.filename().string()), std::string::npos)
            << "the editor opened the recording on the way out";
    }

    ScratchFolder scratch;
    QProcess tavix;
    fs::path log;
};

struct QuitCase {
    const char* name;
    int signal;
    int together;                        // sent right after the first (a session's end: SIGTERM, SIGHUP); 0: none
    std::optional<double> stallSeconds;  // the library's disk stalls this long from the signal on; none: a plain disk
};

TEST_F(QuitDuringRecordingTest, AQuitSignalFinishesTheRecordingHoweverLongItsDiskTakesAndDoesNotOpenTheEditor) {
    const QuitCase cases[] = {
        {"SIGTERM", SIGTERM, 0, std::nullopt},
        {"SIGINT, the disk stalled", SIGINT, 0, kStallSeconds},
        {"SIGHUP, the disk stalled", SIGHUP, 0, kStallSeconds},
        {"SIGTERM and SIGHUP together (the session ends), the disk stalled", SIGTERM, SIGHUP, kStallSeconds},
    };
    int run = 0;
    for (const QuitCase& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path home = scratch / ("home-" + std::to_string(++run));
        std::unique_ptr<StallingDisk> disk;
        fs::path library = home / "Library";
        if (c.stallSeconds) {
            TAVIX_NEEDS_RIGHT(StallingDisk::mayMount(), StallingDisk::kMountNeeds);
            auto mounted = StallingDisk::mountAt(home / "disk", home / "backing", {});
            ASSERT_TRUE(mounted) << mounted.error();
            disk = std::move(*mounted);
            library = disk->path() / "Library";
        }
        const std::optional<fs::path> package = startRecording(library, home);
        ASSERT_TRUE(package) << "the recording did not start\n" << logText();
        std::this_thread::sleep_for(1s);
        if (disk) ASSERT_TRUE(disk->stall(*c.stallSeconds));
        const auto sent = Clock::now();
        ::kill(pid_t(tavix.processId()), c.signal);
        if (c.together) ::kill(pid_t(tavix.processId()), c.together);
        const auto took = waitForTheEnd(sent, std::chrono::duration_cast<Clock::duration>(
                                                  std::chrono::duration<double>(c.stallSeconds.value_or(0))) +
                                                  kQuitAfterTheDisk);
        ASSERT_TRUE(took) << "the quit did not end Tavix";
        EXPECT_EQ(tavix.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(tavix.exitCode(), 0) << logText();
        if (c.stallSeconds)
            EXPECT_GE(std::chrono::duration<double>(*took).count(), *c.stallSeconds - 0.5)
                << "ended before the disk answered";
        expectFinishedAndNotOpened(*package);
    }
}

// A second signal a second after the first ends the process at once, while the recording's last writes are held by
// the disk (one whose held writes give up when their process is killed, as a network share's): the package keeps
// its whole fragments and the meta.json of its start, which tells that the recording was cut short.
TEST_F(QuitDuringRecordingTest, ASecondSignalEndsTavixAtOnceLeavingThePackageAsAfterACrash) {
    TAVIX_NEEDS_RIGHT(StallingDisk::mayMount(), StallingDisk::kMountNeeds);
    auto mounted = StallingDisk::mountAt(scratch / "disk", scratch / "backing", {.interruptible = true});
    ASSERT_TRUE(mounted) << mounted.error();
    const std::unique_ptr<StallingDisk> disk = std::move(*mounted);
    const std::optional<fs::path> package = startRecording(disk->path() / "Library", scratch.path());
    ASSERT_TRUE(package) << "the recording did not start\n" << logText();
    std::this_thread::sleep_for(1s);
    ASSERT_TRUE(disk->stall(60));
    ::kill(pid_t(tavix.processId()), SIGTERM);
    std::this_thread::sleep_for(1s);
    const auto second = Clock::now();
    ::kill(pid_t(tavix.processId()), SIGTERM);
    const auto took = waitForTheEnd(second, 15s);
    ASSERT_TRUE(took) << "the second signal did not end Tavix";
    EXPECT_LT(*took, kAtOnce) << "the second signal ended Tavix after " << std::chrono::duration<double>(*took).count()
                              << " s";
    EXPECT_EQ(tavix.exitCode(), 128 + SIGTERM) << logText();
    EXPECT_EQ(tavix.exitStatus(), QProcess::NormalExit);
    // As the disk holds them (read beside the stalled mount).
    const Kept kept = keptIn(scratch / "backing" / "Library" / package->filename());
    EXPECT_TRUE(kept.meta.value("interrupted", false)) << kept.meta.dump();
    EXPECT_EQ(kept.meta.value("interruptReason", ""), "录制未正常结束：程序在录制途中退出");
    EXPECT_FALSE(kept.meta.contains("duration")) << kept.meta.dump();
}

// The X server ends while Tavix records (the session is over): Qt ends the process from its event loop, and the
// recording is finished before it goes.
TEST_F(QuitDuringRecordingTest, TheDisplayGoingAwayFinishesTheRecordingBeforeTheProcessEnds) {
    const std::optional<fs::path> package = startRecording(scratch / "Library", scratch.path());
    ASSERT_TRUE(package) << "the recording did not start\n" << logText();
    std::this_thread::sleep_for(1s);
    helper_.reset();
    server_.reset();
    ASSERT_TRUE(waitForTheEnd(Clock::now(), kQuitAfterTheDisk)) << "Tavix stays without its display";
    const Kept kept = keptIn(*package);
    ASSERT_TRUE(kept.meta.contains("duration")) << kept.meta.dump() << "\n" << logText();
    ASSERT_TRUE(kept.picture) << "screen.mov holds no picture";
    EXPECT_NEAR(*kept.picture, kept.meta["duration"].get<double>(), 0.5);
    EXPECT_FALSE(kept.roomLeft);
}

}  // namespace
}  // namespace tavix::testing
