// The save dialog in a real window under real input: it opens titled, in the Videos folder, with the proposed
// name filled in; the name stays while the user moves between folders (the path bar, a double click on a
// folder); a folder path typed and entered goes there and brings the name back; a full path typed is
// answered as it is; 保存 answers the name typed; an existing file is replaced only after the question;
// 取消 and Escape answer nothing; a second dialog while one is open answers nothing; a file the caller refuses
// (the export's rules) keeps the dialog open with the reason; a folder that cannot be read says so; the
// replace question carries the export's warning when the file will not stay its owner's or keep its access.
// Screenshots of each.
#include "editor/dialogs/QuickSaveFileChooser.h"
#include "render/ExportDestination.h"
#include "render/ReplacedOwnerNote.h"
#include "support/AccessLists.h"
#include "support/FileFixtures.h"
#include "support/OwnedFiles.h"
#include "support/PackageFixture.h"
#include "support/ScopedEnv.h"
#include "support/ScratchFolder.h"
#include "support/MissingRight.h"
#include "support/UnprivilegedFileAccess.h"
#include "support/ui/UiWindow.h"

#include <QTimer>
#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

namespace tavix::testing {
namespace {

constexpr int kDialogMs = 10000;

// The dialog's items live in the window's overlay, among the visual children: the visible one named so.
QQuickItem* visualChild(QQuickItem* under, const QString& name) {
    for (QQuickItem* child : under->childItems()) {
        if (child->isVisible() && child->objectName() == name) return child;
        if (QQuickItem* found = visualChild(child, name)) return found;
    }
    return nullptr;
}

class QuickSaveFileChooserTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const auto& folder : {videos / "片段" / "第二层", config, home / "out"})
            std::filesystem::create_directories(folder);
        std::ofstream(config / "user-dirs.dirs") << "XDG_VIDEOS_DIR=\"" << videos.string() << "\"\n";
        view = UiWindow::loadText("import QtQuick\nRectangle { color: \"#202020\" }", {900, 620});
        ASSERT_TRUE(view);
        chooser.setHost(view->engine(), view->window());
    }

    // Runs `answer` once the dialog shows its name field; returns what the dialog answered. Should the dialog
    // never be answered, the window is hidden after a while, which ends its wait.
    std::optional<std::filesystem::path> choose(const std::function<void()>& answer,
                                                SaveFileRequest::Refusal refusal = {},
                                                SaveFileRequest::ReplaceNote replaceNote = {}) {
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [&] {
            ADD_FAILURE() << "the dialog was not answered";
            view->window().hide();
        });
        QTimer answering;
        answering.setSingleShot(true);
        QObject::connect(&answering, &QTimer::timeout, [&] {
            const bool shown = view->waitUntil([&] { return field() != nullptr; }, kDialogMs);
            EXPECT_TRUE(shown) << "the dialog shows";
            if (!shown) return;
            view->waitUntil([&] { return field()->hasActiveFocus(); });
            view->waitFrames(3);  // its opening has come to rest
            answer();
        });
        watchdog.start(6 * kDialogMs);
        answering.start(0);
        return chooser.chooseSaveFile(
            {"导出视频", "20250314-093015.mp4", true, std::move(refusal), std::move(replaceNote)});
    }

    QQuickItem* find(const QString& name) { return visualChild(view->window().contentItem(), name); }
    QQuickItem* field() { return find("nameField"); }
    // The folder the dialog shows, as its path bar has it.
    std::filesystem::path shown() { return find("pathBar")->property("shownFolder").toString().toStdString(); }
    QString name() { return field()->property("text").toString(); }
    QString selected() { return field()->property("selectedText").toString(); }
    // The list's entry, once the folder model has listed it.
    QQuickItem* entry(const QString& name) {
        QQuickItem* found = nullptr;
        EXPECT_TRUE(view->waitUntil([&] { return (found = find("entry:" + name)) != nullptr; })) << name.toStdString();
        return found;
    }
    // Types over the whole field.
    void typeOver(const QString& text) {
        view->click(field());
        view->keys({"ctrl+a"});
        view->type(text);
    }
    void shot(const QString& name) {
        view->waitFrames(3);
        view->screenshot("editor", name);
    }
    static QString text(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

    ScratchFolder scratch;
    std::filesystem::path home = scratch / "home";
    std::filesystem::path config = scratch / "config";
    std::filesystem::path videos = home / "视频";
    ScopedEnv homeVariable{"HOME", home.string()};
    ScopedEnv configHome{"XDG_CONFIG_HOME", config.string()};
    std::unique_ptr<UiWindow> view;
    QuickSaveFileChooser chooser;
};

