// What the interface's file dialogs decide, without a window, over a scratch folder tree: the save dialog
// keeps the name while the user moves between folders, goes to a typed folder and brings the name back,
// saves where a full path points, asks before replacing a file; the folder chooser takes the folder in its
// field; the path bar lists the folders down to the one shown; a file its caller refuses keeps the dialog
// open with the reason; an empty list says whether the folder is being listed or cannot be read.
#include "editor/dialogs/FileDialogModel.h"
#include "support/PackageFixture.h"
#include "support/ScratchFolder.h"
#include "support/UnprivilegedFileAccess.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace tavix {
namespace {

namespace fs = std::filesystem;

// Builds expected field and crumb texts with the model's own path conversion, so each comparison
// uses the same form the dialog produces.
QString text(const fs::path& path) { return FileDialogModel::pathText(path); }

class FileDialogModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The tree is home/视频/片段, home/out and home/empty. videos/keep.mp4 has content, which
        // gives the replace tests a file that already exists.
        for (const fs::path& folder : {videos / "片段", home / "out", home / "empty"}) fs::create_directories(folder);
        testing::writeFile(videos / "keep.mp4", "old");
    }
    // Opens a save dialog in `folder` with a timestamped default name. The last argument is the
    // folder a leading ~ expands to: ~/out resolves to home/out.
    void beginSave(const fs::path& folder) { model.begin(FileDialogModel::Save, folder, "20250314-093015.mp4", home); }
    // The user types over the whole field.
    void type(const QString& typed) { model.setText(typed); }

    testing::ScratchFolder scratch;
    fs::path home = scratch / "home";
    fs::path videos = home / "视频";
    FileDialogModel model;
    // Members are built in declaration order, so the model exists before this spy connects to it.
    QSignalSpy answered{&model, &FileDialogModel::answered};
};

TEST_F(FileDialogModelTest, TheNameStaysWhileTheUserMovesBetweenFolders) {
    beginSave(videos);
    EXPECT_TRUE(model.listsFiles());
    EXPECT_EQ(model.fieldLabel(), "文件名");
    EXPECT_EQ(model.text(), "20250314-093015.mp4");
    // "20250314-093015" is 15 characters, which is the name up to ".mp4".
    EXPECT_EQ(model.baseNameLength(), 15) << "the name before its extension is selected at first";
    EXPECT_TRUE(model.canAccept());
    model.openEntry(text(videos / "片段"), true);  // a double click on a folder
    EXPECT_EQ(model.folder(), videos / "片段");
    // home is scratch/home, so going up from home lands on the scratch root.
    model.goTo(text(home));  // a crumb of the path bar
    model.goUp();
    EXPECT_EQ(model.folder(), scratch.path());
    // In a save dialog, clicking a folder does not put its path into the name field.
    model.pick(text(home), true);  // a click on a folder
    EXPECT_EQ(model.text(), "20250314-093015.mp4");
    model.goTo(text(home / "empty"));
    EXPECT_EQ(model.text(), "20250314-093015.mp4");
    EXPECT_EQ(answered.count(), 0);

    type("e1.mp4");
    model.goTo(text(home / "out"));
    EXPECT_EQ(model.text(), "e1.mp4") << "a typed name stays too";
    // Accept joins the folder shown with the name in the field: home/out plus e1.mp4.
    model.accept();
    ASSERT_EQ(answered.count(), 1);
    EXPECT_EQ(model.answer(), home / "out" / "e1.mp4");
}

TEST_F(FileDialogModelTest, TheAcceptButtonWorksWheneverThereIsANameAndEnterDoesTheSame) {
    struct Case {
        const char* typed;
        bool viaEnter;
        fs::path answer;  // empty: not answered
    };
    for (const Case& c : {Case{"demo.mp4", false, videos / "demo.mp4"}, Case{"demo.mp4", true, videos / "demo.mp4"},
                          Case{"  ", false, {}}, Case{"", true, {}}}) {
        SCOPED_TRACE(c.typed);
        FileDialogModel dialog;
        QSignalSpy done(&dialog, &FileDialogModel::answered);
        dialog.begin(FileDialogModel::Save, videos, "x.mp4", home);
        dialog.setText(c.typed);
        EXPECT_EQ(dialog.canAccept(), !c.answer.empty());
        c.viaEnter ? dialog.enter() : dialog.accept();
        EXPECT_EQ(done.count(), c.answer.empty() ? 0 : 1);
        if (!c.answer.empty()) {
            EXPECT_EQ(dialog.answer(), c.answer);
        }
    }
}

