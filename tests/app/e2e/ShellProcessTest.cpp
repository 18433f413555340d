// The tavix executable as a user starts it: on a private display, with a scratch home and runtime folder.
#include "support/PrivateDisplayTest.h"
#include "support/PrivateXServer.h"
#include "support/ScratchFolder.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <xcb/xcb.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <optional>
#include <sys/stat.h>
#include <thread>

namespace tavix::testing {
namespace {

// A top-level window of the display as the test sees it.
struct SeenWindow {
    xcb_window_t id = 0;
    int x = 0, y = 0, width = 0, height = 0;
    int minWidth = 0, minHeight = 0;  // WM_NORMAL_HINTS' minimum size (0 when it sets none)
};

class ShellProcessTest : public PrivateDisplayTest {
protected:
    void SetUp() override {
        PrivateDisplayTest::SetUp();
        connection = xcb_connect(server_->display().c_str(), nullptr);
        ASSERT_EQ(xcb_connection_has_error(connection), 0);
    }
    void TearDown() override {
        for (QProcess* process : {&first}) {
            if (process->state() != QProcess::NotRunning) {
                process->terminate();
                if (!process->waitForFinished(15000)) process->kill();
            }
        }
        if (connection) xcb_disconnect(connection);
    }

    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", QString::fromStdString(server_->display()));
        env.insert("HOME", QString::fromStdString(scratch.path().string()));
        env.insert("XDG_CONFIG_HOME", QString::fromStdString((scratch / "config").string()));
        env.insert("XDG_RUNTIME_DIR", QString::fromStdString(scratch.path().string()));
        return env;
    }
    // The program's log (its standard error) is forwarded, or read with readAllStandardError.
    void launch(QProcess& process, const QStringList& arguments = {},
                QProcess::ProcessChannelMode channels = QProcess::ForwardedErrorChannel) {
        process.setProcessEnvironment(environment());
        process.setProcessChannelMode(channels);
        process.start(QStringLiteral(TAVIX_BINARY), arguments);
        ASSERT_TRUE(process.waitForStarted(10000));
    }

    // The mapped top-level window titled "Tavix", when there is one.
    std::optional<SeenWindow> tavixWindow() {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        auto* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr);
        if (!tree) return std::nullopt;
        std::optional<SeenWindow> found;
        const xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree) && !found; ++i) {
            const xcb_window_t window = children[i];
            auto* attributes =
                xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr);
            const bool mapped = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            free(attributes);
            if (!mapped) continue;
            auto* name = xcb_get_property_reply(
                connection, xcb_get_property(connection, 0, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 64),
                nullptr);
            const bool isTavix = name && std::string(static_cast<const char*>(xcb_get_property_value(name)),
                                                     size_t(xcb_get_property_value_length(name))) == "Tavix";
            free(name);
            if (!isTavix) continue;
            SeenWindow seen{.id = window};
            if (auto* geometry = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr)) {
                seen.x = geometry->x;
                seen.y = geometry->y;
                seen.width = geometry->width;
                seen.height = geometry->height;
                free(geometry);
            }
            auto* hints = xcb_get_property_reply(
                connection,
                xcb_get_property(connection, 0, window, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 0, 18),
                nullptr);
            if (hints && xcb_get_property_value_length(hints) >= int(7 * sizeof(uint32_t))) {
                const auto* fields = static_cast<const uint32_t*>(xcb_get_property_value(hints));
                constexpr uint32_t kMinSizeFlag = 1u << 4;  // PMinSize
                if (fields[0] & kMinSizeFlag) {
                    seen.minWidth = int(fields[5]);
                    seen.minHeight = int(fields[6]);
                }
            }
            free(hints);
            found = seen;
        }
        free(tree);
        return found;
    }
    std::optional<SeenWindow> waitForWindow(std::chrono::seconds timeout = std::chrono::seconds(30)) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < deadline) {
            if (auto window = tavixWindow()) return window;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return std::nullopt;
    }
    bool waitForNoWindow(std::chrono::seconds timeout = std::chrono::seconds(30)) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < deadline) {
            if (!tavixWindow()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
    // Asks the window to close the way a window manager does (WM_DELETE_WINDOW).
    void closeWindow(xcb_window_t window) {
        auto atom = [this](const char* name) {
            auto* reply = xcb_intern_atom_reply(connection,
                                                xcb_intern_atom(connection, 0, uint16_t(strlen(name)), name), nullptr);
            const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
            free(reply);
            return value;
        };
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = atom("WM_PROTOCOLS");
        event.data.data32[0] = atom("WM_DELETE_WINDOW");
        event.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
        xcb_flush(connection);
    }

    ScratchFolder scratch;
    xcb_connection_t* connection = nullptr;
    QProcess first;
};

TEST_F(ShellProcessTest, TheWindowOpensCentredAtItsSizeWithItsMinimumInTheHints) {
    launch(first);
    const auto window = waitForWindow();
    ASSERT_TRUE(window) << "no window titled Tavix";
    EXPECT_EQ(window->width, 1060);
    EXPECT_EQ(window->height, 720);
    EXPECT_EQ(window->x, (widthPx_ - 1060) / 2);
    EXPECT_EQ(window->y, (heightPx_ - 720) / 2);
    EXPECT_EQ(window->minWidth, 860);
    EXPECT_EQ(window->minHeight, 640);
}

TEST_F(ShellProcessTest, AfterACloseASecondLaunchEndsAndTheWindowReturns) {
    launch(first);
    const auto window = waitForWindow();
    ASSERT_TRUE(window);
    closeWindow(window->id);
    ASSERT_TRUE(waitForNoWindow()) << "the window stays open";
    EXPECT_EQ(first.state(), QProcess::Running) << "closing the window ends the application";

    QProcess second;
    launch(second);
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(waitForWindow()) << "the running instance shows its window again";
}

TEST_F(ShellProcessTest, ACommandRunsWithoutAWindowAndSigtermEndsTheApplication) {
    QProcess command;
    launch(command, {"--test-pairing"});
    bool windowSeen = false;
    while (!command.waitForFinished(50)) windowSeen = windowSeen || tavixWindow().has_value();
    EXPECT_FALSE(windowSeen);
    EXPECT_EQ(command.exitCode(), 0);

    launch(first);
    ASSERT_TRUE(waitForWindow());
    first.terminate();
    ASSERT_TRUE(first.waitForFinished(30000));
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0);
}