TEST_F(QuickSaveFileChooserTest, TheNameStaysWhileMovingBetweenFoldersAndSaveAnswersTheTypedName) {
    std::optional<std::filesystem::path> second = std::filesystem::path("not asked");
    const auto chosen = choose([&] {
        EXPECT_EQ(name(), "20250314-093015.mp4");
        EXPECT_EQ(find("dialogTitle")->property("text").toString(), "导出视频");
        EXPECT_EQ(shown(), videos) << "in the Videos folder";
        EXPECT_EQ(find("acceptButton")->property("text").toString(), "保存");
        shot("save-dialog");
        second = chooser.chooseSaveFile({"导出视频", "other.mp4", true});

        // Two folders down by double clicks, back up by the path bar.
        view->doubleClick(entry("片段"));
        view->doubleClick(entry("第二层"));
        EXPECT_TRUE(view->waitUntil([&] { return shown() == videos / "片段" / "第二层"; }));
        EXPECT_EQ(name(), "20250314-093015.mp4") << "the name stays";
        shot("save-dialog-two-folders-down");
        view->click(find("crumb:视频"));
        EXPECT_TRUE(view->waitUntil([&] { return shown() == videos; }));
        view->click(entry("片段"));  // a folder picked with one click: the name stays too
        EXPECT_EQ(name(), "20250314-093015.mp4");
        view->click(find("upButton"));
        EXPECT_TRUE(view->waitUntil([&] { return shown() == home; }));
        view->doubleClick(entry("视频"));
        EXPECT_TRUE(view->waitUntil([&] { return shown() == videos; }));
        EXPECT_EQ(name(), "20250314-093015.mp4");
        shot("save-dialog-back");

        typeOver("demo-final.mp4");
        EXPECT_TRUE(find("acceptButton")->isEnabled()) << "a typed name can be saved at once";
        view->click(find("acceptButton"));
    });
    EXPECT_FALSE(second) << "a second dialog while one is open answers nothing";
    ASSERT_TRUE(chosen);
    EXPECT_EQ(*chosen, videos / "demo-final.mp4") << "the name as the user typed it, in the folder shown";
}

TEST_F(QuickSaveFileChooserTest, ATypedFolderAndEnterGoesThereWithTheNameKept) {
    const auto chosen = choose([&] {
        typeOver("~/out");
        view->keys({"Return"});
        EXPECT_TRUE(view->waitUntil([&] { return shown() == home / "out"; })) << "the dialog is there";
        EXPECT_EQ(name(), "20250314-093015.mp4") << "with the name";
        EXPECT_EQ(selected(), "20250314-093015") << "selected up to its extension, as at the start";
        shot("save-dialog-typed-folder");
        view->type("nowrite");
        EXPECT_EQ(name(), "nowrite.mp4") << "typing replaces the name, not appends to it";

        typeOver("~/nowhere/");
        view->keys({"Return"});
        EXPECT_TRUE(view->waitUntil([&] { return find("problem") != nullptr; }));
        EXPECT_EQ(find("problem")->property("text").toString(), "找不到文件夹 " + text(home / "nowhere"));
        shot("save-dialog-missing-folder");

        view->click(find("cancelButton"));
    });
    EXPECT_FALSE(chosen) << "取消 answers nothing";
}

