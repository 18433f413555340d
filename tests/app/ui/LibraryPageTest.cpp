// The library page in a real window with real pointer input, over a library of three generated recordings
// (interrupted with marks and both audio sources; perspective; one without screen.mov) and a real editor
// controller: the empty state, the grid with its pictures, hover, the open card's outline, the context menu,
// the trash with its confirmation, and the save location's buttons: the folder dialog opened by "更换…" keeps
// the folder it shows unless another is picked and refuses a recording package, and without a file manager
// the reveal buttons say where to go; a recording that is still being made (a real one, by another tavix) is
// not offered, and one that crashed before leaving any picture says so. Screenshots go to library/.
#include "app/library/LibraryCardText.h"
#include "app/library/LibraryPageSetup.h"
#include "app/library/LibraryPalette.h"
#include "app/library/LibraryView.h"
#include "app/support/LibraryRig.h"
#include "base/files/FolderLock.h"
#include "base/text/TextFormat.h"
#include "model/ScreenMovieLength.h"
#include "platform/desktop/DesktopFileViewer.h"
#include "platform/media/PlayableLength.h"
#include "support/LibraryDetails.h"
#include "support/PackageFixture.h"
#include "support/ScopedEnv.h"
#include "support/ui/UiWindow.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QQuickItem>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <thread>

namespace tavix::app {
namespace {

namespace fs = std::filesystem;
using testing::LibraryRig;
using testing::PackageSpec;
using testing::UiWindow;

// The page as a host shows it: beside an edit page that its open hook switches to.
constexpr char kHost[] = R"(
import QtQuick
import QtQuick.Layouts
import Tavix

Item {
    id: host
    required property QtObject library
    required property QtObject controller
    property int page: 0

    StackLayout {
        anchors.fill: parent
        currentIndex: host.page

        LibraryPage {
            objectName: "libraryPage"
            library: host.library
            controller: host.controller
            openEditor: () => host.page = 1
        }
        Rectangle {
            objectName: "editPage"
            color: "#141414"
        }
    }
}
)";
constexpr QSize kPageSize{1060, 680};  // the main window's default, below its 40-pt top bar
// Example: for an item 100 high, y = 100 − 0.7 = 99.3 falls in pixel row 99, the last one, where a
// one-pixel outline is drawn.
constexpr double kEdge = 0.7;          // from an item's far edge to inside its last row or column of pixels

// Whether two colours are within `tolerance` in every channel (8-bit).
bool near(const QColor& a, const QColor& b, int tolerance = 3) {
    // Example with the default tolerance of 3: (10,20,30) and (13,17,30) are near; (14,20,30) is
    // not, because red differs by 4. Alpha is ignored.
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}
// Whether any pixel of the picture is within `tolerance` of `colour`: the ink of text or of a thin stroke.
bool shows(const QImage& picture, const QColor& colour, int tolerance) {
    // Scans row by row and stops at the first match. An empty picture has no pixels and gives
    // false.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (near(picture.pixelColor(x, y), colour, tolerance)) return true;
    return false;
}
// How much redder than blue the ink is on average (the pixels well above the card's grey): amber ink
// against grey ink, whose coloured fringes (subpixel text) cancel out.
double warmth(const QImage& picture) {
    // The card's grey as an 8-bit level, read from the panel colour's red channel.
    const int card = qRound(tavix::app::LibraryPalette::panel().redF() * 255);
    double sum = 0;
    int ink = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor colour = picture.pixelColor(x, y);
            // Only pixels brighter than the card count as ink. Example: with a card level of 30, a
            // pixel needs some channel of at least 70; fainter antialiased edges are skipped.
            if (std::max({colour.red(), colour.green(), colour.blue()}) < card + 40) continue;
            sum += colour.red() - colour.blue();
            ++ink;
        }
    // With no ink pixel the result is 0 and no division by zero happens.
    return ink ? sum / ink : 0;
}
// The visible item below `under` whose text is `text`, or null.
QQuickItem* itemWithText(QQuickItem* under, const QString& text) {
    // Depth first in child order, so the first match in tree order wins. An invisible item's
    // children are still searched, but in Qt Quick they report themselves invisible too.
    for (QQuickItem* child : under->childItems()) {
        if (child->isVisible() && child->property("text").toString() == text) return child;
        if (QQuickItem* found = itemWithText(child, text)) return found;
    }
    return nullptr;
}
QColor over(const QColor& top, double alpha, const QColor& below) {
    return QColor::fromRgbF(top.redF() * alpha + below.redF() * (1 - alpha),
                            top.greenF() * alpha + below.greenF() * (1 - alpha),
                            top.blueF() * alpha + below.blueF() * (1 - alpha));
}

