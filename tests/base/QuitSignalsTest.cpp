#include "base/concurrency/MainThread.h"
#include "base/concurrency/QuitSignals.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

#include <csignal>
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
