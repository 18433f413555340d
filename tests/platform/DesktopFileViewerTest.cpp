// The desktop's file viewer against a bus of its own: a stand-in file manager on that bus receives the
// item's file URI; when there is none, or it fails, or there is no bus, a stand-in URL opener found on PATH
// receives the folder, as its one argument; when that opener fails too, or there is none, the call's
// unavailable handler is told the folder.
#include "platform/desktop/DesktopFileViewer.h"
#include "platform/support/ChildProcess.h"
#include "support/CoreApplication.h"
#include "support/PackageFixture.h"
#include "support/ScopedEnv.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusVirtualObject>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QStringList>
#include <QThread>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <sys/stat.h>
#include <vector>

namespace tavix {
namespace {

namespace fs = std::filesystem;
using testing::ChildProcess;
using testing::ScopedEnv;
using testing::ScratchFolder;

constexpr int kWaitMs = 10000;

bool waitUntil(const std::function<bool()>& condition) {
    const QDeadlineTimer deadline(kWaitMs);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

// A file manager on the bus: it records the items it is asked to show, or refuses them.
class FakeFileManager : public QDBusVirtualObject {
public:
    bool refuse = false;
    QStringList shown;

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.interface() != DesktopFileViewer::kService || message.member() != "ShowItems") return false;
        if (refuse) return connection.send(message.createErrorReply(QDBusError::Failed, "cannot show that"));
        shown += message.arguments().value(0).toStringList();
        return connection.send(message.createReply());
    }
};

// A bus private to the test, with no services it could start by itself.
class PrivateBus {
public:
    explicit PrivateBus(const fs::path& folder) {
        const fs::path config = folder / "bus.conf";
        std::ofstream(config) << "<busconfig><type>session</type><listen>unix:path=" << (folder / "bus").string()
                              << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                                 "<allow send_destination=\"*\"/><allow eavesdrop=\"true\"/><allow own=\"*\"/>"
                                 "</policy></busconfig>\n";
        daemon_ = std::make_unique<ChildProcess>(
            std::vector<std::string>{"dbus-daemon", "--nofork", "--print-address", "--config-file=" + config.string()},
            ChildProcess::Pipe::output);
        address_ = QString::fromStdString(daemon_->readLine());
    }
    const QString& address() const { return address_; }

private:
    std::unique_ptr<ChildProcess> daemon_;
    QString address_;
};

// An "xdg-open" on PATH that writes its arguments, one a line, to `opened`, then ends with `exitCode` (3 is
// xdg-open's "no method available": a desktop without a file manager).
struct FakeUrlOpener {
    explicit FakeUrlOpener(const ScratchFolder& scratch, int exitCode = 0)
        : opened(scratch / "opened.txt"), path("PATH", (scratch / "bin").string() + ":" + std::getenv("PATH")) {
        fs::create_directories(scratch / "bin");
        const fs::path script = scratch / "bin" / "xdg-open";
        testing::writeFile(script, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + opened.string() + ".part'\nmv '" +
                                       opened.string() + ".part' '" + opened.string() + "'\nexit " +
                                       std::to_string(exitCode) + "\n");
        ::chmod(script.c_str(), 0755);
    }
    // The arguments of the last run, after waiting for one.
    std::string arguments() {
        if (!waitUntil([&] { return fs::exists(opened); })) return "(not run)";
        std::stringstream text;
        text << std::ifstream(opened).rdbuf();
        fs::remove(opened);
        return text.str();
    }

    fs::path opened;
    ScopedEnv path;
};

class DesktopFileViewerTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::coreApplication();
        ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";
        package = scratch / "library" / "20250514-093012 演示.recording";
        fs::create_directories(package);
    }

    // Puts the file manager on the bus (on a connection of its own, as another program would be).
    QDBusConnection startFileManager() {
        QDBusConnection connection = QDBusConnection::connectToBus(bus.address(), "file-manager");
        EXPECT_TRUE(connection.registerVirtualObject(DesktopFileViewer::kPath, &fileManager));
        EXPECT_TRUE(connection.registerService(DesktopFileViewer::kService));
        return connection;
    }

    ScratchFolder scratch;
    PrivateBus bus{scratch.path()};
    FakeUrlOpener opener{scratch};
    FakeFileManager fileManager;
    fs::path package;
};