// Each test gets a LibraryRig (scratch folder, library root, editor controller), a trash under the
// scratch folder, and a viewer and chooser that record the page's requests. Recordings are written
// before show(), because show() waits for their details.
class LibraryPageTest : public ::testing::Test {
protected:
    // The trash folder the page moves recordings into is made under XDG_DATA_HOME before any test
    // runs.
    void SetUp() override { fs::create_directories(dataHome); }

    // The names and creation times put these three newest first in the order interrupted,
    // perspective, noMovie, which is the left-to-right order the grid test checks. Only noMovie
    // has no screen.mov, so it never gets a thumb.jpg.
    void addThreeRecordings() {
        interrupted = testing::writeLibraryPackage(rig.root, "20250514-093012.recording",
                                                   {.createdAt = "2025-05-14T09:30:12Z",
                                                    .duration = 45.25,
                                                    .width = 1920,
                                                    .height = 1080,
                                                    .interrupted = true,
                                                    .hasMic = true,
                                                    .hasSystemAudio = true,
                                                    .clicks = 12,
                                                    .marks = 4,
                                                    .screenMovie = true});
        perspective = testing::writeLibraryPackage(rig.root, "20250513-171500.recording",
                                                   {.createdAt = "2025-05-13T17:15:00Z",
                                                    .duration = 65,
                                                    .width = 2880,
                                                    .height = 1800,
                                                    .cameraMode = "3D 透视",
                                                    .clicks = 5,
                                                    .screenMovie = true});
        noMovie = testing::writeLibraryPackage(rig.root, "20250512-080000.recording",
                                               {.createdAt = "2025-05-12T08:00:00Z", .duration = 8.4, .clicks = 2});
    }

    // Loads the host with the rig's library and controller as its required properties. The engine
    // hook makes the LibraryPage type and its helpers available before the text is compiled.
    void show() {
        ui = UiWindow::loadText(kHost, kPageSize,
                                {{"library", QVariant::fromValue<QObject*>(&rig.library)},
                                 {"controller", QVariant::fromValue<QObject*>(rig.controller.get())}},
                                [](QQmlEngine& engine) { prepareLibraryPage(engine); });
        ASSERT_TRUE(ui);
        view = qobject_cast<LibraryView*>(ui->object(ui->root(), "libraryView"));
        ASSERT_TRUE(view);
        // The page's reveal and choose requests go to the fixture's viewer and chooser, so tests
        // read what was asked (viewer.items, viewer.folders, chooser.requests) and script the
        // answer through chooser.answer.
        view->setFileViewer(&viewer);
        view->setFolderChooser(&chooser);
        // Cards show their counts only once the library's details arrive. Pixels and texts are
        // read after that and after two drawn frames.
        ASSERT_TRUE(testing::waitForLibraryDetails(rig.library)) << "the cards' counts came";
        ui->waitFrames(2);
    }

    // Each card's object name is "card " followed by its package path, so lookups need the exact
    // path that writeLibraryPackage returned.
    QQuickItem* card(const fs::path& package) { return ui->item("card " + QString::fromStdString(package.string())); }
    QQuickItem* inCard(const fs::path& package, const char* name) {
        return qobject_cast<QQuickItem*>(ui->object(card(package), name));
    }
    // The host's page: 0 shows the library, 1 the edit page that the page's openEditor hook
    // switches to.
    int page() { return ui->root()->property("page").toInt(); }
    QString openProject() { return rig.controller->projectPath(); }
    // Setting page 0 shows the library again; ThePageRescansWhenShownAndOnRefresh relies on this
    // making the page rescan.
    void backToLibrary() {
        ui->root()->setProperty("page", 0);
        ui->waitFrames(2);
    }

    LibraryRig rig;
    fs::path dataHome = rig.scratch / "data";
    // Trash goes to XDG_DATA_HOME/Trash, as the freedesktop trash layout has it, which puts it
    // under the scratch folder that the trash test checks.
    testing::ScopedEnv trashHome{"XDG_DATA_HOME", dataHome.string()};
    testing::RecordingFileViewer viewer;
    testing::ScriptedFolderChooser chooser;
    // Set only by addThreeRecordings; empty paths in tests that add none.
    fs::path interrupted, perspective, noMovie;
    std::unique_ptr<UiWindow> ui;
    LibraryView* view = nullptr;
};

TEST_F(LibraryPageTest, AnEmptyLibraryShowsWhereItLooked) {
    ASSERT_NO_FATAL_FAILURE(show());
    EXPECT_TRUE(ui->item("emptyState")->isVisible());
    EXPECT_FALSE(ui->item("libraryGrid")->isVisible());
    EXPECT_FALSE(ui->item("summary")->isVisible()) << "no summary without recordings";
    // The empty state names the exact folder that was scanned: the rig's root.
    EXPECT_EQ(ui->item("emptyPath")->property("text").toString(), QString::fromStdString(rig.root.string()));
    EXPECT_TRUE(ui->item("chooseRootButton")->isVisible()) << "the header's buttons stay";
    ui->screenshot("library", "empty-state");
}

