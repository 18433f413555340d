// Turns SIGINT, SIGTERM and SIGHUP (Ctrl-C, a polite kill, a closed terminal) into an ordinary call on the
// main thread, so that quitting runs as normal code there: cancel an export, save, close files. The signal
// handler only writes the signal's number into a pipe (a self-pipe, which is safe inside a handler); the
// main thread reads the pipe and calls onSignal for each signal, in the order they were delivered:
//   - by itself, from the Qt event loop, when a QCoreApplication exists at install;
//   - in waitAndDispatch, for a main thread that waits for work without an event loop.
// While installed, the three signals no longer end the process; the owner decides what each one does.
// With endUnansweredAfter, a signal that the main thread has not taken up within the grace ends the process
// there and then, as the signal itself would have: a main thread held by long work (opening a huge
// recording) cannot keep the process alive against a SIGTERM. With endUnfinishedAfter, neither can a quit
// that the main thread took up but cannot finish in time. Neither cuts work that a quit waits for however long
// it takes (a recording being made or finished: a DeadlineHold lives while it is under way); with endOnRepeat a
// second signal ends the process at once, so the sender can still insist.
//
// Thread: install, dispatch and destruction on the main thread; the signals may arrive on any thread; the
// grace and the deadline are watched on a thread of its own.
// Owns: the pipe, the three handlers (the earlier ones are put back on destruction) and the watching thread,
// which outlives the object while a quit it watches is under way (so the rest of the process's end is held to
// the deadline too). One object at a time.
#pragma once

#include <chrono>
#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <thread>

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

    // From now on, a signal that onSignal has not been called for within `grace` of its arrival ends the
    // process with exit code 128 + the signal (logged). Call once.
    void endUnansweredAfter(std::chrono::milliseconds grace);

    // From now on, a process still there `deadline` after the first signal came, taken up or not, ends with
    // exit code 128 + the last signal (logged): the quit it asked for could not finish in time (a save held up,
    // memory that takes long to give back), also after this object is gone. What was written stays; the work in
    // hand is lost, so the owner writes its files whole or not at all. Call once; together with
    // endUnansweredAfter, whichever comes first ends the process.
    void endUnfinishedAfter(std::chrono::milliseconds deadline);

    // Signals that come within this long of the first are one quit: a session's end sends SIGTERM and SIGHUP
    // together, and a closed terminal's shell passes on the SIGHUP the kernel sent.
    static constexpr std::chrono::milliseconds kOneQuit{500};
    // From now on, a signal that comes kOneQuit or more after the first one ends the process at once with exit
    // code 128 + that signal (logged), whatever the quit waits for: its sender insists. Call once.
    void endOnRepeat();

    // Work that a quit waits for however long it takes (a recording being made or finished). While any hold
    // lives, neither the grace nor the deadline ends the process; both count again from when the last one went.
    // A repeated signal still ends it (endOnRepeat). Any thread; a hold may live with no QuitSignals installed,
    // and outlive the one that is.
    class DeadlineHold {
    public:
        DeadlineHold();
        ~DeadlineHold();
        DeadlineHold(const DeadlineHold&) = delete;
        DeadlineHold& operator=(const DeadlineHold&) = delete;
    };

private:
    QuitSignals(int readFd, int writeFd, std::function<void(int)> onSignal);
    // Calls onSignal for every signal in the pipe; true when there was any.
    bool dispatchPending();
    // Starts the watching thread unless it runs.
    void watch();

    const int readFd_;
    const int writeFd_;
    std::function<void(int)> onSignal_;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::thread watcher_;
};

}  // namespace tavix
