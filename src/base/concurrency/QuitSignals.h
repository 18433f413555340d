// Turns SIGINT, SIGTERM and SIGHUP (Ctrl-C, a polite kill, a closed terminal) into an ordinary call on the
// main thread, so that quitting runs as normal code there: cancel an export, save, close files. The signal
// handler only writes the signal's number into a pipe (a self-pipe, which is safe inside a handler); the
// main thread reads the pipe and calls onSignal for each signal, in the order they were delivered:
//   - by itself, from the Qt event loop, when a QCoreApplication exists at install;
//   - in waitAndDispatch, for a main thread that waits for work without an event loop.
// While installed, the three signals no longer end the process; the owner decides what each one does.
//
// Thread: install, dispatch and destruction on the main thread; the signals may arrive on any thread.
// Owns: the pipe and the three handlers (the earlier ones are put back on destruction). One object at a time.
#pragma once

#include <chrono>
#include <expected>
#include <functional>
#include <memory>
#include <string>

class QSocketNotifier;

namespace tavix {

class QuitSignals {
public:
    // Installs the handlers. Fails (and changes nothing) when another QuitSignals is installed or the pipe
    // cannot be made; the error is a technical text for the log.
    static std::expected<std::unique_ptr<QuitSignals>, std::string> install(std::function<void(int signal)> onSignal);
    ~QuitSignals();
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

    // Waits up to `timeout` for a signal, then calls onSignal for every signal that came. True when any
    // came. For a main thread without an event loop (the command line waiting for its export).
    bool waitAndDispatch(std::chrono::milliseconds timeout);

private:
    QuitSignals(int readFd, int writeFd, std::function<void(int)> onSignal);
    // Calls onSignal for every signal in the pipe; true when there was any.
    bool dispatchPending();

    const int readFd_;
    const int writeFd_;
    std::function<void(int)> onSignal_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace tavix