TEST_F(FileDialogModelTest, ATypedFolderIsGoneToWithTheNameBroughtBackAndAFullPathIsSavedTo) {
    beginSave(videos);
    type("clip.mp4");
    model.goTo(text(home));
    QSignalSpy restored(&model, &FileDialogModel::nameRestored);
    // The user selects the whole field and types a folder's path over the name, then Enter.
    for (const QString& folder : {QString("~/out"), text(videos / "片段") + "/", QString("..")}) {
        SCOPED_TRACE(folder.toStdString());
        restored.clear();
        type(folder);
        model.enter();
        EXPECT_EQ(model.text(), "clip.mp4") << "the name is back";
        EXPECT_EQ(restored.count(), 1) << "for the view to select it";
        // "clip" is 4 characters, so only the part before ".mp4" is selected.
        EXPECT_EQ(model.baseNameLength(), 4) << "up to its extension";
        EXPECT_TRUE(model.problem().isEmpty());
    }
    EXPECT_EQ(model.folder(), videos);

    // A folder that does not exist reports a problem and leaves the folder shown unchanged.
    type("~/nowhere/");
    model.enter();
    EXPECT_EQ(model.problem(), "找不到文件夹 " + text(home / "nowhere"));
    EXPECT_EQ(model.folder(), videos);
    type("~/out/e1.mp4");
    EXPECT_TRUE(model.problem().isEmpty()) << "the problem goes with the next action";
    // This path names a file in another folder, so Enter saves there directly instead of
    // navigating.
    model.enter();
    ASSERT_EQ(answered.count(), 1);
    EXPECT_EQ(model.answer(), home / "out" / "e1.mp4") << "a full path is saved to as typed";
}

TEST_F(FileDialogModelTest, AnExistingFileIsReplacedOnlyWhenTheUserSaysSo) {
    beginSave(videos);
    QSignalSpy asked(&model, &FileDialogModel::replaceChanged);
    type("keep.mp4");
    model.accept();
    ASSERT_TRUE(model.askingToReplace());
    EXPECT_EQ(model.replaceQuestion(), "“keep.mp4”已经存在，要替换它吗？");
    EXPECT_EQ(model.replaceDetail(), "“视频”里已经有一个同名的文件，替换会覆盖它现在的内容。");
    // While the question shows, Enter and goUp do nothing: the dialog neither answers nor moves.
    model.enter();  // the field's Enter while the question shows
    model.goUp();
    EXPECT_EQ(model.folder(), videos) << "the dialog rests while it asks";
    EXPECT_EQ(answered.count(), 0);
    // keep() closes the question without answering and leaves the name in the field.
    model.keep();
    EXPECT_FALSE(model.askingToReplace());
    EXPECT_EQ(model.text(), "keep.mp4");
    EXPECT_EQ(answered.count(), 0);

    // Passing false opens a file entry, which leads to the same replace question as accepting its
    // name.
    model.openEntry(text(videos / "keep.mp4"), false);  // a double click on the file asks too
    ASSERT_TRUE(model.askingToReplace());
    model.replace();
    ASSERT_EQ(answered.count(), 1);
    EXPECT_EQ(model.answer(), videos / "keep.mp4");
    // After the answer, picking and accepting again does not emit a second answer.
    model.pick(text(videos / "片段"), true);
    model.accept();
    EXPECT_EQ(answered.count(), 1) << "answered once";
}