TEST_F(LibraryPageTest, TheGridShowsEachRecordingWithItsPictureOrTheFilm) {
    addThreeRecordings();
    ASSERT_NO_FATAL_FAILURE(show());
    ASSERT_TRUE(ui->item("libraryGrid")->isVisible());
    EXPECT_FALSE(ui->item("emptyState")->isVisible());
    // The summary starts with the count and a separator; the rest is not checked.
    EXPECT_TRUE(ui->item("summary")->property("text").toString().startsWith("3 份 · "));

    QQuickItem* first = card(interrupted);
    QQuickItem* second = card(perspective);
    QQuickItem* third = card(noMovie);
    ASSERT_TRUE(first && second && third);
    // The same y for the first and third card means all three fit in one row at kPageSize; the x
    // order then gives the column order.
    EXPECT_EQ(first->y(), third->y()) << "three columns at the default width";
    EXPECT_LT(first->x(), second->x());
    EXPECT_LT(second->x(), third->x());
    EXPECT_EQ(first->width(), view->cardWidth());
    // Building the card writes the thumbnail into the package. A package without screen.mov gets
    // none.
    EXPECT_TRUE(fs::exists(interrupted / "thumb.jpg")) << "the picture was made when the card was built";
    EXPECT_FALSE(fs::exists(noMovie / "thumb.jpg"));

    EXPECT_EQ(inCard(interrupted, "interruption")->isVisible(), true);
    EXPECT_EQ(inCard(noMovie, "interruption")->isVisible(), false);
    // Small text never reaches its full colour on every pixel; amber ink is far warmer than grey ink.
    EXPECT_GT(warmth(ui->grab(inCard(interrupted, "marks"))), 60) << "marks in amber";
    EXPECT_LT(std::abs(warmth(ui->grab(inCard(perspective, "marks")))), 15) << "no marks: grey";
    EXPECT_EQ(inCard(perspective, "cameraModeChip")->property("text").toString(), "3D 透视");
    EXPECT_EQ(inCard(perspective, "durationBadge")->childItems().value(0)->property("text").toString(), "1:05");

    // The picture covers the area; without one the film shows on the dark backdrop.
    QQuickItem* picture = inCard(interrupted, "thumbnail");
    QQuickItem* none = inCard(noMovie, "thumbnail");
    // The pixel 30 down at the picture's centre is tested, not a corner, so rounding and the
    // duration badge stay out of it.
    EXPECT_FALSE(near(ui->pixel(picture, {picture->width() / 2, 30}), LibraryPalette::thumbnailBackdrop(), 8));
    EXPECT_TRUE(near(ui->pixel(none, {20, 20}), LibraryPalette::thumbnailBackdrop()));
    QQuickItem* area = none->parentItem();
    // A 22×22 crop centred on the thumbnail area, where the film symbol is drawn in t3.
    const QImage film = ui->grab(area).copy(QRect(area->width() / 2 - 11, area->height() / 2 - 11, 22, 22));
    EXPECT_TRUE(shows(film, LibraryPalette::t3(), 12)) << "the film, drawn in t3 at the centre of the area";
    // Pixel (1.5, 1.5) lies inside the card's rounded corner. It shows the page background only if
    // the picture is clipped to the corner.
    EXPECT_TRUE(near(ui->pixel(first, {1.5, 1.5}), LibraryPalette::bg(), 4))
        << "the picture is cut to the card's rounded corner";
    ui->screenshot("library", "grid");
    ui->screenshot("library", "card-interrupted", first);
    ui->screenshot("library", "card-without-picture", third);
}

// A recording made by another tavix (`--diag-static-tail`, a still corner of this display) into the page's
// library; ended with SIGKILL when the test is done with it.
class RecordingElsewhere {
public:
    // The child reads this config, which points its library at scratch/library. The sound server
    // is pointed at a socket that does not exist, so the child finds no sound server.
    explicit RecordingElsewhere(const fs::path& scratch) {
        fs::create_directories(scratch / "config" / "Tavix");
        std::ofstream(scratch / "config" / "Tavix" / "Tavix.conf")
            << "[General]\nrecordingLibraryPath=" << (scratch / "library").string() << "\n";
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_CONFIG_HOME", QString::fromStdString((scratch / "config").string()));
        environment.insert("PULSE_SERVER", "unix:/nonexistent/tavix-no-sound-server");
        process_.setProcessEnvironment(environment);
        process_.setProgram(TAVIX_BINARY);
        process_.setArguments({"--diag-static-tail", "60", "--region", "0,0,64,64"});
        process_.start();
    }
    // The destructor kills the child as well, so a test that stops on a failed assertion does not
    // leave it recording.
    ~RecordingElsewhere() { end(); }
    void end() {
        process_.kill();
        process_.waitForFinished();
    }

private:
    QProcess process_;
};

