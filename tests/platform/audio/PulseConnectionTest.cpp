// The shared connection to the test environment's PulseAudio server, and what happens without one.
#include "platform/audio/PulseConnection.h"
#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

namespace tavix::audio {
namespace {

using testing::ScopedEnv;

// Both holders from shared() must point at the same connection while the first one is alive.
TEST(PulseConnectionTest, IsSharedAndTellsTheDefaultsAndTheSources) {
    auto first = PulseConnection::shared();
    ASSERT_TRUE(first) << first.error().message;
    auto second = PulseConnection::shared();
    ASSERT_TRUE(second);
    EXPECT_EQ(first->get(), second->get()) << "one connection for the whole process";
    EXPECT_TRUE((*first)->isConnected());

    auto defaults = (*first)->defaults();
    ASSERT_TRUE(defaults) << defaults.error().message;
    // The sink and source names set up by the test environment's sound server.
    EXPECT_EQ(defaults->sinkName, "tavix_speakers");
    EXPECT_EQ(defaults->sourceName, "tavix_mic");

    auto sources = (*first)->sources();
    ASSERT_TRUE(sources) << sources.error().message;
    // Returns end() when no source has the name, so each ASSERT_NE guards the dereferences that
    // follow.
    const auto named = [&](const std::string& name) {
        return std::find_if(sources->begin(), sources->end(), [&](const auto& s) { return s.name == name; });
    };
    ASSERT_NE(named("tavix_mic"), sources->end());
    EXPECT_FALSE(named("tavix_mic")->isMonitor);
    EXPECT_EQ(named("tavix_mic")->description, "Microphone");
    // The speakers sink's monitor is listed as a source with isMonitor set.
    ASSERT_NE(named("tavix_speakers.monitor"), sources->end());
    EXPECT_TRUE(named("tavix_speakers.monitor")->isMonitor);
}

TEST(PulseConnectionTest, ANewConnectionIsMadeOnceTheLastUserLetGo) {
    { ASSERT_TRUE(PulseConnection::shared()); }
    // ScopedEnv sets the variable for the rest of this scope.
    ScopedEnv nowhere("PULSE_SERVER", "unix:/nonexistent/tavix-no-server");
    // Nobody holds the connection any more: the next user connects anew, to the server now named.
    EXPECT_FALSE(PulseConnection::shared());
}

TEST(PulseConnectionTest, AServerThatIsNotThereIsAnErrorWithItsReason) {
    ScopedEnv nowhere("PULSE_SERVER", "unix:/nonexistent/tavix-no-server");
    auto connection = PulseConnection::shared();
    // Connecting to a socket path that does not exist must fail with a readable reason.
    ASSERT_FALSE(connection);
    EXPECT_FALSE(connection.error().message.empty());
    EXPECT_NE(connection.error().message.find("connect to the sound server"), std::string::npos)
        << connection.error().message;
}

TEST(PulseConnectionTest, AServerThatNeverAnswersGivesUpAfterTheConnectTimeout) {
    // A listening socket nobody serves: the kernel accepts the connection, nothing ever answers.
    int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    // Port 0, from the zeroed address, lets the kernel pick a free port. getsockname then reads it
    // back so PULSE_SERVER can name it.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // The kernel completes incoming connections into the backlog without accept, so the client
    // connects but never gets a reply.
    ASSERT_EQ(::listen(listener, 4), 0);
    socklen_t length = sizeof address;
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    ScopedEnv silent("PULSE_SERVER", "tcp:127.0.0.1:" + std::to_string(ntohs(address.sin_port)));

    const auto start = std::chrono::steady_clock::now();
    auto connection = PulseConnection::shared();
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ::close(listener);
    ASSERT_FALSE(connection);
    EXPECT_NE(connection.error().message.find("no answer"), std::string::npos) << connection.error().message;
    // The 0.9 factor allows for timer slack. A fast failure would mean the timeout was not what
    // ended the attempt.
    EXPECT_GE(waited, PulseConnection::kConnectTimeout * 0.9);  // it did wait for an answer
}

}  // namespace
}  // namespace tavix::audio