// A library whose packages would hold up a reader that waited on them: a FIFO in place of events.jsonl,
// of meta.json and of a crashed recording's screen.mov, and a 4 GB sparse events.jsonl (one endless
// line). Every launch shows its window (the library page lists at once, the edit page tells why the
// newest cannot be opened), and SIGTERM ends the application.
TEST_F(ShellProcessTest, PackagesThatWouldHoldUpAReaderNeitherKeepTheWindowNorSigtermWaiting) {
    namespace fs = std::filesystem;
    const fs::path library = scratch / "library";
    fs::create_directories(scratch / "config" / "Tavix");
    std::ofstream(scratch / "config" / "Tavix" / "Tavix.conf")
        << "[General]\nrecordingLibraryPath=" << library.string() << "\n";
    const auto package = [&](const std::string& name, const std::string& meta, const char* fifo) {
        const fs::path folder = library / name;
        fs::create_directories(folder);
        if (!fifo || std::string_view(fifo) != "meta.json") std::ofstream(folder / "meta.json") << meta;
        if (fifo) {
            EXPECT_EQ(::mkfifo((folder / fifo).c_str(), 0600), 0) << fifo;
        }
        return folder;
    };
    const auto finished = [](const char* hour) {
        return std::string(R"({"createdAt":"2026-01-01T)") + hour +
               R"(:00:00Z","captureWidth":320,"captureHeight":180,"duration":5})";
    };
    package("20260101-100000.recording", finished("10"), "events.jsonl");  // the newest: the edit page's
    package("20260101-090000.recording", finished("09"), "meta.json");
    package("20260101-080000.recording", R"({"createdAt":"2026-01-01T08:00:00Z","interrupted":true})", "screen.mov");
    const fs::path sparse = package("20260101-070000.recording", finished("07"), nullptr);
    std::ofstream(sparse / "events.jsonl").close();
    fs::resize_file(sparse / "events.jsonl", 4ull << 30);

    for (const QString& page : {QStringLiteral("--library"), QStringLiteral("--edit")}) {
        QProcess app;
        launch(app, {page});
        EXPECT_TRUE(waitForWindow()) << page.toStdString() << ": no window";
        app.terminate();
        ASSERT_TRUE(app.waitForFinished(30000)) << page.toStdString() << ": SIGTERM did not end it";
        EXPECT_EQ(app.exitStatus(), QProcess::NormalExit) << page.toStdString();
        EXPECT_EQ(app.exitCode(), 0) << page.toStdString();
        ASSERT_TRUE(waitForNoWindow());
    }
}

