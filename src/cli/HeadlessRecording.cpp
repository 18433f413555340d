#include "cli/HeadlessRecording.h"

#include "base/concurrency/QuitSignals.h"
#include "base/log/Log.h"
#include "base/text/Numbers.h"
#include "base/text/TextFormat.h"
#include "capture/RecordingSession.h"
#include "cli/ReportOutput.h"
#include "platform/media/Demuxer.h"

#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <cmath>
#include <cstring>

namespace tavix::cli {
namespace {

// One turn of the event loop while a diagnostic waits for its recording.
constexpr std::chrono::milliseconds kSpinStep{50};

using Case = RecordingSessionState::Case;

// Turns the event loop in kSpinStep steps until `done` or the deadline has passed; at once when `done` already.
void spinUntil(const std::function<bool()>& done, std::chrono::steady_clock::time_point deadline) {
    if (done()) return;
    while (std::chrono::steady_clock::now() < deadline) {
        QEventLoop loop;
        QTimer::singleShot(kSpinStep, Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec();
        if (done()) return;
    }
}

}  // namespace

// One recording task: the session and the steps still to come. Kept alive by the continuations
// connected to its session; it drops the session (and so itself) once it has published.
struct HeadlessTask : std::enable_shared_from_this<HeadlessTask> {
    std::unique_ptr<RecordingSession> session;
    std::shared_ptr<SmokeBox> box;
    MiddlePhase middle;
    AfterStop afterStop;
    QMetaObject::Connection waiting;
    bool givenUp = false;  // the diagnostic stopped waiting: stop as soon as the session records
    bool stopping = false;

    // Calls `then` once the session's state is no longer `passing` (at once when it is not now).
    void whenStateLeaves(Case passing, std::function<void()> then) {
        if (session->state().kind() != passing) {
            then();
            return;
        }
        waiting = QObject::connect(session.get(), &RecordingSession::stateChanged, session.get(),
                                   [self = shared_from_this(), passing, then] {
                                       if (self->session->state().kind() == passing) return;
                                       QObject::disconnect(self->waiting);
                                       then();
                                   });
    }

    void afterStart() {
        const RecordingSessionState state = session->state();
        if (state.kind() != Case::recording) {
            box->publishFailure("启动失败：" + state.debugText());
            end();
            return;
        }
        if (givenUp) {
            // Not from within the session's own signal of its start: once the start has returned.
            QTimer::singleShot(0, session.get(), [self = shared_from_this()] { self->stop(); });
            return;
        }
        middle([self = shared_from_this()] { self->stop(); });
    }

    // The end of the middle phase, or of the diagnostic's wait: whichever comes first stops.
    void stop() {
        if (stopping || !session) return;
        stopping = true;
        session->stop();
        whenStateLeaves(Case::finishing, [self = shared_from_this()] { self->afterStopped(); });
    }

    void giveUp() {
        givenUp = true;
        if (session && session->state().kind() == Case::recording) stop();
        // Preparing: afterStart stops it. Finishing: the stop is under way.
    }

    void afterStopped() {
        if (afterStop && session->lastCaptureReport()) afterStop(*session->lastCaptureReport());
        const RecordingSessionState state = session->state();
        if (state.kind() == Case::finished)
            box->publishPackage(state.package());
        else
            box->publishFailure("停止后状态异常：" + state.debugText());
        end();
    }

