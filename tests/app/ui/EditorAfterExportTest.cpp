// The editor after exports from its own panel, in the whole windowed application over a scratch home, with
// real clicks: the inspector scrolled to the export panel, 导出… → 保存 in the save dialog, and after every
// outcome (a finished export, a failed one, several in a row) the preview shows the seeked frame exactly as
// before (what the X server shows), playing draws new pictures, and the idle process costs what it did before
// the first export. Once with a recording opened by "--edit", once with one made through the window.
#include "app/shell/RootView.h"
#include "app/shell/TavixApp.h"
#include "capture/RecordingHUD.h"
#include "capture/RecordingSession.h"
#include "model/library/RecordingLibrary.h"
#include "render/ExportController.h"
#include "render/controller/PreviewController.h"
#include "render/preview/PreviewView.h"
#include "support/EventLoopWaits.h"
#include "support/FileSizeLimit.h"
#include "support/ScopedEnv.h"
#include "support/ScratchFolder.h"
#include "support/TestWindowProcess.h"
#include "support/ui/RealInput.h"
#include "support/ui/UiWindow.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QPixmap>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QTimer>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace tavix::app {
namespace {

using Kind = ExportController::State::Kind;

constexpr int kExportTimeoutMs = 180000;  // a few hundred frames on a busy machine's software GL
constexpr int kDialogMs = 15000;
// Per colour channel between two draws of the same frame on the screen.
constexpr int kPixelTolerance = 6;
// The idle window's share of one core: the preview's frame clock and the interface's own timers.
constexpr double kIdleCoreShareLimit = 0.10;
// How much more an idle second may cost after the exports than before the first (measurement noise).
constexpr double kIdleCoreShareSlack = 0.03;
constexpr int kIdleMs = 3000;
constexpr int kSettleMs = 1000;
constexpr int kPlayMs = 2000;
constexpr double kSeekFraction = 0.4;  // of the scrubber's width
// A "fail" round's file-size limit: far below the smallest export of the demo recording.
constexpr rlim_t kFailingFileBytes = 16 * 1024;

QQuickItem* findItem(QQuickItem* under, const QString& name) {
    if (under->objectName() == name && under->isVisible()) return under;
    for (QQuickItem* child : under->childItems())
        if (QQuickItem* found = findItem(child, name)) return found;
    return nullptr;
}

// The visible item whose `property` reads `value` (the dialog's buttons are found by their text).
QQuickItem* findByProperty(QQuickItem* under, const char* property, const QString& value) {
    for (QQuickItem* child : under->childItems()) {
        if (child->isVisible() && child->property(property).toString() == value) return child;
        if (QQuickItem* found = findByProperty(child, property, value)) return found;
    }
    return nullptr;
}

// CPU time of this process so far (every thread, user and system), in seconds.
double processCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Each thread's CPU ticks so far by name, from /proc/self/task: tells which thread is busy when the process is.
std::map<std::string, long> threadTicks() {
    std::map<std::string, long> ticks;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream stat(task.path() / "stat");
        std::string line;
        std::getline(stat, line);
        const size_t open = line.find('('), close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos) continue;
        std::istringstream fields(line.substr(close + 2));
        std::string field;
        long utime = 0, stime = 0;
        for (int i = 3; i <= 15 && fields >> field; ++i) {
            if (i == 14) utime = std::stol(field);
            if (i == 15) stime = std::stol(field);
        }
        ticks[line.substr(open + 1, close - open - 1) + "/" + task.path().filename().string()] += utime + stime;
    }
    return ticks;
}

class EditorAfterExportTest : public ::testing::Test {
protected:
    EditorAfterExportTest() {
        std::filesystem::create_directories(videos);
        std::filesystem::create_directories(home / ".config");
        std::ofstream(home / ".config" / "user-dirs.dirs") << "XDG_VIDEOS_DIR=\"" << videos.string() << "\"\n";
        // Side streams off: this display has no microphone and no camera.
        settings::SettingsStore store(QString::fromStdString((home / ".config/Tavix/Tavix.conf").string()));
        for (const char* key : {"capture.keyboard", "capture.microphone", "capture.systemAudio", "capture.camera"})
            store.setBool(QString::fromLatin1(key), false);
    }
    ~EditorAfterExportTest() override { app.reset(); }

    void startApp(const QStringList& arguments) {
        app = std::make_unique<TavixApp>(arguments);
        objects = app->objects();
        // The shared library lives as long as the test program: it is pointed at this home here.
        objects.library->setRoot(library);
        app->showMainWindow();
        ASSERT_TRUE(testing::processEventsUntil([&] { return window().isExposed(); }, 10000));
    }