TEST_F(FileDialogModelTest, AFileTheCallerRefusesKeepsTheDialogOpenWithTheReason) {
    beginSave(videos);
    std::vector<fs::path> asked;
    // The refusal callback records each path it is given. It refuses any file whose parent folder
    // has the .recording extension.
    model.setRefusal([&](const fs::path& file) -> std::optional<QString> {
        asked.push_back(file);
        if (file.parent_path().extension() == ".recording") return QString("不能导出到录制包里");
        return std::nullopt;
    });
    fs::create_directories(videos / "a.recording");
    testing::writeFile(videos / "a.recording" / "screen.mov", "recording");
    // An existing file given as an absolute path and a new file given relative to the folder shown
    // are both refused. The refusal comes before the replace question, so even the existing
    // screen.mov is not asked about.
    for (const QString& refused : {text(videos / "a.recording" / "screen.mov"), QString("a.recording/new.mp4")}) {
        SCOPED_TRACE(refused.toStdString());
        type(refused);
        model.accept();
        EXPECT_EQ(model.problem(), "不能导出到录制包里");
        EXPECT_FALSE(model.askingToReplace()) << "refused before any question";
        EXPECT_EQ(answered.count(), 0);
    }
    type("a.recording");
    // A typed name that is a folder is gone to and not passed to the refusal check, so no problem
    // is shown.
    model.enter();
    EXPECT_EQ(model.folder(), videos / "a.recording") << "a folder is gone to, not asked about";
    EXPECT_TRUE(model.problem().isEmpty());
    type(text(videos / "keep.mp4"));
    model.enter();
    EXPECT_TRUE(model.askingToReplace()) << "what the caller takes is asked about as before";
    model.replace();
    ASSERT_EQ(answered.count(), 1);
    EXPECT_EQ(model.answer(), videos / "keep.mp4");
    // The file that was finally replaced was also passed to the refusal callback, which let it
    // through.
    EXPECT_EQ(asked.back(), videos / "keep.mp4");
}

// The caller's note on the file asked about is part of the question: asked once, when the question is asked,
// for that file; gone with the question. A file it has nothing to say about shows no warning.
TEST_F(FileDialogModelTest, TheReplaceQuestionCarriesTheCallersNoteOnThatFile) {
    beginSave(videos);
    testing::writeFile(videos / "other.mp4", "another export");
    std::vector<fs::path> asked;
    // The note callback records each file it is asked about, and only keep.mp4 gets a warning.
    model.setReplaceNote([&](const fs::path& file) -> std::optional<QString> {
        asked.push_back(file);
        if (file.filename() == "keep.mp4") return QString("替换后这个文件将归你所有（原属 root）。");
        return std::nullopt;
    });
    type("keep.mp4");
    model.accept();
    ASSERT_TRUE(model.askingToReplace());
    EXPECT_EQ(model.replaceWarning(), "替换后这个文件将归你所有（原属 root）。");
    model.keep();
    EXPECT_TRUE(model.replaceWarning().isEmpty());
    type("other.mp4");
    model.accept();
    ASSERT_TRUE(model.askingToReplace());
    EXPECT_TRUE(model.replaceWarning().isEmpty());
    model.keep();
    type("new.mp4");
    model.accept();
    ASSERT_EQ(answered.count(), 1);
    // new.mp4 does not exist, so saving it triggers no question and no note.
    EXPECT_EQ(asked, (std::vector<fs::path>{videos / "keep.mp4", videos / "other.mp4"})) << "only files replaced";
}

