// The library page's logic with a real library on disk and a real editor controller: opening, the trash
// with its confirmation, hover tracking, the open card's look, the header and the root's buttons.
#include "app/library/LibraryView.h"
#include "app/support/LibraryRig.h"
#include "model/ScreenMovieLength.h"
#include "support/LibraryDetails.h"
#include "support/PackageFixture.h"
#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <optional>

namespace tavix::app {
namespace {

namespace fs = std::filesystem;
using testing::LibraryRig;
using testing::PackageSpec;
using testing::RecordingFileViewer;
using testing::ScopedEnv;
using testing::ScriptedFolderChooser;
using testing::writeLibraryPackage;

// Paths reach the page's slots and the UrlRole as QStrings made from the std::string form, so
// comparisons in these tests use the same conversion.
QString text(const fs::path& path) { return QString::fromStdString(path.string()); }

// A page over the rig's library and controller, with recording stand-ins for the desktop.
struct PageRig : LibraryRig {
    // The openedInEditor handler records the controller's project at the moment the signal fires,
    // or "(nothing)". A test can then tell whether the editor already held the recording when the
    // page switched.
    PageRig() {
        view.setLibrary(&library);
        view.setController(controller.get());
        view.setFileViewer(&viewer);
        view.setFolderChooser(&chooser);
        QObject::connect(&view, &LibraryView::openedInEditor, [this] {
            opened.push_back(controller->project() ? text(controller->project()->url) : QString("(nothing)"));
        });
    }

    // A package written here shows up in the library and on the cards only after the next
    // view.refresh().
    fs::path add(const std::string& name, PackageSpec contents = {}) {
        return writeLibraryPackage(root, name, contents);
    }
    std::vector<fs::path> listed() const {
        std::vector<fs::path> urls;
        for (const auto& item : library.items()) urls.push_back(item.url);
        return urls;
    }
    // Finds the card by its UrlRole rather than by row, because rows follow the library's order.
    // When no card matches, it records a failure and returns false, so the loop goes on.
    bool cardLook(const fs::path& package, LibraryCards::Role role) {
        LibraryCards& cards = *view.cards();
        for (int row = 0; row < cards.rowCount(); ++row)
            if (cards.data(cards.index(row), LibraryCards::UrlRole).toString() == text(package))
                return cards.data(cards.index(row), role).toBool();
        ADD_FAILURE() << "no card for " << package;
        return false;
    }