// The package folder in `root` that a recording holds now, waited for up to 20 s.
std::optional<fs::path> packageBeingRecorded(const fs::path& root) {
    // Polls every 20 ms for up to 20 s while the child starts and creates its package.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < giveUp) {
        std::error_code error;
        // The error_code overloads turn a missing root or a failed read into the end of this pass,
        // with no exception; the next pass tries again.
        for (fs::directory_iterator it(root, error), end; !error && it != end; it.increment(error))
            if (files::isFolderLocked(it->path()) && fs::exists(it->path() / "meta.json")) return it->path();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return std::nullopt;
}

TEST_F(LibraryPageTest, ARecordingStillRunningIsNotOfferedAndOneThatLeftNoPictureSaysSo) {
    // The length reader is installed process-wide. Uninstall puts the empty reader back even when
    // an assertion ends the test early.
    installMovieLengthReader(media::playablePictureSeconds);  // as the application does
    struct Uninstall {
        ~Uninstall() { installMovieLengthReader({}); }
    } uninstall;
    addThreeRecordings();
    // Killed before its first movie fragment: a meta.json without a length and the movie's header alone.
    const fs::path crashed = testing::writeLibraryPackage(rig.root, "20250515-100000.recording",
                                                          {.createdAt = "2025-05-15T10:00:00Z", .screenMovie = true});
    // meta.json is rewritten with no duration, marked interrupted, leaving only the capture size
    // and the reason.
    testing::writeFile(crashed / "meta.json",
                       R"({"createdAt":"2025-05-15T10:00:00Z","captureWidth":1920,"captureHeight":1080,)"
                       R"("interrupted":true,"interruptReason":"录制未正常结束：程序在录制途中退出"})");
    // Only the first 20 bytes of screen.mov are kept, so no picture can be read from it.
    fs::resize_file(crashed / "screen.mov", 20);

    RecordingElsewhere recorder(rig.scratch.path());
    const auto recording = packageBeingRecorded(rig.root);
    ASSERT_TRUE(recording) << "the other tavix started recording";

    ASSERT_NO_FATAL_FAILURE(show());
    // Four cards: the three written here and the crashed one. The package the child holds locked
    // is left out.
    EXPECT_EQ(view->cards()->count(), 4) << "the three and the crashed one; not the one being recorded";
    EXPECT_FALSE(view->cards()->find(*recording));
    ASSERT_TRUE(card(crashed));
    EXPECT_EQ(inCard(crashed, "durationBadge")->childItems().value(0)->property("text").toString(), "无画面");
    EXPECT_EQ(inCard(crashed, "interruption")->property("text").toString(), QString::fromUtf8(kNoPictureNote));
    EXPECT_TRUE(inCard(crashed, "interruption")->isVisible());
    ui->screenshot("library", "during-recording");
    ui->screenshot("library", "card-no-picture", card(crashed));

    // Killing the child releases its folder lock, as a crash would. refresh() scans again and the
    // details are awaited before counting.
    recorder.end();  // a crash: the lock goes with the process
    view->refresh();
    ASSERT_TRUE(testing::waitForLibraryDetails(rig.library));
    EXPECT_TRUE(ui->waitUntil([&] { return view->cards()->count() == 5; })) << "listed once it no longer records";
    EXPECT_TRUE(card(*recording));
    ui->screenshot("library", "after-recording");
}

