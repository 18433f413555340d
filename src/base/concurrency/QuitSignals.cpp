#include "base/concurrency/QuitSignals.h"

#include "base/log/Log.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <semaphore.h>
#include <thread>
#include <unistd.h>

namespace tavix {
namespace {

constexpr std::array<int, 3> kQuitSignals = {SIGINT, SIGTERM, SIGHUP};

// The write end of the installed object's pipe, -1 when none is installed. Read by the handler.
std::atomic<int> installedWriteFd{-1};
// Signals that arrived, and those the main thread has taken up (read from the pipe), with the last signal:
// what the grace watcher compares. Lock-free atomics, which a handler may touch.
std::atomic<uint32_t> signalsArrived{0};
std::atomic<uint32_t> signalsTaken{0};
std::atomic<int> lastSignal{0};
// Wakes the watcher: posted by the handler (sem_post may be called there) and on destruction.
sem_t watcherWake;
std::atomic<bool> watcherStopping{false};
static_assert(std::atomic<uint32_t>::is_always_lock_free && std::atomic<int>::is_always_lock_free);
// What the watcher holds the process to, in milliseconds; 0: not set.
std::atomic<int64_t> unansweredGraceMs{0};
std::atomic<int64_t> unfinishedDeadlineMs{0};
// When the first signal came (monotonic nanoseconds, 0: none yet), and a later one that came kOneQuit or more
// after it (0: none), as the handler saw them; whether such a one ends the process.
std::atomic<int64_t> firstArrivalNs{0};
std::atomic<int> repeatedSignal{0};
std::atomic<bool> endsOnRepeat{false};
// The DeadlineHolds alive, and when the last one went (monotonic nanoseconds, 0: never).
std::atomic<int> deadlineHolds{0};
std::atomic<int64_t> lastHoldEndNs{0};

using Clock = std::chrono::steady_clock;  // CLOCK_MONOTONIC, which the handler reads itself

int64_t monotonicNs() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);  // may be called in a signal handler
    return int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

[[noreturn]] void endTheProcess(const char* what, int64_t milliseconds) {
    const int signal = lastSignal.load();
    TAVIX_LOG("app", notice, "signal %d (%s) %s within %lld ms: the process ends now", signal, strsignal(signal), what,
              static_cast<long long>(milliseconds));
    ::_exit(128 + signal);
}

[[noreturn]] void endTheProcessAfterRepeat(int signal) {
    TAVIX_LOG("app", notice, "signal %d (%s) came after an earlier quit signal: the process ends now", signal,
              strsignal(signal));
    ::_exit(128 + signal);
}
// The handlers that were in place before, put back on destruction (touched on the main thread only).
std::array<struct sigaction, kQuitSignals.size()> previousActions;

extern "C" void writeSignalToPipe(int signal) {
    const int savedErrno = errno;  // the interrupted code may be about to read it
    const int fd = installedWriteFd.load(std::memory_order_relaxed);
    const unsigned char byte = static_cast<unsigned char>(signal);
    if (fd >= 0) {
        lastSignal.store(signal);
        const int64_t now = monotonicNs();
        int64_t first = 0;
        const int64_t oneQuitNs = std::chrono::nanoseconds(QuitSignals::kOneQuit).count();
        if (!firstArrivalNs.compare_exchange_strong(first, now) && now - first >= oneQuitNs)
            repeatedSignal.store(signal);
        signalsArrived.fetch_add(1);
        const ssize_t written = ::write(fd, &byte, 1);  // a full pipe drops the signal
        (void)written;
        ::sem_post(&watcherWake);
    }
    errno = savedErrno;
}

// The watching thread: wakes with each signal and ends the process once the grace or the deadline that is
// set has passed, outside the holds, or at once for a repeated signal. Touches only the atomics above, so it may
// outlive the object that started it.
void watchTheClock() {
    constexpr auto kLook = std::chrono::milliseconds(20);
    constexpr Clock::time_point kNever = Clock::time_point::max();
    uint32_t seen = 0;                        // the signals counted at the last look
    Clock::time_point firstCame = kNever;     // when the first signal came
    Clock::time_point untakenSince = kNever;  // since when a signal waits for the main thread
    for (;;) {
        const bool deadlineRuns = firstCame != kNever && unfinishedDeadlineMs.load() > 0;
        if (deadlineRuns || untakenSince != kNever) {
            std::this_thread::sleep_for(kLook);
        } else {
            while (::sem_wait(&watcherWake) != 0 && errno == EINTR) {
            }
        }
        if (watcherStopping.load()) return;
        if (endsOnRepeat.load())
            if (const int repeated = repeatedSignal.load()) endTheProcessAfterRepeat(repeated);
        const Clock::time_point now = Clock::now();
        const uint32_t arrived = signalsArrived.load();
        if (arrived != seen) {
            seen = arrived;
            firstCame = std::min(firstCame, now);
            untakenSince = std::min(untakenSince, now);
        }
        if (signalsTaken.load() >= arrived) untakenSince = kNever;
        if (deadlineHolds.load() > 0) continue;  // work the quit waits for is under way
        // Both count again from the end of the last hold.
        const int64_t holdEndNs = lastHoldEndNs.load();
        const Clock::time_point holdEnded =
            holdEndNs ? Clock::time_point(std::chrono::nanoseconds(holdEndNs)) : Clock::time_point::min();
        const int64_t grace = unansweredGraceMs.load();
        if (untakenSince != kNever && grace > 0 &&
            now - std::max(untakenSince, holdEnded) >= std::chrono::milliseconds(grace))
            endTheProcess("not taken up", grace);
        const int64_t deadline = unfinishedDeadlineMs.load();
        if (firstCame != kNever && deadline > 0 &&
            now - std::max(firstCame, holdEnded) >= std::chrono::milliseconds(deadline))
            endTheProcess("asked for a quit that did not end the process", deadline);
    }
}

}  // namespace