    QQuickWindow& window() { return *app->mainWindow(); }
    QQuickItem* item(const QString& name) {
        QQuickItem* found = findItem(window().contentItem(), name);
        if (!found) ADD_FAILURE() << "no visible item " << name.toStdString();
        return found;
    }
    PreviewView& preview() { return *qobject_cast<PreviewView*>(item("preview")); }
    void clickAt(QQuickItem* target, QPointF local) {
        input.movePointer(target->mapToGlobal(local).toPoint());
        input.pressButton(1);
        input.releaseButton(1);
        input.settle(window());
    }
    void click(QQuickItem* target) { clickAt(target, QPointF(target->width() / 2, target->height() / 2)); }

    // What the X server shows of the window: what the user sees, not what the scene graph would draw anew.
    QImage screenImage() { return window().screen()->grabWindow(window().winId()).toImage(); }
    // A grid of the preview's pixels on the screen.
    std::vector<QRgb> previewSamples() {
        QQuickItem* stage = item("preview");
        const QImage shot = screenImage();
        const QRectF area = stage->mapRectToScene(QRectF(0, 0, stage->width(), stage->height()));
        std::vector<QRgb> samples;
        for (int row = 0; row < 9; ++row)
            for (int column = 0; column < 13; ++column)
                samples.push_back(shot.pixel(int(area.left() + 6 + (area.width() - 12) * column / 12),
                                             int(area.top() + 6 + (area.height() - 12) * row / 8)));
        return samples;
    }
    static bool samePicture(const std::vector<QRgb>& a, const std::vector<QRgb>& b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (std::abs(qRed(a[i]) - qRed(b[i])) > kPixelTolerance ||
                std::abs(qGreen(a[i]) - qGreen(b[i])) > kPixelTolerance ||
                std::abs(qBlue(a[i]) - qBlue(b[i])) > kPixelTolerance)
                return false;
        return true;
    }
    static size_t colours(const std::vector<QRgb>& samples) {
        return std::set<QRgb>(samples.begin(), samples.end()).size();
    }

    void screenshot(const QString& name) {
        testing::processEventsFor(300);
        EXPECT_TRUE(screenImage().save(testing::screenshotPath("app", name))) << name.toStdString();
    }

    // Seeks with a click on the scrubber and waits until the preview shows that frame steadily.
    std::vector<QRgb> seekAndSample() {
        QQuickItem* strip = item("scrubberPointer");
        clickAt(strip, QPointF(strip->width() * kSeekFraction, strip->height() / 2));
        std::vector<QRgb> last = previewSamples();
        for (int i = 0; i < 20; ++i) {
            const uint64_t drawn = preview().frameCounts().drawn;
            testing::processEventsUntil([&] { return preview().frameCounts().drawn >= drawn + 6; }, 2000);
            std::vector<QRgb> now = previewSamples();
            if (samePicture(now, last)) return now;
            last = std::move(now);
        }
        ADD_FAILURE() << "the preview never settled on the seeked frame";
        return last;
    }

    // Lets Qt run for `ms` in an event loop that sleeps until something happens, as the application's own
    // does: the tests' polling waits would spend the core themselves.
    static void idleFor(int ms) {
        QEventLoop idle;
        QTimer::singleShot(ms, &idle, &QEventLoop::quit);
        idle.exec();
    }

    // The process's share of one core over kIdleMs of an idle window, once the last action's work (decoding
    // ahead after a seek, a scroll coming to rest) has had kSettleMs to end.
    double idleCoreShare() {
        idleFor(kSettleMs);
        const auto threadsBefore = threadTicks();
        const double before = processCpuSeconds();
        idleFor(kIdleMs);
        const double share = (processCpuSeconds() - before) / (kIdleMs / 1000.0);
        if (share > kIdleCoreShareLimit) {
            std::string busy;
            for (const auto& [thread, ticks] : threadTicks()) {
                const auto old = threadsBefore.find(thread);
                const long spent = ticks - (old == threadsBefore.end() ? 0 : old->second);
                if (spent > 10) busy += " " + thread + "=" + std::to_string(spent);
            }
            ADD_FAILURE() << "idle share " << share << "; busy threads (ticks):" << busy;
        }
        return share;
    }

    // Scrolls the inspector with the wheel until the export panel's current block is in the window.
    void scrollToExportPanel(const QString& shown) {
        QQuickItem* inspector = item("inspectorScroll");
        for (int turn = 0; turn < 40; ++turn) {
            testing::processEventsFor(50);
            QQuickItem* target = findItem(window().contentItem(), shown);
            if (target && target->mapToScene(QPointF(0, target->height())).y() < window().height() - 4) return;
            input.movePointer(
                inspector->mapToGlobal(QPointF(inspector->width() / 2, inspector->height() / 2)).toPoint());
            input.pressButton(5);  // the wheel turned towards the user
            input.releaseButton(5);
            input.settle(window());
        }
        ADD_FAILURE() << shown.toStdString() << " is not brought into the window";
    }

