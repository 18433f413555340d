// The machinery of the recording diagnostics: a short real recording made without a window, whose
// outcome the main thread waits for while the event loop keeps turning.
// Thread: main thread; the recording's steps run during the event-loop turns of spinUntilDone.
// The boxes hand results from the recording task to the waiting code; each field is read and written
// only under the box's lock, which is never held across a wait.
#pragma once

#include "capture/RecordingSession.h"
#include "capture/ScreenCaptureEngine.h"
#include "model/CaptureScope.h"
#include "model/Geometry.h"
#include "model/RecordingMeta.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace tavix::cli {

// The outcome of one recording task, published exactly once: a package or a failure text.
class SmokeBox {
public:
    void publishPackage(std::filesystem::path package);
    void publishFailure(std::string text);

    bool done() const;
    std::optional<std::filesystem::path> package() const;
    std::optional<std::string> failure() const;

private:
    mutable std::mutex lock_;
    std::optional<std::filesystem::path> url_;
    std::optional<std::string> err_;
    bool done_ = false;
};

// One number (a static-tail length).
class NumBox {
public:
    void set(double value);
    double value() const;

private:
    mutable std::mutex lock_;
    double v_ = 0;
};

// What the window-resize diagnostic learns about its window and the capture.
class RectBox {
public:
    struct Contents {
        std::optional<Rect> firstContentRect;
        std::optional<Rect> lastContentRect;
        int64_t contentRectChanges = 0;
        std::optional<Size> startSize;  // points, when the recording was set up
        std::optional<uint32_t> windowID;
    };

    void setStartSize(Size size);
    void setWindowID(uint32_t id);
    // The content rectangles and their change count of a capture report.
    void takeReport(const ScreenCaptureEngine::Report& report);
    Contents contents() const;

private:
    mutable std::mutex lock_;
    Contents c_;
};

// The part of the recording the diagnostic fills: it calls `done` once when it has finished.
using MiddlePhase = std::function<void(std::function<void()> done)>;
// Given the session's capture report after the stop, when the session has one.
using AfterStop = std::function<void(const ScreenCaptureEngine::Report&)>;

struct HeadlessTask;
// A recording task as the diagnostic that started it sees it; it ends by itself once it has published.
using HeadlessTaskRef = std::weak_ptr<HeadlessTask>;

// The longest recording a diagnostic makes: a still screen for an hour is more than any check needs.
inline constexpr double kLongestHeadlessSeconds = 3600;
// After a wait that ran out, how long a recording may take to stop and finish its package.
inline constexpr std::chrono::seconds kStopGrace{15};

// Why a diagnostic cannot record for `seconds` (not above 0, not finite, or beyond
// kLongestHeadlessSeconds: its waits would overflow or never end); nothing when it can.
std::optional<std::string> unrecordableLength(double seconds);

// Starts a fresh session on `scope` with every side stream off, and returns at once. When the start
// ends in anything but recording, publishes "启动失败：" + the state's text (no stop then); else runs
// the middle phase, stops, hands the report to afterStop and publishes the package, or
// "停止后状态异常：" + the state's text. The session is dropped with the task.
// `environment`: the user's desktop and library unless given.
HeadlessTaskRef recordHeadless(const CaptureScope& scope, std::shared_ptr<SmokeBox> box, MiddlePhase middle,
                               AfterStop afterStop = {},
                               std::optional<RecordingSession::Environment> environment = std::nullopt);

// A middle phase that waits for the seconds while the event loop turns.
MiddlePhase sleepPhase(double seconds);

// Turns the event loop in 0.05 s steps until the box is done or the deadline has passed; returns at
// once when the box is already done.
void spinUntilDone(const SmokeBox& box, std::chrono::steady_clock::time_point deadline);

// spinUntilDone; and when the deadline passes first, the diagnostic gives up on its recording without
// leaving it half-written: the task stops the session at once (skipping what is left of its middle
// phase) and waits up to kStopGrace for the package to be finished; a package still unfinished then is
// removed. True when the outcome came before the deadline.
// Meanwhile SIGINT, SIGTERM and SIGHUP stop the recording the same way, but its package is waited for however long
// it takes to finish; then the command ends with exit code 128 + the signal, after "✗ 收到 SIGTERM，录制已提前结束：
// 录制包 <name> 已完整保存，没有检查" (or the failure). A second signal ends the process at once (QuitSignals).
bool waitForRecording(const HeadlessTaskRef& task, const SmokeBox& box, std::chrono::steady_clock::time_point deadline);

// Why a diagnostic's recording did not run its course, from its meta.json: "录制在 2.9s 时被中断：" and the reason
// (its monitor went, the disk filled, ...); nothing when it was not interrupted. Such a recording passes no check.
std::optional<std::string> interruptionOf(const RecordingMeta& meta);

// The playable length of a movie file in seconds; 0 when it cannot be read.
double movieDuration(const std::filesystem::path& movie);

}  // namespace tavix::cli