    // Drops the session once the signal that called us has returned.
    void end() { session.release()->deleteLater(); }
};

namespace {

// A quit signal came while the diagnostic waited: its recording stops as a stop does and its package is finished,
// however long that takes (a second signal ends the process at once); then the command ends as the signal asked.
[[noreturn]] void endAfterQuit(const HeadlessTaskRef& task, const SmokeBox& box, int signal) {
    const std::string name = std::string("SIG") + (sigabbrev_np(signal) ? sigabbrev_np(signal) : "?");
    TAVIX_LOG("cli", notice, "%s: the recording is stopped and finished before the command ends", name.c_str());
    if (const std::shared_ptr<HeadlessTask> running = task.lock()) running->giveUp();
    spinUntil([&box] { return box.done(); }, std::chrono::steady_clock::time_point::max());
    if (const std::optional<std::filesystem::path> package = box.package())
        printLine("✗ 收到 " + name + "，录制已提前结束：录制包 " + package->filename().string() +
                  " 已完整保存，没有检查");
    else
        printLine("✗ 收到 " + name + "，录制已提前结束：" + box.failure().value_or(""));
    endProcess(128 + signal);
}

}  // namespace

void SmokeBox::publishPackage(std::filesystem::path package) {
    const std::lock_guard guard(lock_);
    url_ = std::move(package);
    err_.reset();
    done_ = true;
}

void SmokeBox::publishFailure(std::string text) {
    const std::lock_guard guard(lock_);
    url_.reset();
    err_ = std::move(text);
    done_ = true;
}

bool SmokeBox::done() const {
    const std::lock_guard guard(lock_);
    return done_;
}

std::optional<std::filesystem::path> SmokeBox::package() const {
    const std::lock_guard guard(lock_);
    return url_;
}

std::optional<std::string> SmokeBox::failure() const {
    const std::lock_guard guard(lock_);
    return err_;
}

void NumBox::set(double value) {
    const std::lock_guard guard(lock_);
    v_ = value;
}

double NumBox::value() const {
    const std::lock_guard guard(lock_);
    return v_;
}

void RectBox::setStartSize(Size size) {
    const std::lock_guard guard(lock_);
    c_.startSize = size;
}

void RectBox::setWindowID(uint32_t id) {
    const std::lock_guard guard(lock_);
    c_.windowID = id;
}

void RectBox::takeReport(const ScreenCaptureEngine::Report& report) {
    const std::lock_guard guard(lock_);
    c_.firstContentRect = report.firstContentRect;
    c_.lastContentRect = report.lastContentRect;
    c_.contentRectChanges = report.contentRectChanges;
}

RectBox::Contents RectBox::contents() const {
    const std::lock_guard guard(lock_);
    return c_;
}

std::optional<std::string> unrecordableLength(double seconds) {
    if (std::isfinite(seconds) && seconds > 0 && seconds <= kLongestHeadlessSeconds) return std::nullopt;
    return "录制时长要大于 0 秒、最多 " + text::formatShortest(kLongestHeadlessSeconds) + " 秒（现在是 " +
           text::formatShortest(seconds) + " 秒），没有录制";
}

HeadlessTaskRef recordHeadless(const CaptureScope& scope, std::shared_ptr<SmokeBox> box, MiddlePhase middle,
                               AfterStop afterStop, std::optional<RecordingSession::Environment> environment) {
    auto task = std::make_shared<HeadlessTask>();
    task->session = environment ? std::make_unique<RecordingSession>(std::move(*environment))
                                : std::make_unique<RecordingSession>();
    task->box = std::move(box);
    task->middle = std::move(middle);
    task->afterStop = std::move(afterStop);
    task->session->start(std::nullopt, false, nullptr, false, false, CameraMode::zoom, scope, false, std::nullopt);
    task->whenStateLeaves(Case::preparing, [task] { task->afterStart(); });
    return task;
}

std::optional<std::string> interruptionOf(const RecordingMeta& meta) {
    if (!meta.interrupted) return std::nullopt;
    const std::string when =
        meta.duration ? text::formatText("录制在 %.1fs 时被中断", *meta.duration) : "录制中途被中断";
    return when + "：" + meta.interruptReason.value_or("原因不明");
}

MiddlePhase sleepPhase(double seconds) {
    return [seconds](std::function<void()> done) {
        const auto wait = std::chrono::milliseconds(std::llround(std::max(0.0, seconds) * 1000));
        QTimer::singleShot(wait, Qt::PreciseTimer, std::move(done));
    };
}

void spinUntilDone(const SmokeBox& box, std::chrono::steady_clock::time_point deadline) {
    spinUntil([&box] { return box.done(); }, deadline);
}

bool waitForRecording(const HeadlessTaskRef& task, const SmokeBox& box,
                      std::chrono::steady_clock::time_point deadline) {
    // Heard while the event loop turns; the recording is finished on the way out.
    int quitSignal = 0;
    auto quitSignals = QuitSignals::install([&quitSignal](int signal) {
        if (quitSignal == 0) quitSignal = signal;
    });
    if (quitSignals)
        (*quitSignals)->endOnRepeat();
    else
        TAVIX_LOG("cli", error, "quit signals are not handled: %s", quitSignals.error().c_str());
    const auto doneOrQuit = [&] { return box.done() || quitSignal != 0; };

    spinUntil(doneOrQuit, deadline);
    if (quitSignal) endAfterQuit(task, box, quitSignal);
    if (box.done()) return true;
    const std::shared_ptr<HeadlessTask> running = task.lock();
    if (!running || !running->session) return false;
    const std::optional<std::filesystem::path> package = running->session->packageURL();
    running->giveUp();
    spinUntil(doneOrQuit, std::chrono::steady_clock::now() + kStopGrace);
    if (quitSignal) endAfterQuit(task, box, quitSignal);
    if (box.done() || !package) return false;
    // Still unfinished: what it holds is no recording anyone can open.
    std::error_code error;
    std::filesystem::remove_all(*package, error);
    const std::string outcome = error ? "its removal failed: " + error.message() : "removed";
    TAVIX_LOG("cli", error, "recording %s did not finish; %s", package->filename().c_str(), outcome.c_str());
    return false;
}

double movieDuration(const std::filesystem::path& movie) {
    auto demuxer = media::Demuxer::open(movie);
    if (!demuxer) {
        TAVIX_LOG("cli", error, "movie length unreadable: %s", movie.c_str());
        return 0;
    }
    return demuxer->durationSeconds();
}

}  // namespace tavix::cli