    LibraryView view;
    RecordingFileViewer viewer;
    ScriptedFolderChooser chooser;
    QStringList opened;  // the editor's recording each time the page said it had opened one
};

TEST(LibraryViewTest, OpeningHandsTheRecordingToTheEditorAndThenSwitchesWhateverTheOutcome) {
    PageRig rig;
    const fs::path a = rig.add("a.recording");
    // An empty folder with a recording's name has nothing the controller can load.
    const fs::path broken = rig.root / "broken.recording";
    fs::create_directories(broken);
    rig.view.refresh();

    rig.view.open(text(a));
    EXPECT_EQ(rig.opened, QStringList{text(a)}) << "the editor had the recording when the page switched";

    // The page still emits openedInEditor, so `opened` grows to two even though the load failed
    // and left an error text.
    rig.view.open(text(broken));
    EXPECT_EQ(rig.opened.size(), 2) << "a package that cannot be opened still switches to the editor";
    EXPECT_FALSE(rig.controller->loadErrorText().isEmpty());
}

TEST(LibraryViewTest, ConfirmedTrashClosesTheOpenRecordingFirstAndClearsThePendingQuestionEitherWay) {
    struct Case {
        const char* name;
        bool trashTheOpenOne;
        bool moveSucceeds;
    };
    // Every pairing of the target (the open recording or the other one) with the move's outcome.
    const Case cases[] = {
        {"the open recording, moved", true, true},
        {"the open recording, move fails", true, false},
        {"another recording, moved", false, true},
        {"another recording, move fails", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PageRig rig;
        // The newer of the two. On a failed move, the expected listing {open, other} shows that
        // the library lists the newest first.
        const fs::path open = rig.add("open.recording", {.createdAt = "2025-05-14T09:30:12Z"});
        const fs::path other = rig.add("other.recording", {.createdAt = "2025-05-13T09:30:12Z"});
        // A trash that cannot be made fails the move: its data home lies below a plain file.
        testing::writeFile(rig.scratch / "plain-file", "");
        // The trash goes under the data home's Trash folder. Below a plain file that folder cannot
        // be created, so the move fails.
        const fs::path dataHome = c.moveSucceeds ? rig.scratch / "data" : rig.scratch / "plain-file" / "data";
        // The data home is set for this iteration only.
        const ScopedEnv home("XDG_DATA_HOME", dataHome.string());
        rig.view.refresh();
        // With the target's recording open in the editor, the test can check that confirming
        // closes it before moving it.
        rig.controller->open(open);
        const fs::path target = c.trashTheOpenOne ? open : other;

        // requestTrash only sets the pending question. Nothing moves until trashConfirmed.
        rig.view.requestTrash(text(target));
        EXPECT_EQ(rig.view.confirmingDelete(), target);
        rig.view.trashConfirmed(text(target));

        EXPECT_FALSE(rig.view.confirmingDelete()) << "cleared whether or not the move succeeded";
        EXPECT_EQ(rig.controller->project() == nullptr, c.trashTheOpenOne)
            << "the editor closes only its own recording, and it stays closed when the move fails";
        EXPECT_EQ(fs::exists(target), !c.moveSucceeds);
        // A moved package lands in Trash/files under its own folder name, following the
        // freedesktop trash layout.
        EXPECT_EQ(fs::exists(dataHome / "Trash" / "files" / target.filename()), c.moveSucceeds);
        const std::vector<fs::path> expected =
            c.moveSucceeds ? std::vector<fs::path>{target == open ? other : open} : std::vector<fs::path>{open, other};
        EXPECT_EQ(rig.listed(), expected) << "the card goes only with the package";
        // The cards model shows the same number of rows as the library lists.
        EXPECT_EQ(rig.view.cards()->count(), int(expected.size()));
    }
}

TEST(LibraryViewTest, OnlyOneQuestionWaitsAndItGoesWithItsCard) {
    // UTC makes the question's date text predictable. tzset() rereads TZ, both here and after the
    // scope ends.
    const ScopedEnv utc("TZ", "UTC");
    ::tzset();
    PageRig rig;
    const fs::path a = rig.add("a.recording", {.createdAt = "2025-05-14T09:30:12Z"});
    const fs::path b = rig.add("b.recording", {.createdAt = "2025-05-13T08:00:00Z"});
    rig.view.refresh();
    int changes = 0;
    // Connected after refresh(), so only the question's changes are counted.
    QObject::connect(&rig.view, &LibraryView::confirmingDeleteChanged, [&] { ++changes; });

    rig.view.requestTrash(text(a));
    rig.view.requestTrash(text(b));
    EXPECT_EQ(rig.view.confirmingDelete(), b) << "a second request replaces the first";
    EXPECT_TRUE(rig.view.trashMessageText().startsWith("05-13 08:00:00 · "))
        << rig.view.trashMessageText().toStdString();
    EXPECT_TRUE(rig.view.trashMessageText().endsWith("。可以从回收站恢复。"));

    rig.view.dismissTrash();
    EXPECT_FALSE(rig.view.confirmingDelete());
    // Three changes: the question set for a, replaced by b, then dismissed.
    EXPECT_EQ(changes, 3);

    rig.view.requestTrash(text(a));
    // An empty path clears the question without moving anything, so a is still on disk.
    rig.view.trashConfirmed(QString());  // an empty path would name the working folder
    EXPECT_FALSE(rig.view.confirmingDelete());
    EXPECT_TRUE(fs::exists(a));

    rig.view.requestTrash(text(a));
    // The package disappears without the page's help. Refreshing drops its card, and with the card
    // goes the question that named it.
    fs::remove_all(a);  // gone behind the page's back
    rig.view.refresh();
    EXPECT_FALSE(rig.view.confirmingDelete()) << "the question belongs to a card that is no longer shown";
    EXPECT_TRUE(fs::exists(b));
    ::tzset();
}

TEST(LibraryViewTest, LeavingACardClearsOnlyItsOwnHover) {
    PageRig rig;
    const fs::path a = rig.add("a.recording", {.createdAt = "2025-05-14T09:30:12Z"});
    const fs::path b = rig.add("b.recording", {.createdAt = "2025-05-13T09:30:12Z"});
    rig.view.refresh();
    struct Step {
        const fs::path* card;
        bool entering;
        const fs::path* hovered;  // afterwards; null: none
    };
    // Each step enters or leaves one card. `hovered` is the card the view reports afterwards, and
    // null means none. Leaving a card that is not the hovered one changes nothing.
    const Step steps[] = {
        {&a, true, &a},       {&b, true, &b},  // onto the neighbour before leaving the first
        {&a, false, &b},                       // leaving A keeps B
        {&b, false, nullptr}, {&a, false, nullptr}, {&a, true, &a}, {&a, false, nullptr},
    };
    for (const Step& step : steps) {
        rig.view.setHovered(text(*step.card), step.entering);
        const std::optional<fs::path> expected = step.hovered ? std::optional(*step.hovered) : std::nullopt;
        EXPECT_EQ(rig.view.hovered(), expected) << step.card->filename() << (step.entering ? " in" : " out");
        // The HoveredRole of each card mirrors view.hovered(), so at most one card looks hovered.
        EXPECT_EQ(rig.cardLook(a, LibraryCards::HoveredRole), step.hovered == &a);
        EXPECT_EQ(rig.cardLook(b, LibraryCards::HoveredRole), step.hovered == &b);
    }
}

TEST(LibraryViewTest, TheOpenCardFollowsTheEditor) {
    PageRig rig;
    const fs::path a = rig.add("a.recording", {.createdAt = "2025-05-14T09:30:12Z"});
    const fs::path b = rig.add("b.recording", {.createdAt = "2025-05-13T09:30:12Z"});
    rig.view.refresh();
    EXPECT_FALSE(rig.cardLook(a, LibraryCards::OpenInEditorRole));

    rig.controller->open(a);
    EXPECT_TRUE(rig.cardLook(a, LibraryCards::OpenInEditorRole));
    EXPECT_FALSE(rig.cardLook(b, LibraryCards::OpenInEditorRole));

    // The same package reached through "." still marks b as open, so the open card is matched by
    // its location, not by the spelling of its path.
    rig.controller->open(rig.root / "." / "b.recording");  // the same folder, written another way
    EXPECT_FALSE(rig.cardLook(a, LibraryCards::OpenInEditorRole));
    EXPECT_TRUE(rig.cardLook(b, LibraryCards::OpenInEditorRole));

    rig.controller->closeRecording();
    EXPECT_FALSE(rig.cardLook(a, LibraryCards::OpenInEditorRole));
    EXPECT_FALSE(rig.cardLook(b, LibraryCards::OpenInEditorRole));
}

TEST(LibraryViewTest, HeaderSaysWhereAndHowMuch) {
    PageRig rig;
    rig.view.refresh();
    EXPECT_EQ(rig.view.rootPath(), text(rig.root));
    // The rig's root is a scratch folder, not the default one.
    EXPECT_FALSE(rig.view.isDefaultRoot());
    EXPECT_FALSE(rig.view.hasItems());
    EXPECT_EQ(rig.view.summaryText(), "") << "no summary for an empty library";

    rig.add("a.recording");
    rig.add("b.recording");
    rig.view.refresh();
    EXPECT_TRUE(rig.view.hasItems());
    EXPECT_TRUE(rig.view.summaryText().startsWith("2 份 · ")) << rig.view.summaryText().toStdString();
    // Two small packages add up to kilobytes, so the summary ends in " KB".
    EXPECT_TRUE(rig.view.summaryText().endsWith(" KB")) << "two small packages";
}

TEST(LibraryViewTest, RootButtonsChooseResetAndRevealTheFolder) {
    PageRig rig;
    int rootChanges = 0;
    QObject::connect(&rig.view, &LibraryView::rootChanged, [&] { ++rootChanges; });

    // A nullopt answer is a cancelled dialog.
    rig.chooser.answer = std::nullopt;
    rig.view.chooseRoot();
    ASSERT_EQ(rig.chooser.requests.size(), 1u);
    // The dialog opens in the current root.
    EXPECT_EQ(rig.chooser.requests[0].startIn, rig.root);
    EXPECT_EQ(rig.chooser.requests[0].prompt, "选择");
    EXPECT_EQ(rig.chooser.requests[0].message, "选择录制文件的保存位置");
    EXPECT_EQ(rig.view.rootPath(), text(rig.root)) << "cancelled: nothing changes";
    EXPECT_EQ(rootChanges, 0);

    const fs::path elsewhere = rig.scratch / "elsewhere";
    fs::create_directories(elsewhere);
    // The new root holds one package, so a single card after the switch shows that the folder was
    // scanned.
    writeLibraryPackage(elsewhere, "x.recording", {});
    rig.chooser.answer = elsewhere;
    rig.view.chooseRoot();
    EXPECT_EQ(rig.view.rootPath(), text(elsewhere));
    EXPECT_EQ(rig.view.cards()->count(), 1) << "the new folder is scanned";
    EXPECT_FALSE(rig.view.isDefaultRoot());

    rig.view.resetRoot();
    EXPECT_TRUE(rig.view.isDefaultRoot());
    // At least one rootChanged for the choice and one for the reset.
    EXPECT_GE(rootChanges, 2);

    const fs::path missing = rig.scratch / "not" / "yet";
    // The root is set on the library directly, to a folder that does not exist yet.
    rig.library.setRoot(missing);
    rig.view.revealRoot();
    EXPECT_TRUE(fs::is_directory(missing)) << "the folder is made before it is shown";
    EXPECT_EQ(rig.viewer.folders, std::vector<fs::path>{missing});

    // A single recording is revealed as an item, not as a folder, so viewer.folders is left alone.
    rig.view.reveal(text(elsewhere / "x.recording"));
    EXPECT_EQ(rig.viewer.items, std::vector<fs::path>{elsewhere / "x.recording"});
}

TEST(LibraryViewTest, CountsComeToTheirCardsInPlaceAndANoteMakesTheGridRoomForIt) {
    // A crashed recording whose movie has no picture gets its note only once its length has been read.
    installMovieLengthReader([](const fs::path&) { return std::optional<double>(); });
    struct Uninstall {
        // Removing the reader in a destructor still happens when an ASSERT ends the test early.
        ~Uninstall() { installMovieLengthReader({}); }
    } uninstall;
    PageRig rig;
    const fs::path counted = rig.add("a.recording", {.createdAt = "2025-05-14T09:30:12Z", .clicks = 3, .marks = 2});
    const fs::path crashed = rig.root / "b.recording";
    // A package with an empty movie, read as a recording that crashed before any picture was
    // saved.
    testing::writePackage(rig.root, "b.recording", R"({"createdAt":"2025-05-13T09:30:12Z","captureWidth":320})", "");
    rig.view.refresh();
    LibraryCards& cards = *rig.view.cards();
    ASSERT_EQ(cards.count(), 2);
    // Before the background details arrive, counts read "…".
    EXPECT_EQ(cards.data(cards.index(0), LibraryCards::ClicksRole).toString(), "… 点击");
    EXPECT_FALSE(cards.anyInterrupted());
    // The counters start after refresh(), so they see only the updates from the background
    // details.
    int resets = 0, inserted = 0, changed = 0, notes = 0;
    QObject::connect(&cards, &QAbstractItemModel::modelReset, [&] { ++resets; });
    QObject::connect(&cards, &QAbstractItemModel::rowsInserted, [&] { ++inserted; });
    QObject::connect(&cards, &QAbstractItemModel::dataChanged, [&] { ++changed; });
    QObject::connect(&cards, &LibraryCards::anyInterruptedChanged, [&] { ++notes; });

    ASSERT_TRUE(testing::waitForLibraryDetails(rig.library));
    EXPECT_EQ(cards.data(cards.index(0), LibraryCards::UrlRole).toString(), text(counted));
    EXPECT_EQ(cards.data(cards.index(0), LibraryCards::ClicksRole).toString(), "3 点击");
    EXPECT_EQ(cards.data(cards.index(0), LibraryCards::MarksRole).toString(), "2 标记");
    EXPECT_EQ(cards.data(cards.index(1), LibraryCards::UrlRole).toString(), text(crashed));
    EXPECT_FALSE(cards.data(cards.index(1), LibraryCards::InterruptionRole).toString().isEmpty());
    EXPECT_TRUE(cards.anyInterrupted());
    EXPECT_EQ(notes, 1);
    // Details arrive as one dataChanged per card, with no reset and no inserted rows, so the cards
    // keep their rows and scroll position.
    EXPECT_EQ(changed, 2) << "each card changed once, in place";
    EXPECT_EQ(resets + inserted, 0);
}

TEST(LibraryViewTest, CardsKeepTheirRowsWhenOthersComeAndGo) {
    PageRig rig;
    const fs::path a = rig.add("a.recording", {.createdAt = "2025-05-14T09:30:12Z"});
    const fs::path b = rig.add("b.recording", {.createdAt = "2025-05-13T09:30:12Z"});
    rig.view.refresh();
    LibraryCards& cards = *rig.view.cards();
    int resets = 0, removed = 0, inserted = 0;
    QObject::connect(&cards, &QAbstractItemModel::modelReset, [&] { ++resets; });
    QObject::connect(&cards, &QAbstractItemModel::rowsRemoved, [&] { ++removed; });
    QObject::connect(&cards, &QAbstractItemModel::rowsInserted, [&] { ++inserted; });

    // Removing a and then adding c (the newest, so row 0) gives one removal and one insertion,
    // without rebuilding the model.
    fs::remove_all(a);
    rig.view.refresh();
    const fs::path c = rig.add("c.recording", {.createdAt = "2025-05-15T09:30:12Z"});
    rig.view.refresh();
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(inserted, 1);
    EXPECT_EQ(resets, 0);
    ASSERT_EQ(cards.count(), 2);
    EXPECT_EQ(cards.data(cards.index(0), LibraryCards::UrlRole).toString(), text(c));
    EXPECT_EQ(cards.data(cards.index(1), LibraryCards::UrlRole).toString(), text(b));

    // A recording whose start time changed moves: the rows are made again.
    testing::writeFile(b / "meta.json",
                       R"({"createdAt":"2025-06-01T00:00:00Z","captureWidth":320,"captureHeight":180})");
    // b's new start time makes it the newest, so the order changes. The model is reset once and b
    // moves to row 0.
    rig.view.refresh();
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(cards.data(cards.index(0), LibraryCards::UrlRole).toString(), text(b));
}

}  // namespace
}  // namespace tavix::app