// The export's own rules, asked before the dialog answers: another recording's file, a new name inside a
// recording, a FIFO, a read-only file. The reason shows under the field; the dialog stays until a file it takes.
TEST_F(QuickSaveFileChooserTest, AFileTheExportWouldRefuseIsRefusedInTheDialogWithTheReason) {
    const std::filesystem::path exported = home / "录制库" / "20250314-093015.recording";
    const std::filesystem::path other = videos / "20250101-090000.recording";
    std::filesystem::create_directories(exported);
    std::filesystem::create_directories(other);
    writeFile(other / "screen.mov", "recording B");
    ASSERT_EQ(::mkfifo((videos / "pipe").c_str(), 0644), 0);
    writeFile(videos / "read-only.mp4", "the earlier export");
    std::filesystem::permissions(videos / "read-only.mp4", std::filesystem::perms::owner_read |
                                                         std::filesystem::perms::group_read |
                                                         std::filesystem::perms::others_read);
    // The way there is open to every user: the file alone is read-only.
    std::filesystem::permissions(scratch.path(), std::filesystem::perms::others_read | std::filesystem::perms::others_exec,
                                 std::filesystem::perm_options::add);
    const auto refusal = [&](const std::filesystem::path& file) -> std::optional<std::string> {
        if (auto checked = checkDestination(file, exported); !checked) return checked.error().description();
        return std::nullopt;
    };
    const auto chosen = choose(
        [&] {
            typeOver("20250101-090000.recording/screen.mov");
            view->keys({"Return"});
            ASSERT_TRUE(view->waitUntil([&] { return find("problem") != nullptr; }));
            EXPECT_EQ(find("problem")->property("text").toString(),
                      "不能导出到录制包 20250101-090000.recording 里，那会毁掉这份录制，请换一个位置：" +
                          text(other / "screen.mov"));
            EXPECT_FALSE(find("replaceQuestion")) << "refused before the question";
            shot("save-dialog-refused-recording");

            typeOver("pipe");
            view->click(find("acceptButton"));
            ASSERT_TRUE(view->waitUntil([&] { return find("problem") != nullptr; }));
            EXPECT_TRUE(find("problem")->property("text").toString().startsWith(
                "导出位置是一个管道（FIFO），不是普通文件，不能用视频替换它"));
            shot("save-dialog-refused-fifo");

            typeOver("read-only.mp4");
            {
                const UnprivilegedFileAccess asAUser;
                view->keys({"Return"});
                ASSERT_TRUE(view->waitUntil([&] {
                    return find("problem") && find("problem")->property("text").toString().contains("只读");
                }));
            }
            EXPECT_EQ(find("problem")->property("text").toString(),
                      "不能替换只读文件 " + text(videos / "read-only.mp4") + "，请换一个文件名，或先允许写入它");
            EXPECT_FALSE(find("replaceQuestion")) << "refused before the question";
            shot("save-dialog-refused-read-only");

            typeOver("demo.mp4");
            view->keys({"Return"});
        },
        refusal);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(*chosen, videos / "demo.mp4");
    EXPECT_EQ(readFile(other / "screen.mov"), "recording B");
    EXPECT_EQ(std::filesystem::status(videos / "pipe").type(), std::filesystem::file_type::fifo);
    EXPECT_EQ(readFile(videos / "read-only.mp4"), "the earlier export");
}

// A folder that cannot be read lists nothing; it says so instead of calling itself empty.
TEST_F(QuickSaveFileChooserTest, AFolderThatCannotBeReadSaysSo) {
    const std::filesystem::path locked = home / "locked";
    std::filesystem::create_directories(locked);
    std::filesystem::permissions(locked, std::filesystem::perms::none);
    // The way there is open to every user; only the folder itself is locked.
    for (const std::filesystem::path& folder : {scratch.path(), home})
        std::filesystem::permissions(folder, std::filesystem::perms::others_read | std::filesystem::perms::others_exec,
                                     std::filesystem::perm_options::add);
    const auto chosen = choose([&] {
        typeOver("~/locked");
        {
            const UnprivilegedFileAccess asAUser;
            view->keys({"Return"});
            EXPECT_TRUE(view->waitUntil([&] { return shown() == locked; }));
        }
        ASSERT_TRUE(view->waitUntil([&] { return find("emptyFolder") != nullptr; }));
        EXPECT_EQ(find("emptyFolder")->property("text").toString(), "无法读取这个文件夹（没有权限）");
        shot("save-dialog-unreadable-folder");
        view->click(find("cancelButton"));
    });
    EXPECT_FALSE(chosen);
    std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
}

TEST_F(QuickSaveFileChooserTest, AFullPathTypedAndEnterIsSavedTo) {
    const auto chosen = choose([&] {
        typeOver("~/out/e1.mp4");
        view->keys({"Return"});
    });
    ASSERT_TRUE(chosen);
    EXPECT_EQ(*chosen, home / "out" / "e1.mp4");
}