    // 导出… pressed, then the save dialog confirmed with 保存 (an earlier export to the same file is replaced
    // with 替换), `beforeSave` running just before the dialog's last answer; waits for the outcome.
    Kind exportThroughTheDialog(const std::function<void()>& beforeSave = {}) {
        scrollToExportPanel("exportButton");
        const std::string proposedName = ExportController::proposedFileName(
            objects.preview->project()->url, objects.exportController->settings().format);
        // The dialog runs its own event loop inside the button's click: it is answered from a timer that
        // looks for its 保存 button while that loop runs (and gives up by hiding the window, which ends it).
        QTimer answering;
        QElapsedTimer asked;
        int seenFor = 0;
        QObject::connect(&answering, &QTimer::timeout, [&] {
            QQuickItem* save = findByProperty(window().contentItem(), "text", "保存");
            if (!save) {
                if (asked.elapsed() > kDialogMs) {
                    answering.stop();
                    ADD_FAILURE() << "the save dialog does not show";
                    window().hide();
                }
                return;
            }
            if (++seenFor < 4) return;  // the dialog has come to rest (its opening transition)
            answering.stop();
            // The name proposed is the recording's; an export of it before is replaced after the question.
            const bool replacing = std::filesystem::exists(videos / proposedName);
            if (!replacing && beforeSave) beforeSave();
            click(save);
            if (!replacing) return;
            QQuickItem* replace = nullptr;
            const bool asked = testing::processEventsUntil(
                [&] { return (replace = findItem(window().contentItem(), "replaceButton")) != nullptr; }, kDialogMs);
            EXPECT_TRUE(asked) << "the dialog asks before it replaces the export before";
            if (!asked) return window().hide();
            testing::processEventsFor(200);
            if (++questionsShown == 1) screenshot("after-export-replace-question");
            if (beforeSave) beforeSave();
            click(replace);
        });
        asked.start();
        answering.start(100);
        click(item("exportButton"));
        const bool ended = testing::processEventsUntil(
            [&] {
                const Kind kind = objects.exportController->state().kind;
                return kind != Kind::idle && kind != Kind::exporting && !objects.exportController->hasTask();
            },
            kExportTimeoutMs);
        EXPECT_TRUE(ended) << "the export ends";
        return objects.exportController->state().kind;
    }

    // After an export's outcome: the seeked frame is the one before, playing draws new pictures, the idle
    // process costs what it did before. Leaves the panel at its export button again.
    void expectTheEditorAsBefore(const std::vector<QRgb>& seekedFrame, double idleShareBefore, const QString& shot) {
        screenshot(shot + "-outcome");
        EXPECT_TRUE(samePicture(previewSamples(), seekedFrame)) << shot.toStdString() << ": the same frame as before";
        EXPECT_GT(colours(previewSamples()), 4u) << shot.toStdString() << ": a picture, not a flat colour";

        const double share = idleCoreShare();
        EXPECT_LT(share, kIdleCoreShareLimit) << shot.toStdString();
        EXPECT_LT(share, idleShareBefore + kIdleCoreShareSlack) << shot.toStdString() << ": as idle as before";

        const uint64_t drawnBefore = preview().frameCounts().drawn;
        click(item("playPauseButton"));
        EXPECT_TRUE(objects.preview->isPlaying()) << shot.toStdString();
        std::set<std::vector<QRgb>> pictures{seekedFrame};
        for (int waited = 0; waited < kPlayMs; waited += 250) {
            testing::processEventsFor(250);
            pictures.insert(previewSamples());
        }
        screenshot(shot + "-playing");
        if (objects.preview->isPlaying()) click(item("playPauseButton"));
        EXPECT_GT(preview().frameCounts().drawn, drawnBefore + 30) << shot.toStdString() << ": play draws frames";
        EXPECT_GE(pictures.size(), 3u) << shot.toStdString() << ": the frames drawn while playing show on screen";
        EXPECT_TRUE(samePicture(seekAndSample(), seekedFrame)) << shot.toStdString() << ": a seek back shows it again";

        scrollToExportPanel(objects.exportController->state().kind == Kind::failed ? "retryButton"
                                                                                   : "exportAgainButton");
        click(item(objects.exportController->state().kind == Kind::failed ? "retryButton" : "exportAgainButton"));
        EXPECT_EQ(objects.exportController->state().kind, Kind::idle);
    }

