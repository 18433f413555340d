#include "base/concurrency/MainThread.h"
#include "base/concurrency/QuitSignals.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tavix {
namespace {

using namespace std::chrono_literals;

TEST(QuitSignalsTest, EachSignalBecomesACallAndTheProcessLivesOn) {
    std::vector<int> received;
    auto quit = QuitSignals::install([&](int signal) { received.push_back(signal); });
    ASSERT_TRUE(quit) << quit.error();
    EXPECT_FALSE((*quit)->waitAndDispatch(0ms)) << "nothing came yet";

    // Sent from another thread, as a terminal or a kill sends them, one after the other.
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        std::thread([signal] { ::kill(::getpid(), signal); }).join();
        EXPECT_TRUE((*quit)->waitAndDispatch(10s)) << signal;
    }
    EXPECT_EQ(received, (std::vector<int>{SIGINT, SIGTERM, SIGHUP}));

    auto second = QuitSignals::install([](int) {});
    ASSERT_FALSE(second) << "one object at a time";
    EXPECT_EQ(second.error(), "quit signals are already installed");
}

TEST(QuitSignalsTest, ASignalTheMainThreadDoesNotTakeUpInTimeEndsTheProcessAsTheSignalWould) {
    // Each case in a fresh process of its own (the handlers and the watcher are the process's).
    struct ThreadsafeDeathTests {
        std::string before = GTEST_FLAG_GET(death_test_style);
        ThreadsafeDeathTests() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
        ~ThreadsafeDeathTests() { GTEST_FLAG_SET(death_test_style, before); }
    } style;
    // Held by long work, the main thread never looks at the signal: it ends the process after the grace.
    EXPECT_EXIT(
        {
            auto quit = QuitSignals::install([](int) {});
            if (!quit) std::_Exit(1);
            (*quit)->endUnansweredAfter(200ms);
            ::kill(::getpid(), SIGTERM);
            std::this_thread::sleep_for(20s);
            std::_Exit(2);
        },
        ::testing::ExitedWithCode(128 + SIGTERM), "not taken up within 200 ms");
    // Taken up in time, it is the owner's to act on: the process lives on past the grace.
    EXPECT_EXIT(
        {
            int received = 0;
            auto quit = QuitSignals::install([&](int signal) { received = signal; });
            if (!quit) std::_Exit(1);
            (*quit)->endUnansweredAfter(200ms);
            ::kill(::getpid(), SIGHUP);
            (*quit)->waitAndDispatch(10s);
            std::this_thread::sleep_for(600ms);
            std::_Exit(received == SIGHUP ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
}

// A quit held up in a death test's fresh process: the quit signals installed with the case's grace and deadline,
// the signal sent and taken up (or the call for it never returning), the object dropped or kept; then the
// process stays for 20 s, as a quit that cannot finish would, saying so when it gets there.
struct HeldQuit {
    const char* name;
    int signal;                                 // 0: none is sent, and the process ends by itself after 600 ms
    std::chrono::milliseconds grace, deadline;  // 0: not set
    bool heldInTheCall, objectDropped;
    int exitCode;
    const char* said;
};

[[noreturn]] void holdAQuit(const HeldQuit& c) {
    auto quit = QuitSignals::install([&](int) {
        if (c.heldInTheCall) std::this_thread::sleep_for(20s);
    });
    if (!quit) std::_Exit(1);
    if (c.grace > 0ms) (*quit)->endUnansweredAfter(c.grace);
    if (c.deadline > 0ms) (*quit)->endUnfinishedAfter(c.deadline);
    if (!c.signal) {
        std::this_thread::sleep_for(600ms);
        std::_Exit(0);
    }
    ::kill(::getpid(), c.signal);
    (*quit)->waitAndDispatch(10s);
    if (c.objectDropped) quit->reset();
    std::this_thread::sleep_for(std::max(c.grace, 100ms) + 300ms);
    std::fputs("the quit is held up\n", stderr);
    std::this_thread::sleep_for(20s);
    std::_Exit(2);
}

// A quit the main thread took up but cannot finish (a save or a recording held up, memory given back slowly)
// ends the process at the deadline, counted from the signal's arrival, also once the object is gone; without a
// signal nothing ends it.
TEST(QuitSignalsTest, AQuitThatDoesNotEndTheProcessByTheDeadlineEndsItAsTheSignalWould) {
    struct ThreadsafeDeathTests {
        std::string before = GTEST_FLAG_GET(death_test_style);
        ThreadsafeDeathTests() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
        ~ThreadsafeDeathTests() { GTEST_FLAG_SET(death_test_style, before); }
    } style;
    const HeldQuit cases[] = {
        {"held in the call", SIGINT, 3s, 300ms, true, false, 128 + SIGINT,
         "asked for a quit that did not end the process within 300 ms"},
        {"taken up, past the grace", SIGTERM, 100ms, 1500ms, false, false, 128 + SIGTERM, "the quit is held up"},
        {"the object gone", SIGHUP, 0ms, 300ms, false, true, 128 + SIGHUP, "did not end the process within 300 ms"},
        {"no signal", 0, 0ms, 100ms, false, false, 0, ""},
    };
    for (const HeldQuit& c : cases) EXPECT_EXIT(holdAQuit(c), ::testing::ExitedWithCode(c.exitCode), c.said) << c.name;
}

// A quit in a death test's fresh process, with work the quit waits for and a sender that may insist: the quit
// signals installed with the case's grace and deadline and a second signal ending the process, a DeadlineHold alive
// from the start for `heldFor` (0: none), the first signal sent (and taken up), the second one `after` it (none:
// 0); the process then stays 20 s, saying when its held work is done and when it gets there.
struct InsistedQuit {
    const char* name;
    int first, second;
    std::chrono::milliseconds after, heldFor, grace, deadline;  // 0: none, not set
    bool takenUp;
    int exitCode;
    const char* said;
};

[[noreturn]] void insistOnAQuit(const InsistedQuit& c) {
    std::optional<QuitSignals::DeadlineHold> held;
    if (c.heldFor > 0ms) held.emplace();
    const auto start = std::chrono::steady_clock::now();
    auto quit = QuitSignals::install([](int) {});
    if (!quit) std::_Exit(1);
    if (c.grace > 0ms) (*quit)->endUnansweredAfter(c.grace);
    if (c.deadline > 0ms) (*quit)->endUnfinishedAfter(c.deadline);
    (*quit)->endOnRepeat();
    ::kill(::getpid(), c.first);
    if (c.takenUp) (*quit)->waitAndDispatch(10s);
    if (c.second) {
        std::this_thread::sleep_for(c.after);
        ::kill(::getpid(), c.second);
        if (c.takenUp) (*quit)->waitAndDispatch(10s);
    }
    if (held) {
        std::this_thread::sleep_until(start + c.heldFor);
        held.reset();
        std::fputs("the held work is done\n", stderr);
    }
    std::this_thread::sleep_for(1s);
    std::fputs("the quit is under way\n", stderr);
    if (c.deadline == 0ms && c.grace == 0ms) std::_Exit(0);
    std::this_thread::sleep_for(20s);
    std::_Exit(2);
}

// A second signal ends the process at once, also while work the quit waits for is under way, unless it came with
// the first (a session's end sends SIGTERM and SIGHUP together). Work under a DeadlineHold is not cut by the
// grace or the deadline: they count from its end.
TEST(QuitSignalsTest, ASecondSignalEndsTheProcessAtOnceAndHeldWorkIsNotCutByTheDeadlines) {
    struct ThreadsafeDeathTests {
        std::string before = GTEST_FLAG_GET(death_test_style);
        ThreadsafeDeathTests() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
        ~ThreadsafeDeathTests() { GTEST_FLAG_SET(death_test_style, before); }
    } style;
    const auto repeatGap = QuitSignals::kOneQuit + 300ms;
    const InsistedQuit cases[] = {
        {"again later", SIGTERM, SIGTERM, repeatGap, 0ms, 0ms, 20s, true, 128 + SIGTERM,
         "signal 15 \\(Terminated\\) came after an earlier quit signal"},
        {"again later while held", SIGINT, SIGHUP, repeatGap, 20s, 0ms, 300ms, true, 128 + SIGHUP,
         "came after an earlier quit signal"},
        {"together: one quit", SIGTERM, SIGHUP, 0ms, 0ms, 0ms, 0ms, true, 0, "the quit is under way"},
        {"held past the deadline", SIGTERM, 0, 0ms, 1500ms, 0ms, 300ms, true, 128 + SIGTERM, "the held work is done"},
        {"held past the grace", SIGHUP, 0, 0ms, 1500ms, 300ms, 0ms, false, 128 + SIGHUP, "the held work is done"},
    };
    for (const InsistedQuit& c : cases)
        EXPECT_EXIT(insistOnAQuit(c), ::testing::ExitedWithCode(c.exitCode), c.said) << c.name;
}

TEST(QuitSignalsTest, WithAnEventLoopTheCallComesOnTheMainThread) {
    int argc = 1;
    char name[] = "QuitSignalsTest";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    bool onMain = false;
    int received = 0;
    auto quit = QuitSignals::install([&](int signal) {
        onMain = isMainThread();
        received = signal;
        app.quit();
    });
    ASSERT_TRUE(quit) << quit.error();
    std::thread sender;
    QTimer::singleShot(0, &app, [&] { sender = std::thread([] { ::kill(::getpid(), SIGTERM); }); });
    QTimer::singleShot(20000, &app, [&] {
        ADD_FAILURE() << "the signal never reached the main thread";
        app.quit();
    });
    app.exec();
    sender.join();
    EXPECT_EQ(received, SIGTERM);
    EXPECT_TRUE(onMain);
}

TEST(QuitSignalsTest, TheEarlierHandlersComeBack) {
    const auto previous = std::signal(SIGHUP, SIG_IGN);
    {
        auto quit = QuitSignals::install([](int) {});
        ASSERT_TRUE(quit);
        struct sigaction during {};
        ::sigaction(SIGHUP, nullptr, &during);
        EXPECT_NE(during.sa_handler, SIG_IGN);
    }
    struct sigaction after {};
    ::sigaction(SIGHUP, nullptr, &after);
    EXPECT_EQ(after.sa_handler, SIG_IGN);
    auto again = QuitSignals::install([](int) {});
    EXPECT_TRUE(again) << "a new object may be installed once the last one is gone";
    again->reset();
    std::signal(SIGHUP, previous);
}

}  // namespace
}  // namespace tavix
