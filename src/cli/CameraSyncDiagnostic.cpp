// "--diag-camera-sync": how the camera picture-in-picture and the narration keep in step with the screen in
// the editor's preview. Opens a package with a camera in a fresh editor controller, prints the offsets the
// package records and the preview composition's layout, checks that the recording's end maps onto the end
// of camera.mov, plays for about six seconds while sampling the players at the preview's rate, and prints
// what it saw. A report: after a complete run the exit code is 0 whatever it found.
#include "base/concurrency/HostClock.h"
#include "base/settings/SettingsStore.h"
#include "base/text/TextFormat.h"
#include "cli/Commands.h"
#include "cli/HeadlessRecording.h"
#include "cli/PackageRule.h"
#include "cli/ReportOutput.h"
#include "model/library/RecordingLibrary.h"
#include "render/CameraTiming.h"
#include "render/ExportAudioGains.h"
#include "render/controller/PreviewController.h"

#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

namespace tavix::cli {
namespace {

using text::formatText;

// This report is wider than the others: its sample lines are long.
constexpr int kRuleWidth = 72;
// The recording's end, mapped onto camera.mov, may miss the file's end by less than this.
constexpr double kEndMappingTolerance = 0.1;
// The seek to the start settles for this long before playing.
constexpr double kSettleBeforePlay = 0.4;
// Playing is sampled this long, once per preview frame.
constexpr double kSamplingSeconds = 6.0;
constexpr double kFrameInterval = 1.0 / 60;
// Every this many samples one is printed.
constexpr int kPrintEvery = 30;
// Below these the main player is not sounding.
constexpr float kPlayingRate = 0.99f;
constexpr float kAudibleVolume = 0.01f;

std::string ruleLine() {
    std::string rule;
    for (int i = 0; i < kRuleWidth; ++i) rule += "─";
    return rule;
}

// The folder's own name, also when the path ends in a separator.
std::string folderName(const std::filesystem::path& package) {
    const std::filesystem::path name = package.filename();
    return name.empty() ? package.parent_path().filename().string() : name.string();
}

// Lets the main thread's event loop run for the seconds (the players hand their news over there).
void runEventLoop(double seconds) {
    QEventLoop loop;
    QTimer::singleShot(std::chrono::milliseconds(std::lround(seconds * 1000)), Qt::PreciseTimer, &loop,
                       &QEventLoop::quit);
    loop.exec();
}

const char* mark(bool good) { return good ? "✓" : "✗"; }

void printCameraFileEnd(const std::filesystem::path& camera, double duration, double cameraOffset) {
    const double cameraSeconds = movieDuration(camera);
    printLine(formatText("  时长  素材 %.3fs   camera.mov %.3fs   差 %.3fs（应≈offset %.3fs）", duration, cameraSeconds,
                         duration - cameraSeconds, cameraOffset));
    const double mappedEnd = std::max(0.0, duration - cameraOffset);
    const double deviation = std::abs(mappedEnd - cameraSeconds);
    const bool maps = deviation < kEndMappingTolerance;
    printLine(formatText("  末尾映射  cameraTime(%.2f) = %.2f   camera.mov 末尾 %.2f   偏差 %.3fs  %s", duration,
                         mappedEnd, cameraSeconds, deviation, maps ? "✓" : "✗ 符号或偏差算错了，口型会对不上"));
    if (!maps) {
        printLine(formatText("     （写成 t + offset 的话是 %.2f，超出末尾 %.2fs，最后那段定格，且全程口型早 %.2fs）",
                             duration + cameraOffset, duration + cameraOffset - cameraSeconds, 2 * cameraOffset));
    }
}

// What the sampling counts: samples, new frames by the time mapping and by the camera clock, the
// largest drifts (signed, largest magnitude) and every kPrintEvery-th sample as a line.
struct Sampling {
    int count = 0;
    int byMapping = 0;
    int byCameraClock = 0;
    double largestDrift = 0;
    double largestMicDrift = 0;
    std::vector<std::string> lines;

    void add(const PreviewController::CameraSyncSample& sample) {
        ++count;
        if (sample.newFrameByMapping) ++byMapping;
        if (sample.newFrameByCameraClock) ++byCameraClock;
        if (std::abs(sample.drift) > std::abs(largestDrift)) largestDrift = sample.drift;
        if (sample.micDrift && std::abs(*sample.micDrift) > std::abs(largestMicDrift))
            largestMicDrift = *sample.micDrift;
        if (count % kPrintEvery != 0) return;
        lines.push_back(formatText("  t=%.2f  主 %.3f  画中画 %.3f  想要 %.3f  漂移 %+.3f  按现实现%s  按摄像头钟%s",
                                   sample.mainTime, sample.mainTime, sample.cameraTime, sample.wantedTime, sample.drift,
                                   mark(sample.newFrameByMapping), mark(sample.newFrameByCameraClock)));
    }