    // Exports `rounds` times ("ok" a finished export, "fail" one whose file cannot be written: a file-size
    // limit from when 保存 is pressed, as a full disk would fail it) with the edit page showing a recording,
    // checking the editor after each. (A folder that is gone is refused by the dialog itself.)
    void exportRounds(const std::vector<std::string>& rounds, const QString& prefix) {
        ASSERT_TRUE(testing::processEventsUntil([&] { return objects.preview->hasProject(); }, 20000));
        auto* root = window().findChild<RootView*>();
        ASSERT_TRUE(testing::processEventsUntil([&] { return root->mode() == RootView::Mode::edit; }, 10000));
        ASSERT_TRUE(testing::processEventsUntil([&] { return findItem(window().contentItem(), "preview"); }, 10000));
        const std::vector<QRgb> seekedFrame = seekAndSample();
        EXPECT_GT(colours(seekedFrame), 4u) << "the preview shows the recording";
        scrollToExportPanel("exportButton");
        screenshot(prefix + "-before");
        const double idleShareBefore = idleCoreShare();
        EXPECT_LT(idleShareBefore, kIdleCoreShareLimit);

        int number = 0;
        for (const std::string& round : rounds) {
            const QString name = prefix + "-" + QString::number(++number) + "-" + QString::fromStdString(round);
            std::filesystem::create_directories(videos);
            std::optional<testing::FileSizeLimit> limit;
            const Kind outcome = round == "ok" ? exportThroughTheDialog()
                                               : exportThroughTheDialog([&] { limit.emplace(kFailingFileBytes); });
            limit.reset();
            ASSERT_EQ(outcome, round == "ok" ? Kind::finished : Kind::failed)
                << name.toStdString() << ": " << objects.exportController->state().message;
            if (round == "ok") {
                EXPECT_GT(std::filesystem::file_size(objects.exportController->state().destination), 0u);
            }
            expectTheEditorAsBefore(seekedFrame, idleShareBefore, name);
        }
    }

    testing::ScratchFolder scratch;
    std::filesystem::path home = scratch.path();
    std::filesystem::path videos = home / "视频";
    std::filesystem::path library = home / "library";
    testing::ScopedEnv homeVariable{"HOME", home.string()};
    testing::ScopedEnv configVariable{"XDG_CONFIG_HOME", (home / ".config").string()};
    testing::RealInput input;
    std::unique_ptr<TavixApp> app;
    AppObjects objects;
    int questionsShown = 0;
};

TEST_F(EditorAfterExportTest, ARecordingOpenedForEditingKeepsDrawingAfterThreeExportsAndAFailedOne) {
    const std::filesystem::path package = library / "20250314-093015.recording";
    const std::string command = std::string("'") + TAVIX_SOURCE_DIR + "/scripts/make-demo-package' '" +
                                package.string() + "' --seconds 6 --size 320x180 >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    startApp({"tavix", "--edit"});
    exportRounds({"ok", "ok", "ok", "fail"}, "after-export-edit");
}

TEST_F(EditorAfterExportTest, ARecordingMadeThroughTheWindowKeepsDrawingAfterAnExportAndAFailedOne) {
    startApp({"tavix"});
    click(item("startStopButton"));
    ASSERT_TRUE(testing::processEventsUntil([&] { return !window().isVisible(); }, 5000)) << "the panel hides it";
    // Something to record: another program's window in four colours over the screen, the pointer gliding over
    // it; it goes again before the panel's stop button is pressed (it would cover the panel).
    const QPoint screen = input.screenSize();
    std::optional<testing::TestWindowProcess> other;
    other.emplace(qEnvironmentVariable("DISPLAY").toStdString(), Rect{0, 0, double(screen.x()), double(screen.y())},
                  "四色", "Quadrants");
    ASSERT_TRUE(testing::processEventsUntil(
        [&] { return objects.session->state().kind() == RecordingSessionState::Case::recording; }, 60000));
    for (int step = 0; step < 30; ++step) {
        input.movePointer(QPoint(screen.x() * (10 + 2 * step) / 80, screen.y() * (20 + step) / 80));
        testing::processEventsFor(100);
    }
    other.reset();
    auto* panel = qobject_cast<QQuickWindow*>(RecordingHUD::shared().panelWindow());
    ASSERT_NE(panel, nullptr);
    QQuickItem* stop = findItem(panel->contentItem(), "stopButton");
    ASSERT_NE(stop, nullptr);
    input.click(stop, *panel);
    ASSERT_TRUE(testing::processEventsUntil(
        [&] { return objects.session->state().kind() == RecordingSessionState::Case::finished; }, 60000));
    ASSERT_TRUE(testing::processEventsUntil([&] { return window().isVisible() && window().isExposed(); }, 10000));
    exportRounds({"ok", "fail"}, "after-export-recorded");
}

}  // namespace
}  // namespace tavix::app