TEST_F(LibraryPageTest, HoverShowsOpenAndEachWayOfOpeningSwitchesToTheEditor) {
    addThreeRecordings();
    ASSERT_NO_FATAL_FAILURE(show());
    QQuickItem* open = inCard(perspective, "openButton");
    EXPECT_FALSE(open->isVisible());
    ui->hover(card(perspective));
    EXPECT_TRUE(open->isVisible());
    EXPECT_FALSE(inCard(interrupted, "openButton")->isVisible());
    ui->screenshot("library", "hovered-card");
    ui->hover(card(interrupted));
    EXPECT_FALSE(open->isVisible()) << "moving to the next card leaves only that one hovered";
    EXPECT_TRUE(inCard(interrupted, "openButton")->isVisible());
    ui->leave();
    EXPECT_FALSE(inCard(interrupted, "openButton")->isVisible());

    ui->click(card(noMovie));
    // Without this wait a later click could pair with this one into a double click.
    ui->waitMs(600);  // past the double-click interval
    EXPECT_EQ(page(), 0) << "a single click does nothing";
    EXPECT_TRUE(openProject().isEmpty());

    ui->hover(card(perspective));
    // The open button is visible only while its card is hovered, so the hover comes first.
    ui->click(inCard(perspective, "openButton"));
    EXPECT_EQ(page(), 1);
    EXPECT_EQ(openProject(), QString::fromStdString(perspective.string()));

    backToLibrary();
    ui->doubleClick(card(noMovie));
    EXPECT_EQ(page(), 1);
    EXPECT_EQ(openProject(), QString::fromStdString(noMovie.string()));

    backToLibrary();
    // A right click on a card opens the shared cardMenu; its opened property tells when it can be
    // clicked.
    ui->click(card(interrupted), Qt::RightButton);
    QObject* menu = ui->object(ui->root(), "cardMenu");
    ASSERT_TRUE(ui->waitUntil([&] { return menu->property("opened").toBool(); }));
    ui->screenshot("library", "context-menu");
    ui->click(ui->item("menuOpen"));
    EXPECT_EQ(page(), 1);
    EXPECT_EQ(openProject(), QString::fromStdString(interrupted.string()));

    backToLibrary();
    ui->click(card(interrupted), Qt::RightButton);
    ASSERT_TRUE(ui->waitUntil([&] { return menu->property("opened").toBool(); }));
    ui->click(ui->item("menuReveal"));
    // Reveal asks the file viewer for exactly one item: the package folder.
    EXPECT_EQ(viewer.items, std::vector<fs::path>{interrupted});
}

TEST_F(LibraryPageTest, TheRecordingOpenInTheEditorIsMarked) {
    addThreeRecordings();
    ASSERT_NO_FATAL_FAILURE(show());
    // The recording is opened through the controller, not the page, so the marking must come from
    // the controller's state alone.
    rig.controller->open(perspective);
    ui->waitFrames(2);
    EXPECT_TRUE(inCard(perspective, "editingChip")->isVisible());
    EXPECT_FALSE(inCard(interrupted, "editingChip")->isVisible());
    QQuickItem* outline = inCard(perspective, "outline");
    // The expected outline colour is sky at 55% over the card panel. Example: a sky channel of 1.0
    // over a panel of 0.1 gives 0.55 + 0.045 = 0.595.
    const QColor sky = over(LibraryPalette::sky(), 0.55, LibraryPalette::panel());
    EXPECT_TRUE(near(ui->pixel(outline, {outline->width() / 2, outline->height() - kEdge}), sky, 12))
        << "sky outline along the bottom edge";
    QQuickItem* other = inCard(interrupted, "outline");
    // A card not being edited keeps the plain border colour along its bottom edge, checked 40 px
    // in.
    EXPECT_TRUE(near(ui->pixel(other, {40, other->height() - kEdge}), LibraryPalette::border(), 6));
    ui->screenshot("library", "open-in-editor-card", card(perspective));
    ui->screenshot("library", "open-in-editor");

    // Closing the recording in the controller hides the chip again without any input on the page.
    rig.controller->closeRecording();
    ui->waitFrames(2);
    EXPECT_FALSE(inCard(perspective, "editingChip")->isVisible());
}

TEST_F(LibraryPageTest, ATrashedRecordingLeavesTheGridOnlyAfterConfirmation) {
    addThreeRecordings();
    ASSERT_NO_FATAL_FAILURE(show());
    QObject* menu = ui->object(ui->root(), "cardMenu");
    QObject* confirmation = ui->object(ui->root(), "trashConfirmation");

    ui->click(card(noMovie), Qt::RightButton);
    ASSERT_TRUE(ui->waitUntil([&] { return menu->property("opened").toBool(); }));
    ui->click(ui->item("menuTrash"));
    ASSERT_TRUE(ui->waitUntil([&] { return confirmation->property("opened").toBool(); }));
    ui->click(ui->item("cancelTrashButton"));
    // After a cancel no path waits for confirmation and the package is still there.
    EXPECT_TRUE(ui->waitUntil([&] { return !confirmation->property("visible").toBool(); }));
    EXPECT_TRUE(view->confirmingDeletePath().isEmpty());
    EXPECT_TRUE(fs::exists(noMovie));

    ui->click(card(perspective), Qt::RightButton);
    ASSERT_TRUE(ui->waitUntil([&] { return menu->property("opened").toBool(); }));
    ui->click(ui->item("menuTrash"));
    ASSERT_TRUE(ui->waitUntil([&] { return confirmation->property("opened").toBool(); }));
    // Only the end of the message is fixed: the rest names the recording.
    EXPECT_TRUE(ui->item("trashMessage")->property("text").toString().endsWith("。可以从回收站恢复。"));
    ui->screenshot("library", "trash-confirmation");
    ui->click(ui->item("confirmTrashButton"));

    EXPECT_TRUE(ui->waitUntil([&] { return !confirmation->property("visible").toBool(); }));
    EXPECT_FALSE(fs::exists(perspective));
    // The package moved into the trash under XDG_DATA_HOME/Trash/files with its folder name.
    EXPECT_TRUE(fs::is_directory(dataHome / "Trash" / "files" / perspective.filename()));
    EXPECT_EQ(view->cards()->count(), 2);
    // Two frames let the grid lay out its remaining delegates before cards are looked up by name.
    ui->waitFrames(2);
    EXPECT_TRUE(card(interrupted) && card(noMovie));
    EXPECT_TRUE(ui->item("summary")->property("text").toString().startsWith("2 份 · "));

    ui->click(card(interrupted), Qt::RightButton);
    ASSERT_TRUE(ui->waitUntil([&] { return menu->property("opened").toBool(); }));
    ui->click(ui->item("menuTrash"));
    ASSERT_TRUE(ui->waitUntil([&] { return confirmation->property("opened").toBool(); }));
    // Escape dismisses the confirmation like the cancel button: nothing waits for confirmation and
    // nothing is moved.
    ui->keys({"Escape"});
    EXPECT_TRUE(ui->waitUntil([&] { return !confirmation->property("visible").toBool(); }));
    EXPECT_TRUE(view->confirmingDeletePath().isEmpty()) << "dismissed";
    EXPECT_TRUE(fs::exists(interrupted));
}