std::expected<std::unique_ptr<QuitSignals>, std::string> QuitSignals::install(std::function<void(int)> onSignal) {
    if (installedWriteFd.load() >= 0) return std::unexpected(std::string("quit signals are already installed"));
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return std::unexpected(std::string("cannot make the quit-signal pipe: ") + std::strerror(errno));
    std::unique_ptr<QuitSignals> installed(new QuitSignals(fds[0], fds[1], std::move(onSignal)));
    ::sem_init(&watcherWake, 0, 0);
    signalsArrived.store(0);
    signalsTaken.store(0);
    watcherStopping.store(false);
    unansweredGraceMs.store(0);
    unfinishedDeadlineMs.store(0);
    firstArrivalNs.store(0);
    repeatedSignal.store(0);
    endsOnRepeat.store(false);
    installedWriteFd.store(fds[1]);
    struct sigaction action {};
    action.sa_handler = writeSignalToPipe;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;  // the main thread's blocking calls go on; the pipe wakes it
    for (size_t i = 0; i < kQuitSignals.size(); ++i) ::sigaction(kQuitSignals[i], &action, &previousActions[i]);
    if (QCoreApplication::instance()) {
        installed->notifier_ = std::make_unique<QSocketNotifier>(fds[0], QSocketNotifier::Read);
        QObject::connect(installed->notifier_.get(), &QSocketNotifier::activated,
                         [self = installed.get()] { self->dispatchPending(); });
    }
    return installed;
}

QuitSignals::QuitSignals(int readFd, int writeFd, std::function<void(int)> onSignal)
    : readFd_(readFd), writeFd_(writeFd), onSignal_(std::move(onSignal)) {}

QuitSignals::~QuitSignals() {
    for (size_t i = 0; i < kQuitSignals.size(); ++i) ::sigaction(kQuitSignals[i], &previousActions[i], nullptr);
    installedWriteFd.store(-1);
    // A quit under way stays held to its deadline until the process has ended: the teardown that follows this
    // object (a large recording given back, threads joined) too. Its watcher then keeps the semaphore.
    const bool quitUnderWay = signalsArrived.load() > 0 && unfinishedDeadlineMs.load() > 0;
    if (watcher_.joinable() && quitUnderWay) {
        watcher_.detach();
    } else {
        if (watcher_.joinable()) {
            watcherStopping.store(true);
            ::sem_post(&watcherWake);
            watcher_.join();
        }
        ::sem_destroy(&watcherWake);
    }
    notifier_.reset();
    ::close(writeFd_);  // first, so that no late write can meet a closed read end (SIGPIPE)
    ::close(readFd_);
}

bool QuitSignals::dispatchPending() {
    bool any = false;
    unsigned char numbers[16];
    for (;;) {
        const ssize_t n = ::read(readFd_, numbers, sizeof numbers);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return any;
        for (ssize_t i = 0; i < n; ++i) {
            any = true;
            signalsTaken.fetch_add(1);
            TAVIX_LOG("app", notice, "signal %d (%s) received", int(numbers[i]), strsignal(numbers[i]));
            if (onSignal_) onSignal_(numbers[i]);
        }
    }
}

void QuitSignals::endUnansweredAfter(std::chrono::milliseconds grace) {
    if (unansweredGraceMs.load() > 0) return;
    unansweredGraceMs.store(std::max<int64_t>(grace.count(), 1));
    watch();
}

void QuitSignals::endUnfinishedAfter(std::chrono::milliseconds deadline) {
    if (unfinishedDeadlineMs.load() > 0) return;
    unfinishedDeadlineMs.store(std::max<int64_t>(deadline.count(), 1));
    watch();
}

void QuitSignals::endOnRepeat() {
    endsOnRepeat.store(true);
    watch();
}

QuitSignals::DeadlineHold::DeadlineHold() { deadlineHolds.fetch_add(1); }

QuitSignals::DeadlineHold::~DeadlineHold() {
    lastHoldEndNs.store(monotonicNs());  // before the count, so that the watcher sees when it went
    deadlineHolds.fetch_sub(1);
}

void QuitSignals::watch() {
    if (!watcher_.joinable()) watcher_ = std::thread(watchTheClock);
}

bool QuitSignals::waitAndDispatch(std::chrono::milliseconds timeout) {
    pollfd readable{readFd_, POLLIN, 0};
    const int ready = ::poll(&readable, 1, static_cast<int>(timeout.count()));
    if (ready < 0 && errno != EINTR)
        TAVIX_LOG("app", error, "waiting for quit signals failed: %s", std::strerror(errno));
    return dispatchPending();
}

}  // namespace tavix