TEST_F(QuickSaveFileChooserTest, AnExistingFileIsReplacedOnlyAfterTheQuestion) {
    writeFile(videos / "keep.mp4", "old");
    const auto chosen = choose([&] {
        typeOver("keep.mp4");
        view->click(find("acceptButton"));
        ASSERT_TRUE(view->waitUntil([&] { return find("replaceQuestion") != nullptr; }));
        EXPECT_EQ(find("replaceTitle")->property("text").toString(), "“keep.mp4”已经存在，要替换它吗？");
        shot("save-dialog-replace-question");
        view->keys({"Escape"});
        EXPECT_TRUE(view->waitUntil([&] { return find("replaceQuestion") == nullptr; })) << "Escape keeps the file";
        ASSERT_TRUE(field()) << "the dialog stays";
        EXPECT_EQ(name(), "keep.mp4");

        view->keys({"Return"});
        ASSERT_TRUE(view->waitUntil([&] { return find("replaceQuestion") != nullptr; }));
        view->click(find("keepButton"));
        EXPECT_TRUE(view->waitUntil([&] { return find("replaceQuestion") == nullptr; }));

        view->doubleClick(entry("keep.mp4"));
        ASSERT_TRUE(view->waitUntil([&] { return find("replaceQuestion") != nullptr; }));
        view->click(find("replaceButton"));
    });
    ASSERT_TRUE(chosen);
    EXPECT_EQ(*chosen, videos / "keep.mp4");
}

// The export's note on who the file will belong to, for an ordinary member of "users" (the tests run as the
// superuser, who keeps every owner): root's file of the group is said to become the user's, and root's own
// file to take the user's group as well, in amber under the question; the user's own file is asked about as
// any other.
TEST_F(QuickSaveFileChooserTest, TheReplaceQuestionSaysWhenTheFileWillBecomeTheUsers) {
    TAVIX_NEEDS_RIGHT(
        ::geteuid() == 0,
        "only the superuser may give the files to the owners of this case, and the tests do not run as it");
    constexpr gid_t kUsers = 100;
    const files::ProcessIdentity memberOfUsers{65534, {65534, kUsers}, false, false};
    writeOwnedFile(videos / "shared.mp4", {0, kUsers, 0660});
    writeOwnedFile(videos / "root-only.mp4", {0, 0, 0666});
    writeOwnedFile(videos / "own.mp4", {65534, 65534, 0640});
    const auto note = [&](const std::filesystem::path& file) { return replacedOwnerNoteFor(file, memberOfUsers); };
    const auto chosen = choose(
        [&] {
            typeOver("shared.mp4");
            view->keys({"Return"});
            ASSERT_TRUE(view->waitUntil([&] { return find("replaceQuestion") != nullptr; }));
            ASSERT_TRUE(find("replaceWarning"));
            EXPECT_EQ(find("replaceWarning")->property("text").toString(), "替换后这个文件将归你所有（原属 root）。");
            shot("save-dialog-replace-question-owner-warning");
            view->click(find("keepButton"));
            EXPECT_TRUE(view->waitUntil([&] { return find("replaceQuestion") == nullptr; }));

            typeOver("root-only.mp4");
            view->keys({"Return"});
            ASSERT_TRUE(view->waitUntil([&] { return find("replaceQuestion") != nullptr; }));
            EXPECT_EQ(find("replaceWarning")->property("text").toString(),
                      "替换后这个文件将归你所有，所属组也将变为 nogroup（原属 root，组 root）。");
            shot("save-dialog-replace-question-owner-and-group-warning");
            view->keys({"Escape"});
            EXPECT_TRUE(view->waitUntil([&] { return find("replaceQuestion") == nullptr; }));

            typeOver("own.mp4");
            view->keys({"Return"});
            ASSERT_TRUE(view->waitUntil([&] { return find("replaceQuestion") != nullptr; }));
            EXPECT_FALSE(find("replaceWarning")) << "nothing to warn of";
            shot("save-dialog-replace-question-own-file");
            view->click(find("replaceButton"));
        },
        {}, note);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(*chosen, videos / "own.mp4");
}