TEST_F(LibraryPageTest, ACustomFolderShowsItsChipUntilTheDefaultIsBack) {
    ASSERT_NO_FATAL_FAILURE(show());
    // The rig's root is not the library's default root, so the page starts with the custom chip
    // and the reset button shown.
    EXPECT_TRUE(ui->item("customChip")->isVisible());
    EXPECT_TRUE(ui->item("resetRootButton")->isVisible());
    ui->screenshot("library", "custom-root", ui->item("libraryHeader"));

    ui->click(ui->item("resetRootButton"));
    EXPECT_FALSE(ui->item("customChip")->isVisible());
    EXPECT_FALSE(ui->item("resetRootButton")->isVisible());
    EXPECT_EQ(ui->item("rootPath")->property("text").toString(),
              QString::fromStdString(RecordingLibrary::defaultRoot().string()));

    // The scripted chooser returns rig.root for the next request without any dialog.
    chooser.answer = rig.root;
    ui->waitFrames(2);  // the header lays out again without the chip before the next click finds its button
    ui->click(ui->item("chooseRootButton"));
    ASSERT_EQ(chooser.requests.size(), 1u);
    // After a reset, the chooser is asked to start in the default root, the folder shown.
    EXPECT_EQ(chooser.requests[0].startIn, RecordingLibrary::defaultRoot());
    EXPECT_TRUE(ui->item("customChip")->isVisible());
    EXPECT_EQ(ui->item("rootPath")->property("text").toString(), QString::fromStdString(rig.root.string()));

    ui->waitFrames(2);  // the chip is back: the header lays out again before the next click finds its button
    ui->click(ui->item("revealRootButton"));
    EXPECT_EQ(viewer.folders, std::vector<fs::path>{rig.root});

    // Without a stand-in, "更换…" opens the interface's folder dialog over the page's window.
    view->setFolderChooser(nullptr);
    // The click waits inside the dialog's own event loop: a timer there answers it once it shows.
    bool dialogShown = false;
    // The click below does not return until the dialog is answered. This timer fires inside the
    // dialog's event loop, polls every 50 ms for its 选择 button and presses Escape once it appears.
    QTimer answer;
    answer.setInterval(50);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (!itemWithText(ui->window().contentItem(), "选择")) return;
        answer.stop();
        dialogShown = true;
        ui->keys({"Escape"});
    });
    answer.start();
    ui->click(ui->item("chooseRootButton"));
    EXPECT_TRUE(dialogShown);
    // A cancelled dialog leaves the library root unchanged.
    EXPECT_EQ(ui->item("rootPath")->property("text").toString(), QString::fromStdString(rig.root.string()))
        << "cancelled: the folder stays";
}

TEST_F(LibraryPageTest, ALongPathIsCutAtItsHeadWithTheWholePathAsTooltip) {
    fs::path deep = rig.root;
    // Six long folder names plus 录制 make a path far wider than the header, so the label must elide
    // it.
    for (const char* folder : {"一个很长很长的项目文件夹", "2025 年度产品演示与教程", "第三季度", "最终版本",
                               "给客户看的版本", "第二轮修改之后"})
        deep /= folder;
    deep /= "录制";
    fs::create_directories(deep);
    rig.library.setRoot(deep);
    ASSERT_NO_FATAL_FAILURE(show());
    QQuickItem* path = ui->item("rootPath");
    EXPECT_TRUE(path->property("truncated").toBool());
    EXPECT_LT(path->width(), path->implicitWidth());
    QObject* tip = ui->object(ui->root(), "rootPathTip");
    // The pointer rests 20 px from the label's right end, still inside the elided text, so the
    // tooltip opens over the path.
    ui->hover(path, {path->width() - 20, path->height() / 2});
    ASSERT_TRUE(ui->waitUntil([&] { return tip->property("opened").toBool(); }));
    EXPECT_EQ(tip->property("text").toString(), QString::fromStdString(deep.string()));
    ui->screenshot("library", "long-root-tooltip");
}