TEST_F(FileDialogModelTest, AnEmptyListSaysWhetherTheFolderIsBeingListedOrCannotBeRead) {
    fs::create_directories(home / "locked");
    // The folder gets no permissions at all. Its parents are opened to other users just below, so
    // only the folder itself cannot be read.
    fs::permissions(home / "locked", fs::perms::none);
    // The way there is open to every user; only the folder itself is locked.
    for (const fs::path& folder : {scratch.path(), home})
        fs::permissions(folder, fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
    for (FileDialogModel::Kind kind : {FileDialogModel::Save, FileDialogModel::Folder}) {
        SCOPED_TRACE(int(kind));
        FileDialogModel dialog;
        QSignalSpy changed(&dialog, &FileDialogModel::emptyListTextChanged);
        dialog.begin(kind, home / "empty", "x.mp4", home);
        // The empty-list text depends on the kind: one text for a save dialog, which lists files,
        // and another for a folder chooser.
        const QString empty = kind == FileDialogModel::Save ? "这个文件夹是空的" : "这里没有文件夹";
        EXPECT_EQ(dialog.emptyListText(), empty);
        changed.clear();
        // The view reports when its listing starts and ends. Each change swaps the text, so the
        // two calls give the two signals counted below.
        dialog.setListing(true);  // the view's listing is under way
        EXPECT_EQ(dialog.emptyListText(), "正在读取这个文件夹…");
        dialog.setListing(false);
        EXPECT_EQ(dialog.emptyListText(), empty);
        EXPECT_EQ(changed.count(), 2);
        {
            // goTo runs while asAUser is alive. The locked folder is still entered, and the empty
            // text names the missing permission.
            const testing::UnprivilegedFileAccess asAUser;
            dialog.goTo(text(home / "locked"));
        }
        EXPECT_EQ(dialog.folder(), home / "locked");
        EXPECT_EQ(dialog.emptyListText(), "无法读取这个文件夹（没有权限）");
        dialog.goUp();
        EXPECT_EQ(dialog.emptyListText(), empty);
    }
    // Gives the owner access again so that the locked folder can be read once the test is over.
    fs::permissions(home / "locked", fs::perms::owner_all);
}

TEST_F(FileDialogModelTest, APickedFileGivesItsNameAndANewTypedNameIsKeptInstead) {
    beginSave(videos);
    // Picking a file puts its name in the field and remembers its full path as the picked entry.
    model.pick(text(videos / "keep.mp4"), false);
    EXPECT_EQ(model.text(), "keep.mp4");
    EXPECT_EQ(model.pickedText(), text(videos / "keep.mp4"));
    // Each call replaces the whole field, so only the typed home path is entered. Going there
    // brings back the file's name and clears the pick, because the file is not in that folder.
    type("/");
    type(text(home));
    model.enter();
    EXPECT_EQ(model.folder(), home);
    EXPECT_EQ(model.text(), "keep.mp4");
    EXPECT_TRUE(model.pickedText().isEmpty()) << "another folder: nothing picked";
}

TEST_F(FileDialogModelTest, TheFolderChooserTakesTheFolderInItsField) {
    // The start folder and its parent do not exist, so the chooser opens at home, the nearest one
    // that does. The field holds a path instead of a name.
    model.begin(FileDialogModel::Folder, home / "missing" / "deeper", {}, home);
    EXPECT_EQ(model.folder(), home) << "the nearest folder that exists";
    EXPECT_FALSE(model.listsFiles());
    EXPECT_EQ(model.fieldLabel(), "文件夹");
    EXPECT_EQ(model.text(), text(home));

    model.pick(text(home / "out"), true);
    EXPECT_EQ(model.text(), text(home / "out"));
    model.goTo(text(videos));
    EXPECT_EQ(model.text(), text(videos)) << "the field follows the folder shown";
    type("~/empty");
    // The typed folder is not the one shown, so Enter goes there without answering.
    model.enter();
    EXPECT_EQ(model.folder(), home / "empty");
    EXPECT_EQ(answered.count(), 0) << "Enter goes there";
    type("~/nowhere");
    model.accept();
    EXPECT_EQ(model.problem(), "找不到文件夹 " + text(home / "nowhere"));
    EXPECT_EQ(answered.count(), 0);
    // This time the typed folder is already shown, so Enter chooses it.
    type("~/empty");
    model.enter();
    ASSERT_EQ(answered.count(), 1) << "Enter on the folder shown chooses it";
    EXPECT_EQ(model.answer(), home / "empty");

    FileDialogModel picking;
    picking.begin(FileDialogModel::Folder, home, {}, home);
    // With a folder picked, accept answers the picked folder (home/out), not the one shown (home).
    picking.pick(text(home / "out"), true);
    picking.accept();
    EXPECT_EQ(picking.answer(), home / "out");
}

TEST_F(FileDialogModelTest, ThePathBarListsEveryFolderDownToTheOneShown) {
    beginSave(videos / "片段");
    const QVariantList crumbs = model.crumbs();
    // There are at least four crumbs, so the second-last one is a folder below the root and
    // indexing size() - 2 is in range.
    ASSERT_GE(crumbs.size(), 4);
    EXPECT_EQ(crumbs.first().toMap()["name"].toString(), "/");
    EXPECT_EQ(crumbs.first().toMap()["path"].toString(), "/");
    EXPECT_EQ(crumbs.last().toMap()["name"].toString(), "片段");
    EXPECT_EQ(crumbs.last().toMap()["path"].toString(), text(videos / "片段"));
    EXPECT_EQ(crumbs[crumbs.size() - 2].toMap()["path"].toString(), text(videos));
    EXPECT_EQ(model.folderUrl(), QUrl::fromLocalFile(text(videos / "片段")));
    // At the root, going up is not possible and the path bar holds a single crumb.
    model.goTo("/");
    EXPECT_FALSE(model.canGoUp());
    EXPECT_EQ(model.crumbs().size(), 1);
}

}  // namespace
}  // namespace tavix