// What the export cannot keep of a file's access, said under the question for an ordinary member of "users":
// the user's own file of a group they left (with an access list) takes their group, whose members get only
// what everyone else had; root's set-group-ID file loses the bit. Another user's private file is refused as
// theirs, not as a read-only file.
TEST_F(QuickSaveFileChooserTest,
       TheReplaceQuestionSaysWhatOfTheAccessCannotBeKeptAndAnotherUsersFileIsRefusedAsTheirs) {
    TAVIX_NEEDS_RIGHT(
        ::geteuid() == 0,
        "only the superuser may give the files to the owners of this case, and the tests do not run as it");
    constexpr gid_t kUsers = 100;
    const files::ProcessIdentity memberOfUsers{65534, {65534, kUsers}, false, false, false};
    writeOwnedFile(videos / "own-of-root.mp4", {65534, 0, 0640});
    setAccessList(videos / "own-of-root.mp4", "-m u:daemon:rw");
    writeOwnedFile(videos / "set-group-id.mp4", {0, 0, 02777});
    writeOwnedFile(videos / "ann's.mp4", {1234, 1234, 0600});
    // The way there is open to every user: the file alone is closed to them.
    std::filesystem::permissions(scratch.path(),
                                 std::filesystem::perms::others_read | std::filesystem::perms::others_exec,
                                 std::filesystem::perm_options::add);
    const auto refusal = [&](const std::filesystem::path& file) -> std::optional<std::string> {
        if (auto checked = checkDestination(file, home / "录制库" / "20250314-093015.recording"); !checked)
            return checked.error().description();
        return std::nullopt;
    };
    const auto note = [&](const std::filesystem::path& file) { return replacedOwnerNoteFor(file, memberOfUsers); };
    const auto chosen = choose(
        [&] {
            typeOver("own-of-root.mp4");
            view->keys({"Return"});
            ASSERT_TRUE(view->waitUntil([&] { return find("replaceQuestion") != nullptr; }));
            ASSERT_TRUE(find("replaceWarning"));
            EXPECT_EQ(find("replaceWarning")->property("text").toString(),
                      "替换后这个文件的所属组将变为 nogroup（原为 root）。nogroup 组的成员只有其他用户的访问权限。");
            shot("save-dialog-replace-question-group-access-warning");
            view->click(find("keepButton"));
            EXPECT_TRUE(view->waitUntil([&] { return find("replaceQuestion") == nullptr; }));

            typeOver("set-group-id.mp4");
            view->keys({"Return"});
            ASSERT_TRUE(view->waitUntil([&] { return find("replaceQuestion") != nullptr; }));
            EXPECT_EQ(find("replaceWarning")->property("text").toString(),
                      "替换后这个文件将归你所有，所属组也将变为 nogroup（原属 root，组 root）。"
                      "这个文件的 setgid（设置组 ID）位不会保留。");
            shot("save-dialog-replace-question-setgid-warning");
            view->keys({"Escape"});
            EXPECT_TRUE(view->waitUntil([&] { return find("replaceQuestion") == nullptr; }));

            typeOver("ann's.mp4");
            {
                const UnprivilegedFileAccess asAUser;
                view->keys({"Return"});
                ASSERT_TRUE(view->waitUntil([&] { return find("problem") != nullptr; }));
            }
            EXPECT_EQ(find("problem")->property("text").toString(),
                      "不能替换 " + text(videos / "ann's.mp4") + "：它属于 1234，你没有写入它的权限，请换一个文件名");
            EXPECT_FALSE(find("replaceQuestion")) << "refused before the question";
            shot("save-dialog-refused-another-users-file");

            typeOver("demo.mp4");
            view->keys({"Return"});
        },
        refusal, note);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(*chosen, videos / "demo.mp4");
    EXPECT_EQ(readFile(videos / "ann's.mp4"), "the earlier export");
}

TEST_F(QuickSaveFileChooserTest, CancelAndEscapeAnswerNothing) {
    EXPECT_FALSE(choose([&] { view->click(find("cancelButton")); }));
    EXPECT_FALSE(choose([&] { view->keys({"Escape"}); }));
    QuickSaveFileChooser unhosted;
    EXPECT_FALSE(unhosted.chooseSaveFile({"导出视频", "a.mp4", true})) << "no window to open over";
    EXPECT_FALSE(choose([&] {
        typeOver("   ");
        EXPECT_FALSE(find("acceptButton")->isEnabled()) << "nothing but blanks: nothing to save";
        view->keys({"Return", "Escape"});
    }));
}

}  // namespace
}  // namespace tavix::testing