TEST_F(LibraryPageTest, ThePageRescansWhenShownAndOnRefresh) {
    ASSERT_NO_FATAL_FAILURE(show());
    EXPECT_TRUE(ui->item("emptyState")->isVisible());
    const fs::path first = testing::writeLibraryPackage(rig.root, "a.recording", {});
    ui->click(ui->item("refreshButton"));
    EXPECT_TRUE(ui->waitUntil([&] { return view->cards()->count() == 1; })) << "刷新 rescans";

    // While the edit page shows, a new package does not change the count: the page scans only when
    // shown or refreshed.
    ui->root()->setProperty("page", 1);
    ui->waitFrames(1);
    testing::writeLibraryPackage(rig.root, "b.recording", {.createdAt = "2025-05-15T00:00:00Z"});
    EXPECT_EQ(view->cards()->count(), 1);
    backToLibrary();
    EXPECT_EQ(view->cards()->count(), 2) << "shown again: rescanned";
    EXPECT_TRUE(card(first));
}

TEST_F(LibraryPageTest, OnlyTheCardsInViewAskForTheirPictures) {
    constexpr int kRecordings = 45;
    std::vector<fs::path> packages;  // oldest first
    for (int i = 0; i < kRecordings; ++i) {
        // Two recordings per hour: i / 2 is the hour, odd i gets :30. Example: i = 5 gives 02:30,
        // i = 44 gives 22:00, so the last package is the newest.
        const std::string hour = text::formatText("%02d", i / 2), minute = i % 2 ? "30" : "00";
        packages.push_back(testing::writeLibraryPackage(
            rig.root, "r" + std::to_string(i) + ".recording",
            {.createdAt = "2025-03-01T" + hour + ":" + minute + ":00Z", .screenMovie = i == 0}));
        // Only the first package gets a generated screen.mov; every other one gets a copy, so any
        // card could make a picture once built.
        if (i > 0) fs::copy_file(packages[0] / "screen.mov", packages.back() / "screen.mov");
    }
    ASSERT_NO_FATAL_FAILURE(show());
    const auto thumbnails = [&] {
        return std::count_if(packages.begin(), packages.end(),
                             [](const fs::path& package) { return fs::exists(package / "thumb.jpg"); });
    };
    // At least six pictures for the first rows, but fewer than half of the 45, shows that cards
    // out of view are not built yet.
    EXPECT_GE(thumbnails(), 6) << "the first rows show pictures";
    EXPECT_LT(thumbnails(), kRecordings / 2) << "cards further down are not made yet";
    EXPECT_TRUE(fs::exists(packages.back() / "thumb.jpg")) << "the newest comes first";

    // positionViewAtEnd is called by name through the meta-object system. The oldest package is at
    // the end and gets its picture once its card comes into view.
    QMetaObject::invokeMethod(ui->item("libraryGrid"), "positionViewAtEnd");
    ui->waitFrames(2);
    EXPECT_TRUE(fs::exists(packages.front() / "thumb.jpg")) << "scrolled into view: made now";
    ui->screenshot("library", "grid-scrolled");
}

// Runs `inDialog` once "更换…" has opened the folder dialog (its "选择" button shows). The click waits inside
// the dialog's own event loop: a timer there acts once it shows.
void chooseInDialog(UiWindow& ui, const std::function<void(QQuickItem* select)>& inDialog) {
    // The click in ui.click does not return until the dialog ends. This timer runs inside the
    // dialog's own event loop and hands `inDialog` the 选择 button after three frames, so the dialog
    // is laid out before it is used.
    bool shown = false;
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QQuickItem* select = itemWithText(ui.window().contentItem(), "选择");
        if (!select) return;
        poll.stop();
        shown = true;
        ui.waitFrames(3);
        inDialog(select);
    });
    poll.start();
    ui.click(ui.item("chooseRootButton"));
    EXPECT_TRUE(shown) << "the folder dialog showed";
}