    double percent(int part) const { return part * 100.0 / std::max(count, 1); }
};

Sampling samplePlayback(PreviewController& controller) {
    Sampling sampling;
    const double deadline = hostNow() + kSamplingSeconds;
    while (hostNow() < deadline) {
        runEventLoop(kFrameInterval);
        controller.tick();
        if (const auto sample = controller.cameraSyncProbe()) sampling.add(*sample);
    }
    return sampling;
}

void printAudio(const PreviewController::AudioDiagnostics& audio) {
    printLine("");
    if (!audio.exists) {
        printLine("  ✗ 拿不到主播放器状态");
        return;
    }
    printLine(formatText("  主播放器  rate=%.2f  volume=%.2f  muted=%s  轨道数=%d  状态=%s", double(audio.rate),
                         double(audio.volume), audio.muted ? "true" : "false", audio.trackCount,
                         audio.statusText.c_str()));
    const std::string tracks = std::to_string(audio.trackCount);
    printLine(audio.trackCount < 2 ? "  ✗ 只有 " + tracks + " 条音频轨 —— 麦克风没并进来，编辑器里听不到人声"
                                   : "  ✓ " + tracks + " 条音频轨（系统音 + 麦克风）");
    if (audio.rate < kPlayingRate || audio.volume < kAudibleVolume || audio.muted)
        printLine("  ✗ 主播放器没在正常出声");
}

void printSummary(const Sampling& sampling, const std::string& rule) {
    printLine("");
    printLine(formatText("  采样 %d 次（约 6 秒播放）", sampling.count));
    printLine(formatText("  按当前实现（主时钟＋偏移）取到新帧：%d 次  %.1f%%", sampling.byMapping,
                         sampling.percent(sampling.byMapping)));
    printLine(formatText("  改用摄像头播放器自己的时钟：      %d 次  %.1f%%", sampling.byCameraClock,
                         sampling.percent(sampling.byCameraClock)));
    printLine(
        formatText("  画中画最大漂移 %.3fs   麦克风最大漂移 %.3fs", sampling.largestDrift, sampling.largestMicDrift));
    printLine(rule);
    printLine("");
}

}  // namespace

int diagCameraSync(const Arguments& args) {
    const std::optional<std::filesystem::path> package =
        resolvePackageWithCamera(args, RecordingLibrary::resolvedRoot(settings::SettingsStore()));
    if (!package) {
        printLine("找不到带 camera.mov 的录制包");
        return 1;
    }
    const std::string rule = ruleLine();
    printLine(rule);
    printLine(" 画中画同步诊断 · " + folderName(*package));
    printLine(rule);

    PreviewController controller;
    controller.open(*package);
    if (!controller.project()) {
        printLine("✗ 打开失败：" + controller.loadError().value_or("?"));
        return 1;
    }
    const RecordingProject& project = *controller.project();
    const double duration = project.recordingDuration();
    const double cameraOffset = exportCameraOffset(project.meta);
    const double micOffset = std::max(0.0, micOffsetSeconds(project.meta));
    printLine(formatText("  素材时长 %.2fs   cameraOffset %.3fs", duration, cameraOffset));
    printLine("");

    printLine("  预览素材的轨道摆放：");
    for (const std::string& line : controller.compositionTrackDump()) printLine("    " + line);
    const std::optional<std::string> issue = controller.compositionLayoutIssues(duration);
    printLine(issue ? "    ✗ " + *issue : "    ✓ 轨道摆放正常（时长没被顶长、没有空洞）");
    printLine("");

    controller.seek(0);
    runEventLoop(kSettleBeforePlay);
    controller.play();
    printLine(formatText("  micOffset %.3fs   mic.m4a %s", micOffset, project.micURL() ? "有" : "缺失"));
    if (const std::optional<std::filesystem::path> camera = project.cameraURL())
        printCameraFileEnd(*camera, duration, cameraOffset);

    const Sampling sampling = samplePlayback(controller);
    const PreviewController::AudioDiagnostics audio = controller.audioDiagnostics();
    controller.pause();
    printAudio(audio);
    for (const std::string& line : sampling.lines) printLine(line);
    printSummary(sampling, rule);
    return 0;
}

}  // namespace tavix::cli