TEST_F(DesktopFileViewerTest, TheFileManagerIsAskedToShowThePackageSelected) {
    QDBusConnection connection = startFileManager();
    DesktopFileViewer viewer(bus.address());
    viewer.revealItem(package);
    ASSERT_TRUE(waitUntil([&] { return !fileManager.shown.isEmpty(); }));
    const std::string library = "file://" + (scratch / "library").string();  // the scratch path needs no escapes
    EXPECT_EQ(fileManager.shown.value(0).toStdString(), library + "/20250514-093012%20%E6%BC%94%E7%A4%BA.recording");

    viewer.revealFolder(scratch / "library" / "");
    ASSERT_TRUE(waitUntil([&] { return fileManager.shown.size() == 2; }));
    EXPECT_EQ(fileManager.shown.value(1).toStdString(), library);
    QCoreApplication::processEvents();
    EXPECT_FALSE(fs::exists(opener.opened)) << "the folder is not opened as well";
    connection.unregisterService(DesktopFileViewer::kService);
    QDBusConnection::disconnectFromBus("file-manager");
}

TEST_F(DesktopFileViewerTest, WithoutAFileManagerTheFolderIsOpened) {
    DesktopFileViewer viewer(bus.address());
    bool unavailable = false;
    viewer.setUnavailableHandler([&](const fs::path&) { unavailable = true; });
    viewer.revealItem(package);
    EXPECT_EQ(opener.arguments(), (scratch / "library").string() + "\n") << "the folder holding the package";
    viewer.revealFolder(scratch / "library" / "");
    EXPECT_EQ(opener.arguments(), (scratch / "library").string() + "\n") << "the folder itself";
    QCoreApplication::processEvents();
    EXPECT_FALSE(unavailable) << "the opener did its work";
}

TEST_F(DesktopFileViewerTest, WhenNothingCanOpenTheFolderTheHandlerOfTheCallIsToldWhichOne) {
    FakeUrlOpener failing(scratch, 3);
    DesktopFileViewer viewer(bus.address());
    std::vector<fs::path> told;
    viewer.setUnavailableHandler([&](const fs::path& folder) { told.push_back(folder); });
    viewer.revealItem(package);
    viewer.setUnavailableHandler({});  // later calls do not change what this one reports to
    ASSERT_TRUE(waitUntil([&] { return !told.empty(); }));
    EXPECT_EQ(told, std::vector<fs::path>{scratch / "library"});

    ScopedEnv nothingOnPath("PATH", (scratch / "empty").string());
    viewer.setUnavailableHandler([&](const fs::path& folder) { told.push_back(folder); });
    viewer.revealFolder(scratch / "library" / "");
    ASSERT_TRUE(waitUntil([&] { return told.size() == 2; })) << "no opener at all";
    EXPECT_EQ(told[1], scratch / "library");
}

TEST_F(DesktopFileViewerTest, AFileManagerThatFailsOrNoBusAtAllOpensTheFolder) {
    QDBusConnection connection = startFileManager();
    fileManager.refuse = true;
    DesktopFileViewer viewer(bus.address());
    viewer.revealItem(package);
    EXPECT_EQ(opener.arguments(), (scratch / "library").string() + "\n");
    connection.unregisterService(DesktopFileViewer::kService);
    QDBusConnection::disconnectFromBus("file-manager");

    DesktopFileViewer busless(QString::fromStdString("unix:path=" + (scratch / "no-bus").string()));
    busless.revealFolder(scratch / "library");
    EXPECT_EQ(opener.arguments(), (scratch / "library").string() + "\n");
}

}  // namespace
}  // namespace tavix