TEST_F(LibraryPageTest, TheFolderDialogKeepsTheShownFolderTakesAPickedOneAndRefusesAPackage) {
    addThreeRecordings();
    fs::create_directories(rig.root / "片段");
    // The library's root is set to the rig's root again before the page shows, so the three
    // recordings and the 片段 folder sit in the folder the dialog starts in.
    rig.library.setRoot(rig.root);
    ASSERT_NO_FATAL_FAILURE(show());
    // With no chooser set, 更换… opens the page's own folder dialog instead of the scripted one.
    view->setFolderChooser(nullptr);  // the interface's own folder dialog over the page
    const QString root = QString::fromStdString(rig.root.string());

    // "选择" at once keeps the folder shown (its first sub-folder is a recording).
    chooseInDialog(*ui, [&](QQuickItem* select) {
        ui->screenshot("library", "folder-dialog-dark");
        ui->click(select);
    });
    EXPECT_EQ(ui->item("rootPath")->property("text").toString(), root);
    EXPECT_FALSE(ui->item("notice")->isVisible());
    EXPECT_EQ(view->cards()->count(), 3) << "the recordings are still listed";

    // A recording package picked in the list is refused; the folder stays.
    chooseInDialog(*ui, [&](QQuickItem* select) {
        // The dialog lists the package under its folder name; picking it and pressing 选择 must be
        // refused.
        QQuickItem* package = itemWithText(ui->window().contentItem(), QString::fromStdString(interrupted.filename()));
        ASSERT_TRUE(package);
        ui->click(package);
        ui->click(select);
    });
    EXPECT_EQ(ui->item("rootPath")->property("text").toString(), root);
    ui->waitFrames(2);
    EXPECT_TRUE(ui->item("notice")->isVisible());
    // The notice names the refused package by its full path after the fixed text.
    EXPECT_EQ(
        ui->item("notice")->property("text").toString(),
        "这个文件夹是一份录制，不能用作保存位置，请选它外面的文件夹：" + QString::fromStdString(interrupted.string()));
    ui->screenshot("library", "package-refused", ui->item("libraryHeader"));

    // Another folder picked in the list becomes the library.
    chooseInDialog(*ui, [&](QQuickItem* select) {
        QQuickItem* folder = itemWithText(ui->window().contentItem(), "片段");
        ASSERT_TRUE(folder);
        ui->click(folder);
        ui->click(select);
    });
    // Picking 片段 makes it the root. It holds no recordings, so after its scan the page shows the
    // empty state.
    EXPECT_EQ(ui->item("rootPath")->property("text").toString(), QString::fromStdString((rig.root / "片段").string()));
    EXPECT_FALSE(ui->item("notice")->isVisible()) << "the next action clears the notice";
    EXPECT_TRUE(ui->waitUntil([&] { return ui->item("emptyState")->isVisible(); }));
}

TEST_F(LibraryPageTest, WithoutAFileManagerTheRevealButtonsSayWhereToGo) {
    addThreeRecordings();
    // A desktop without a file manager: no bus to ask, and an opener that finds no way to open a folder.
    fs::create_directories(rig.scratch / "bin");
    // This xdg-open writes the error message xdg-open gives when it has no way to open a folder,
    // then exits with status 3.
    testing::writeFile(rig.scratch / "bin" / "xdg-open",
                       "#!/bin/sh\necho \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n");
    ::chmod((rig.scratch / "bin" / "xdg-open").c_str(), 0755);
    // Putting the scratch bin folder first in PATH makes this script the xdg-open that is found.
    testing::ScopedEnv path{"PATH", (rig.scratch / "bin").string() + ":" + std::getenv("PATH")};
    // The bus address names a socket that does not exist in the scratch folder, so the viewer has
    // no bus to ask and falls back to the opener.
    DesktopFileViewer desktop(QString::fromStdString("unix:path=" + (rig.scratch / "no-bus").string()));
    ASSERT_NO_FATAL_FAILURE(show());
    view->setFileViewer(&desktop);
    const QString advice = "没有找到文件管理器，请自己打开这个位置：";

    ui->click(ui->item("revealRootButton"));
    ASSERT_TRUE(ui->waitUntil([&] { return ui->item("notice")->isVisible(); }));
    EXPECT_EQ(ui->item("notice")->property("text").toString(), advice + QString::fromStdString(rig.root.string()));
    ui->waitFrames(2);
    ui->screenshot("library", "no-file-manager");

    QObject* menu = ui->object(ui->root(), "cardMenu");
    ui->click(card(perspective), Qt::RightButton);
    ASSERT_TRUE(ui->waitUntil([&] { return menu->property("opened").toBool(); }));
    ui->click(ui->item("menuReveal"));
    // The notice shows the same advice again, this time with the card's package path. The wait
    // allows for the opener to fail first.
    EXPECT_TRUE(ui->waitUntil([&] {
        return ui->item("notice")->property("text").toString() == advice + QString::fromStdString(perspective.string());
    })) << ui->item("notice")->property("text").toString().toStdString();
    // After both failures the page still finds its cards.
    EXPECT_TRUE(card(noMovie)) << "the page still works";
}

}  // namespace
}  // namespace tavix::app
