#include "base/concurrency/QuitSignals.h"

#include "base/log/Log.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace tavix {
namespace {

constexpr std::array<int, 3> kQuitSignals = {SIGINT, SIGTERM, SIGHUP};

// The write end of the installed object's pipe, -1 when none is installed. Read by the handler.
std::atomic<int> installedWriteFd{-1};
// The handlers that were in place before, put back on destruction (touched on the main thread only).
std::array<struct sigaction, kQuitSignals.size()> previousActions;

extern "C" void writeSignalToPipe(int signal) {
    const int savedErrno = errno;  // the interrupted code may be about to read it
    const int fd = installedWriteFd.load(std::memory_order_relaxed);
    const unsigned char byte = static_cast<unsigned char>(signal);
    if (fd >= 0) {
        const ssize_t written = ::write(fd, &byte, 1);  // a full pipe drops the signal
        (void)written;
    }
    errno = savedErrno;
}

}  // namespace

std::expected<std::unique_ptr<QuitSignals>, std::string> QuitSignals::install(std::function<void(int)> onSignal) {
    if (installedWriteFd.load() >= 0) return std::unexpected(std::string("quit signals are already installed"));
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return std::unexpected(std::string("cannot make the quit-signal pipe: ") + std::strerror(errno));
    std::unique_ptr<QuitSignals> installed(new QuitSignals(fds[0], fds[1], std::move(onSignal)));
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
            TAVIX_LOG("app", notice, "signal %d (%s) received", int(numbers[i]), strsignal(numbers[i]));
            if (onSignal_) onSignal_(numbers[i]);
        }
    }
}

bool QuitSignals::waitAndDispatch(std::chrono::milliseconds timeout) {
    pollfd readable{readFd_, POLLIN, 0};
    const int ready = ::poll(&readable, 1, static_cast<int>(timeout.count()));
    if (ready < 0 && errno != EINTR)
        TAVIX_LOG("app", error, "waiting for quit signals failed: %s", std::strerror(errno));
    return dispatchPending();
}

}  // namespace tavix