// A package that claims far more than it holds (1e9 s in meta.json for a 1 s movie, 600000 clicks, an edit.json
// of 20000 segments): SIGTERM ends the application within a few seconds while the main thread opens it and once it
// is open, and edit.json stays whole: the refused one moved aside byte for byte, the editor's own complete. Its
// log says what ended it: once it is open, the quit the signal asks for; while it opens, which the main thread
// cannot take the signal up in, that quit once the opening is over, or the grace for a signal not taken up
// where the opening takes longer; never the deadline of a quit that does not finish.
TEST_F(ShellProcessTest, SigtermEndsTheApplicationWithinSecondsWhileAHostilePackageOpensAndOnceItIsOpen) {
    namespace fs = std::filesystem;
    using Clock = std::chrono::steady_clock;
    const fs::path library = scratch / "library";
    fs::create_directories(scratch / "config" / "Tavix");
    std::ofstream(scratch / "config" / "Tavix" / "Tavix.conf")
        << "[General]\nrecordingLibraryPath=" << library.string() << "\n";
    const fs::path package = library / "20260101-000000.recording";
    fs::create_directories(package);
    std::ofstream(package / "meta.json") << R"({"createdAt":"2026-01-01T00:00:00Z","captureWidth":320,)"
                                         << R"("captureHeight":180,"fps":60,"duration":1e9})";
    {
        std::ofstream events(package / "events.jsonl");
        for (int i = 0; i < 600'000; ++i)
            events << R"({"t":)" << 0.5 + i * 1000.0 << R"(,"type":"click","x":0.4,"y":0.6,"button":"left"})" << '\n';
    }
    std::string flood = R"({"segments":[)";
    for (int i = 0; i < 20'000; ++i)
        flood += (i ? "," : "") + std::string(R"({"start":)") + std::to_string(i * 2000.0) + R"(,"end":)" +
                 std::to_string(i * 2000.0 + 1.5) + "}";
    flood += "]}";
    const std::string movie =
        "ffmpeg -nostdin -loglevel error -f lavfi -i testsrc2=size=320x180:rate=30 -t 1 "
        "-c:v libx264 -preset ultrafast -pix_fmt yuv420p -y '" +
        (package / "screen.mov").string() + "'";
    ASSERT_EQ(std::system(movie.c_str()), 0) << movie;
    const auto readAll = [](const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const auto movedAside = [&] {
        for (const auto& entry : fs::directory_iterator(package))
            if (entry.path().filename().string().starts_with("edit.json.corrupt-")) return entry.path();
        return fs::path();
    };
    // Whole: as written, or moved aside as written and no edit.json or the editor's complete one in its place.
    const auto editFileWhole = [&] {
        const fs::path aside = movedAside();
        if (aside.empty()) return readAll(package / "edit.json") == flood;
        if (readAll(aside) != flood) return false;
        if (!fs::exists(package / "edit.json")) return true;
        return nlohmann::json::accept(readAll(package / "edit.json"));
    };
    // The lines of the log that tell the open and the ending apart.
    const std::string opened = "opened " + package.filename().string();
    const std::string takenUp = "signal 15 (Terminated) received";
    const std::string graceEnded = "signal 15 (Terminated) not taken up within 3000 ms: the process ends now";
    const std::string deadlineEnded = "asked for a quit that did not end the process";
    constexpr auto kGrace = std::chrono::seconds(3);
    constexpr auto kRoom = std::chrono::seconds(3);  // for a loaded machine

    struct Moment {
        const char* name;
        bool afterTheOpen;  // the signal goes once the log says the recording is open, else once the window shows
    };
    for (const Moment moment : {Moment{"while it opens", false}, Moment{"once it is open", true}}) {
        SCOPED_TRACE(moment.name);
        for (const auto& entry : fs::directory_iterator(package))
            if (entry.path().filename().string().starts_with("edit.json")) fs::remove(entry.path());
        std::ofstream(package / "edit.json") << flood;
        QProcess app;
        launch(app, {"--edit"}, QProcess::ForwardedOutputChannel);
        std::string log;
        const auto readLog = [&](int milliseconds) {
            app.waitForReadyRead(milliseconds);
            const QByteArray more = app.readAllStandardError();
            std::cerr << more.toStdString();
            log += more.toStdString();
        };
        ASSERT_TRUE(waitForWindow()) << "no window";
        if (moment.afterTheOpen) {
            const auto openBy = Clock::now() + std::chrono::seconds(120);
            while (log.find(opened) == std::string::npos && Clock::now() < openBy) readLog(50);
            ASSERT_NE(log.find(opened), std::string::npos) << "not opened";
        } else {
            readLog(0);
            ASSERT_EQ(log.find(opened), std::string::npos) << "opened before the signal could go";
        }
        const auto sent = Clock::now();
        app.terminate();
        const auto endBy = sent + std::chrono::seconds(30);
        while (app.state() != QProcess::NotRunning && Clock::now() < endBy) readLog(100);
        ASSERT_EQ(app.state(), QProcess::NotRunning) << "SIGTERM did not end it";
        const auto took = Clock::now() - sent;
        readLog(0);

        EXPECT_EQ(log.find(deadlineEnded), std::string::npos) << "the quit did not finish: its deadline ended it";
        const bool byTheGrace = log.find(graceEnded) != std::string::npos;
        if (moment.afterTheOpen || !byTheGrace) {
            // Ended by the quit the signal asked for, taken up once nothing held the main thread.
            EXPECT_FALSE(byTheGrace);
            EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(app.exitCode(), 0);
            ASSERT_NE(log.find(takenUp), std::string::npos);
            EXPECT_NE(log.find(opened), std::string::npos) << "the signal came before the opening began";
            EXPECT_LT(log.find(opened), log.find(takenUp)) << "taken up in the middle of the opening";
            EXPECT_LT(took, kGrace + kRoom);
        } else {
            // The opening held the main thread past the grace: the watcher ended the process then.
            EXPECT_EQ(app.exitCode(), 128 + SIGTERM);
            EXPECT_EQ(log.find(takenUp), std::string::npos);
            EXPECT_EQ(log.find(opened), std::string::npos);
            EXPECT_GE(took, kGrace);
            EXPECT_LT(took, kGrace + kRoom);
        }
        EXPECT_TRUE(editFileWhole());
        ASSERT_TRUE(waitForNoWindow());
    }
}

}  // namespace
}  // namespace tavix::testing
