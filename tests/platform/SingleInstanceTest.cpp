/*
 * Tests the single-instance claim on a local socket path: the first claim becomes primary and
 * serves the socket, and a later claim becomes secondary and gets back the primary's reopen
 * answer. The fixture ensures a core application for every test and puts the socket path in a
 * scratch folder. secondLaunch runs the secondary claim on another thread while this thread
 * processes events, so the primary can answer it.
 */
#include "platform/desktop/SingleInstance.h"
#include "support/CoreApplication.h"
#include "support/EventLoopWaits.h"
#include "support/ScratchFolder.h"

#include <QFileInfo>
#include <QLocalSocket>
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <future>

namespace tavix::desktop {
namespace {

class SingleInstanceTest : public ::testing::Test {
protected:
    // Called for every test so that the event processing below has an application to run on.
    SingleInstanceTest() { testing::coreApplication(); }
    testing::ScratchFolder scratch;
    QString path = QString::fromStdString((scratch.path() / "tavix.socket").string());
};

// A second launch runs as its own process; here on a thread of its own, while this one serves the socket.
static SingleInstance::Reopen secondLaunch(const QString& path) {
    auto launch = std::async(std::launch::async, [path] {
        SingleInstance::Role role{};
        SingleInstance::Reopen reopened{};
        auto claimed = SingleInstance::claim(path, &role, &reopened);
        // A secondary claim succeeds with a null instance and fills in what the primary answered.
        EXPECT_TRUE(claimed && *claimed == nullptr && role == SingleInstance::Role::secondary);
        return reopened;
    });
    // Polls for up to 10000 ms; the primary only answers while this thread processes events, so
    // calling get() straight away would not return.
    testing::processEventsUntil([&] { return launch.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                                10000);
    return launch.get();
}

TEST_F(SingleInstanceTest, ASecondLaunchAsksTheFirstToReopenIsToldWhatBecameOfItAndOtherBytesAreIgnored) {
    SingleInstance::Role role{};
    auto first = SingleInstance::claim(path, &role);
    ASSERT_TRUE(first) << first.error();
    ASSERT_EQ(role, SingleInstance::Role::primary);
    // The socket file must be neither readable nor writable by other users.
    EXPECT_EQ(QFileInfo(path).permissions() & (QFile::ReadOther | QFile::WriteOther), 0) << "only its user";
    int reopens = 0;
    SingleInstance::Reopen answer = SingleInstance::Reopen::shown;
    (*first)->setReopenHandler([&] {
        ++reopens;
        return answer;
    });

    QLocalSocket stranger;
    stranger.connectToServer(path);
    ASSERT_TRUE(stranger.waitForConnected(5000));
    // Bytes that are not a reopen request must not reach the handler.
    stranger.write("open /etc/passwd");
    stranger.flush();
    testing::processEventsFor(300);
    EXPECT_EQ(reopens, 0);

    // Whatever the handler returns is what the second launch is told.
    for (SingleInstance::Reopen told : {SingleInstance::Reopen::shown, SingleInstance::Reopen::recording}) {
        answer = told;
        EXPECT_EQ(secondLaunch(path), told);
    }
    EXPECT_EQ(reopens, 2);

    // An instance that takes the request and answers nothing (one of an earlier version) leaves it unanswered.
    (*first)->setReopenHandler(nullptr);
    EXPECT_EQ(secondLaunch(path), SingleInstance::Reopen::unanswered);
}

TEST_F(SingleInstanceTest, ASocketLeftBehindIsTakenOverAndAReleasedOneIsFree) {
    // Binding without listening and then closing leaves the socket file behind with nothing
    // answering on it.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = path.toLocal8Bit();
    // The brace initialisation zeroed sun_path, so the copy stays terminated as long as the path
    // fits.
    std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);  // never listened: the file stays, nobody answers
    ASSERT_TRUE(QFileInfo::exists(path));

    SingleInstance::Role role{};
    auto taken = SingleInstance::claim(path, &role);
    ASSERT_TRUE(taken) << taken.error();
    EXPECT_EQ(role, SingleInstance::Role::primary);

    (*taken)->release();
    auto next = SingleInstance::claim(path, &role);
    ASSERT_TRUE(next) << next.error();
    EXPECT_EQ(role, SingleInstance::Role::primary) << "a released instance answers no more";
}

}  // namespace
}  // namespace tavix::desktop
