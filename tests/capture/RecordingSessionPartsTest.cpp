// The pure parts of the recording session: its states, the completion of meta.json at the stop and
// the making of package folders.
#include "base/files/FolderLock.h"
#include "capture/PackageFolder.h"
#include "capture/RecordingClock.h"
#include "capture/RecordingMetaCompletion.h"
#include "capture/RecordingSessionState.h"
#include "base/settings/SettingsStore.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace tavix {
namespace {

using State = RecordingSessionState;
using testing::ScratchFolder;

// Two states are equal only when both kind and payload match. An empty failure and an empty finish
// differ by kind alone.
TEST(RecordingSessionStateTest, EqualityLooksAtThePayloadAndTheDebugTextNamesIt) {
    EXPECT_EQ(State::idle(), State::idle());
    EXPECT_NE(State::idle(), State::preparing());
    EXPECT_EQ(State::finished("/a.recording"), State::finished("/a.recording"));
    EXPECT_NE(State::finished("/a.recording"), State::finished("/b.recording"));
    EXPECT_EQ(State::failed("没有可用的显示器"), State::failed("没有可用的显示器"));
    EXPECT_NE(State::failed("a"), State::failed("b"));
    EXPECT_NE(State::failed(""), State::finished(""));

    EXPECT_EQ(State::recording().debugText(), "recording");
    EXPECT_EQ(State::finishing().debugText(), "finishing");
    EXPECT_EQ(State::failed("录制包丢失").debugText(), "failed(\"录制包丢失\")");
    EXPECT_EQ(State::finished("/x/1.recording").debugText(), "finished(/x/1.recording)");
}

// The record as written at the start: the capture size and which side streams were asked for. The
// other fields keep their defaults.
RecordingMeta startedMeta(bool microphone, bool camera) {
    RecordingMeta meta;
    meta.captureWidth = 320;
    meta.captureHeight = 180;
    meta.hasMicrophone = microphone;
    meta.hasCamera = camera;
    return meta;
}

TEST(RecordingMetaCompletionTest, TheReportAndTheDurationFillTheStartedRecord) {
    ScreenCaptureEngine::Report report;
    report.firstFramePTS = 100.25;
    report.droppedFrames = 3;
    // In order: the microphone's first sample PTS and failure, the camera's first frame and first
    // lit PTS, and the camera's failure.
    const SideStreamFigures figures{200.5, std::nullopt, 201.0, 202.0, std::nullopt};
    // No notice and no KeptTracks are given, so every track counts as kept.
    const CompletedRecordingMeta completed = completeRecordingMeta(startedMeta(true, true), report, 4.5, {}, figures);
    EXPECT_EQ(completed.meta.firstFramePTS, 100.25);
    EXPECT_EQ(completed.meta.duration, 4.5);
    EXPECT_EQ(completed.meta.droppedFrames, 3);
    EXPECT_FALSE(completed.meta.interrupted);
    EXPECT_EQ(completed.meta.interruptReason, std::nullopt);
    EXPECT_EQ(completed.meta.micFirstSamplePTS, 200.5);
    EXPECT_EQ(completed.meta.cameraFirstFramePTS, 201.0);
    EXPECT_EQ(completed.meta.cameraFirstLitPTS, 202.0);
    EXPECT_EQ(completed.meta.captureWidth, 320);
    // Empty when no side stream failed.
    EXPECT_FALSE(completed.sideStreamFailures);
}

TEST(RecordingMetaCompletionTest, SideStreamsCountOnlyWhenTheyRanAndTheirFailuresJoinTheReason) {
    struct Case {
        const char* name;
        bool microphone, camera;
        std::optional<std::string> screenReason, notice;
        bool interrupted;
        std::optional<std::string> reason, sideStreams;
    };
    // The recorders still hold an earlier recording's figures and failures in every case.
    const SideStreamFigures stale{1.0, "磁盘已满", 2.0, 3.0, "写入失败"};
    // The reason is the report's own reason, or the notice when the report has none. Then come the
    // failures of the side streams that ran, each with its label and joined by "；". When the
    // report has a reason, the notice is dropped. sideStreamFailures holds only the side-stream
    // part.
    const Case cases[] = {
        {"neither ran", false, false, std::nullopt, std::nullopt, false, std::nullopt, std::nullopt},
        {"camera only", false, true, std::nullopt, std::nullopt, true, "摄像头：写入失败", "摄像头：写入失败"},
        {"both", true, true, std::nullopt, std::nullopt, true, "麦克风：磁盘已满；摄像头：写入失败",
         "麦克风：磁盘已满；摄像头：写入失败"},
        {"screen interrupted", false, true, "R", std::nullopt, true, "R；摄像头：写入失败", "摄像头：写入失败"},
        {"notice only", false, false, std::nullopt, "屏幕捕获意外停止", true, "屏幕捕获意外停止", std::nullopt},
        {"report's reason first", false, false, "R", "N", true, "R", std::nullopt},
    };
    for (const Case& c : cases) {
        ScreenCaptureEngine::Report report;
        report.interrupted = c.screenReason.has_value();
        report.interruptReason = c.screenReason;
        const auto completed = completeRecordingMeta(startedMeta(c.microphone, c.camera), report, 1.0, c.notice, stale);
        EXPECT_EQ(completed.meta.interrupted, c.interrupted) << c.name;
        EXPECT_EQ(completed.meta.interruptReason, c.reason) << c.name;
        EXPECT_EQ(completed.sideStreamFailures, c.sideStreams) << c.name;
        // Figures from a stream that was not started this time are dropped, even though the
        // recorders still hold them.
        EXPECT_EQ(completed.meta.micFirstSamplePTS, c.microphone ? std::optional(1.0) : std::nullopt) << c.name;
        EXPECT_EQ(completed.meta.cameraFirstFramePTS, c.camera ? std::optional(2.0) : std::nullopt) << c.name;
        EXPECT_EQ(completed.meta.cameraFirstLitPTS, c.camera ? std::optional(3.0) : std::nullopt) << c.name;
    }
}

// The system audio's end while recording is named like the microphone's and the camera's, first; screen.mov
// without its system-audio track (the capture could add none, or wrote none) is not said to have one.
TEST(RecordingMetaCompletionTest, TheSystemAudiosEndIsNamedAndItsTrackIsSaidOnlyWhenThere) {
    struct Case {
        const char* name;
        bool requested, written;
        std::optional<std::string> systemAudioFailure, micFailure;
        bool hasSystemAudio;
        std::optional<std::string> reason;
    };
    // The system audio is claimed only when it was both asked for and written. Its failure counts
    // only when it was asked for, and it is named before the microphone.
    const Case cases[] = {
        {"ran to the end", true, true, std::nullopt, std::nullopt, true, std::nullopt},
        {"server gone", true, true, "断开了", std::nullopt, true, "系统声音：断开了"},
        {"server gone, microphone too", true, true, "断开了", "也断开了", true, "系统声音：断开了；麦克风：也断开了"},
        {"no track written", true, false, std::nullopt, std::nullopt, false, std::nullopt},
        {"not asked for", false, false, "断开了", std::nullopt, false, std::nullopt},
    };
    for (const Case& c : cases) {
        RecordingMeta started = startedMeta(true, false);
        started.hasSystemAudio = c.requested;
        ScreenCaptureEngine::Report report;
        report.hasSystemAudio = c.written;
        report.systemAudioFailure = c.systemAudioFailure;
        // Only the microphone's PTS and failure are set; the camera fields are empty.
        const auto completed = completeRecordingMeta(started, report, 1.0, {}, {1.0, c.micFailure, {}, {}, {}});
        EXPECT_EQ(completed.meta.hasSystemAudio, c.hasSystemAudio) << c.name;
        EXPECT_EQ(completed.meta.interruptReason, c.reason) << c.name;
        EXPECT_EQ(completed.meta.interrupted, c.reason.has_value()) << c.name;
        // With no screen reason or notice, the whole reason is the side-stream part.
        EXPECT_EQ(completed.sideStreamFailures, c.reason) << c.name;
    }
}

// A side stream whose file kept nothing (its writer failed before its first fragment was whole, or its source never
// delivered) is not claimed, and is named with the failures; the page's warning says whether the picture was saved.
TEST(RecordingMetaCompletionTest, ASideTrackThatKeptNothingIsNotClaimedAndThePageSaysWhatWasSaved) {
    struct Case {
        const char* name;
        KeptTracks kept;
        std::optional<std::string> micFailure, cameraFailure, notice;
        bool hasSystemAudio, hasMicrophone, hasCamera;
        std::optional<std::string> reason, warning;
    };
    const KeptTracks all;
    // Copies the default KeptTracks, which keeps every track, and clears the one member given by
    // pointer.
    const auto without = [](bool KeptTracks::*track) {
        KeptTracks kept;
        kept.*track = false;
        return kept;
    };
    KeptTracks nothing{false, false, false, false};
    KeptTracks micAndCameraLost = without(&KeptTracks::microphone);
    micAndCameraLost.camera = false;
    KeptTracks onlyPictureLost = without(&KeptTracks::picture);
    // The picture and the system audio are cleared together, as a screen.mov that holds nothing
    // loses both.
    onlyPictureLost.systemAudio = false;
    const std::string full = "磁盘空间不足，mic.m4a 无法继续写入";
    // A lost side stream is no longer claimed and its PTS is dropped. Its name in the reason gets
    // a "recorded nothing" clause, after its failure when there is one. The warning leaves out the
    // notice and ends with a sentence on whether the picture was saved. That sentence differs when
    // a named stream still kept a part, as in the camera-and-microphone case.
    const Case cases[] = {
        {"everything kept", all, std::nullopt, std::nullopt, std::nullopt, true, true, true, std::nullopt,
         std::nullopt},
        {"the microphone failed before its first fragment", without(&KeptTracks::microphone), full, std::nullopt,
         "磁盘空间不足", true, false, true, "磁盘空间不足；麦克风：" + full + "，没有录下任何声音",
         "麦克风：" + full + "，没有录下任何声音。画面已保存，但这部分素材没有保存下来。"},
        {"the microphone never delivered", without(&KeptTracks::microphone), std::nullopt, std::nullopt, std::nullopt,
         true, false, true, "麦克风：没有录下任何声音",
         "麦克风：没有录下任何声音。画面已保存，但这部分素材没有保存下来。"},
        {"the system audio kept nothing", without(&KeptTracks::systemAudio), std::nullopt, std::nullopt, std::nullopt,
         false, true, true, "系统声音：没有录下任何声音",
         "系统声音：没有录下任何声音。画面已保存，但这部分素材没有保存下来。"},
        {"the camera kept nothing, the microphone a part", without(&KeptTracks::camera), "断开了", std::nullopt,
         std::nullopt, true, true, false, "麦克风：断开了；摄像头：没有录下任何画面",
         "麦克风：断开了；摄像头：没有录下任何画面。画面已保存，但这部分素材不完整。"},
        {"microphone and camera lost", micAndCameraLost, full, "写入失败", std::nullopt, true, false, false,
         "麦克风：" + full + "，没有录下任何声音；摄像头：写入失败，没有录下任何画面",
         "麦克风：" + full +
             "，没有录下任何声音；摄像头：写入失败，没有录下任何画面。画面已保存，但这部分素材没有保存下来。"},
        {"nothing kept: the lost screen.mov's sound is not named apart", nothing, full, std::nullopt, "磁盘空间不足",
         false, false, false, "磁盘空间不足；麦克风：" + full + "，没有录下任何声音；摄像头：没有录下任何画面",
         "麦克风：" + full + "，没有录下任何声音；摄像头：没有录下任何画面。画面没有保存下来，这段录制打不开。"},
        {"only the picture lost", onlyPictureLost, std::nullopt, std::nullopt, "磁盘空间不足", false, true, true,
         "磁盘空间不足", "画面没有保存下来，这段录制打不开。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingMeta started = startedMeta(true, true);
        started.hasSystemAudio = true;
        ScreenCaptureEngine::Report report;
        report.hasSystemAudio = true;
        const SideStreamFigures figures{200.5, c.micFailure, 201.0, 202.0, c.cameraFailure};
        // The sixth argument says which tracks the files actually kept.
        const auto completed = completeRecordingMeta(started, report, 1.0, c.notice, figures, c.kept);
        EXPECT_EQ(completed.meta.hasSystemAudio, c.hasSystemAudio);
        EXPECT_EQ(completed.meta.hasMicrophone, c.hasMicrophone);
        EXPECT_EQ(completed.meta.hasCamera, c.hasCamera);
        EXPECT_EQ(completed.meta.micFirstSamplePTS, c.hasMicrophone ? std::optional(200.5) : std::nullopt);
        EXPECT_EQ(completed.meta.cameraFirstFramePTS, c.hasCamera ? std::optional(201.0) : std::nullopt);
        EXPECT_EQ(completed.meta.cameraFirstLitPTS, c.hasCamera ? std::optional(202.0) : std::nullopt);
        EXPECT_EQ(completed.meta.interruptReason, c.reason);
        EXPECT_EQ(completed.meta.interrupted, c.reason.has_value());
        EXPECT_EQ(completed.warning, c.warning);
    }
}

TEST(RecordingMetaCompletionTest, WhileRecordingTheFileSaysTheRecordingDidNotEndAndHoldsNoLength) {
    RecordingMeta started = startedMeta(true, false);
    started.duration = 3.0;  // never kept: only the stop knows the length
    // The camera did not start for this recording: what its recorder still holds does not count.
    const SideStreamFigures known{100.52, std::nullopt, 100.9, 101.2, std::nullopt};
    // The provisional record is written while recording. It is marked interrupted with a fixed
    // reason, has no duration, and takes the given first frame. Side-stream figures count only for
    // the streams that were started.
    const RecordingMeta provisional = provisionalRecordingMeta(started, 100.5, known);
    EXPECT_TRUE(provisional.interrupted);
    EXPECT_EQ(provisional.interruptReason, "录制未正常结束：程序在录制途中退出");
    EXPECT_EQ(provisional.duration, std::nullopt);
    EXPECT_EQ(provisional.firstFramePTS, 100.5);
    EXPECT_EQ(provisional.micFirstSamplePTS, 100.52);
    EXPECT_EQ(provisional.cameraFirstFramePTS, std::nullopt);
    EXPECT_EQ(provisional.cameraFirstLitPTS, std::nullopt);
    EXPECT_TRUE(provisional.hasMicrophone);
    EXPECT_EQ(provisional.captureWidth, 320);
    // Without a first frame or figures, the first frame stays empty.
    EXPECT_EQ(provisionalRecordingMeta(started, std::nullopt).firstFramePTS, std::nullopt);
    // With only the camera started, its first lit PTS is taken from the figures.
    EXPECT_EQ(provisionalRecordingMeta(startedMeta(false, true), 100.5, known).cameraFirstLitPTS, 101.2);
}

// The recording's length runs to the stop request; whatever the recorders take to stop afterwards (seconds on a
// busy machine) is not part of it.
TEST(RecordingClockTest, TheLengthEndsAtTheStopRequestHoweverLongTheStopTakes) {
    struct Case {
        const char* name;
        std::optional<double> start, stopRequest;
        double finish;  // when the length is read: after the recorders have stopped
        std::optional<double> length;
    };
    // The length is the stop request minus the start, read at any time afterwards: 101.6 - 100 =
    // 1.6 even when read at 110.95. Before a stop it is now minus start. Without a start there is
    // no length.
    const Case cases[] = {
        {"quiet machine", 100.0, 112.0, 112.1, 12.0},
        {"busy machine: the stop takes 9 s", 100.0, 101.6, 110.95, 1.6},
        {"still running: the length so far", 100.0, std::nullopt, 104.5, 4.5},
        {"stopped at once", 100.0, 100.0, 103.0, 0.0},
        {"never started", std::nullopt, 50.0, 60.0, std::nullopt},
    };
    for (const Case& c : cases) {
        double now = 0;
        // The clock reads time through this function, so setting now moves time in the test.
        RecordingClock clock([&now] { return now; });
        if (c.start) {
            now = *c.start;
            clock.markStarted();
        }
        if (c.stopRequest) {
            now = *c.stopRequest;
            clock.markStopRequested();
        }
        now = c.finish;
        // A second request (an interruption while the user's stop is finishing) changes nothing.
        if (c.stopRequest) clock.markStopRequested();
        ASSERT_EQ(clock.elapsed().has_value(), c.length.has_value()) << c.name;
        if (c.length) {
            EXPECT_NEAR(*clock.elapsed(), *c.length, 1e-9) << c.name;
        }
    }
}

// The editor's timeline and the export begin at the first frame: the length runs from it, whether the microphone
// and the camera took their time to start before the recording state or a busy machine grabbed it late.
TEST(RecordingClockTest, TheFirstFrameBeginsTheTimeline) {
    struct Case {
        const char* name;
        std::optional<double> firstFrame;
        double length;
    };
    // Started at 100, stop asked for at 102.
    const Case cases[] = {
        {"first frame before the start, the microphone starting in between", 99.94, 2.06},
        {"a camera that took 1.5 s to start", 98.5, 3.5},
        {"first frame 0.3 s late on a busy machine", 100.3, 1.7},
        {"first frame after the stop request", 103.0, 0.0},
        {"no first frame: from the start", std::nullopt, 2.0},
    };
    for (const Case& c : cases) {
        double now = 100;
        RecordingClock clock([&now] { return now; });
        clock.markStarted();
        now = 102;
        clock.markStopRequested();
        now = 111;
        // Given after the stop and after the recorders finished, and still counted.
        if (c.firstFrame) clock.timelineBeganAt(*c.firstFrame);
        ASSERT_TRUE(clock.elapsed()) << c.name;
        EXPECT_NEAR(*clock.elapsed(), c.length, 1e-9) << c.name;
    }
}

TEST(RecordingClockTest, ANewStartForgetsTheLastStop) {
    double now = 10;
    RecordingClock clock([&now] { return now; });
    clock.markStarted();
    now = 12;
    clock.markStopRequested();
    now = 20;
    clock.markStarted();
    now = 23;
    // A second markStarted() clears the earlier stop: 23 - 20 = 3 while running.
    EXPECT_EQ(clock.elapsed(), 3.0);
}

class PackageFolderTest : public ::testing::Test {
protected:
    ScratchFolder folder_;
    // Both package folders in a test are made from this one start time.
    const std::chrono::system_clock::time_point start_ = std::chrono::system_clock::now();
};

TEST_F(PackageFolderTest, StartsInOneSecondGetPackagesOfTheirOwnNamedByTheNextSeconds) {
    RecordingLibrary library(
        std::make_unique<settings::SettingsStore>(QString::fromStdString((folder_ / "settings.ini").string())));
    library.setRoot(folder_ / "library" / "nested");
    std::optional<files::FolderLock> firstLock, secondLock;
    // Creates the nested root, makes the package folder and fills firstLock with the lock held on
    // that folder.
    const auto first = makePackageFolder(library, start_, firstLock);
    ASSERT_TRUE(first) << first.error();
    EXPECT_TRUE(firstLock && files::isFolderLocked(*first)) << "locked from its first moment";
    // Gives the first folder content before the second call, which must then pick a new name.
    std::ofstream(*first / "meta.json") << "{}";
    const auto second = makePackageFolder(library, start_, secondLock);
    ASSERT_TRUE(second) << second.error();
    EXPECT_EQ(*first, library.newPackageURL(start_));
    // The second call takes the name of the following second.
    EXPECT_EQ(*second, library.newPackageURL(start_ + std::chrono::seconds(1)));
    EXPECT_TRUE(std::filesystem::is_empty(*second));
    EXPECT_TRUE(std::filesystem::exists(*first / "meta.json")) << "the first package is left alone";
    EXPECT_TRUE(files::isFolderLocked(*first) && files::isFolderLocked(*second));
    firstLock.reset();
    // Resetting the optional releases the lock.
    EXPECT_FALSE(files::isFolderLocked(*first));
}

TEST_F(PackageFolderTest, ARootThatCannotBeMadeIsTheUsersErrorAndMakesNothing) {
    RecordingLibrary library(
        std::make_unique<settings::SettingsStore>(QString::fromStdString((folder_ / "settings.ini").string())));
    std::ofstream(folder_ / "plain-file") << "x";
    // The root lies below a plain file, so it cannot be created.
    const std::filesystem::path root = folder_ / "plain-file" / "Tavix";
    library.setRoot(root);
    std::optional<files::FolderLock> lock;
    const auto made = makePackageFolder(library, start_, lock);
    ASSERT_FALSE(made);
    EXPECT_FALSE(lock);
    EXPECT_EQ(made.error(), "无法写入录制目录：" + root.string() + "。检查路径是否存在或有写权限。");
    // The error names the root, no lock is taken, and nothing is created on disk.
    EXPECT_FALSE(std::filesystem::exists(root));
}

}  // namespace
}  // namespace tavix
