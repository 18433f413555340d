// What a page does with the library's root folder: choose another one ("更换…"), go back to the default
// ("恢复默认") and show it, or a package in it, in the file viewer. The library page and the recording page's
// settings both offer them. What the user must be told afterwards (a package folder refused as the root, no
// file manager to show a folder) is kept as the notice line, which the page shows until the next action.
// The file viewer and the folder chooser are the desktop's (DesktopFileViewer; QuickFolderChooser in the QML
// engine of `owner`, over the window of its nearest item ancestor) unless a test has put its own in.
// Thread: main thread. Owns the desktop's viewer and chooser once made; `owner` outlives this object.
#pragma once

#include "model/library/FolderChooser.h"
#include "model/library/RecordingLibrary.h"
#include "platform/desktop/FileViewer.h"

#include <QObject>
#include <QString>
#include <filesystem>
#include <functional>
#include <memory>

namespace tavix::app {

class LibraryRootActions {
public:
    // `noticeChanged` runs (main thread) each time the notice changes.
    LibraryRootActions(QObject& owner, std::function<void()> noticeChanged);
    ~LibraryRootActions();
    LibraryRootActions(const LibraryRootActions&) = delete;
    LibraryRootActions& operator=(const LibraryRootActions&) = delete;

    // Stand-ins for the desktop's; the caller keeps them alive while they are set. Null puts the
    // desktop's back.
    void setFileViewer(FileViewer* viewer) { fileViewer_ = viewer; }
    void setFolderChooser(FolderChooser* chooser) { folderChooser_ = chooser; }

    // The folder chooser, starting in the root; the library changes root and rescans on a choice. The
    // chooser runs an event loop until the user answers, and the owner may be gone by then: only what the
    // call holds itself is used afterwards.
    // A recording package chosen is refused with a notice naming it, and the root stays.
    void chooseRoot(RecordingLibrary* library);
    void resetRoot(RecordingLibrary* library);
    // Creates the root when missing (a failure is the library's to log), then shows it all the same.
    void revealRoot(RecordingLibrary* library);
    // Shows a package selected in its folder.
    void revealPackage(const std::filesystem::path& package);

    // Empty, or one line for the user, in Chinese.
    const QString& notice() const { return notice_; }

private:
    FileViewer& fileViewer();
    // The chooser to use: a test's, else the desktop's for the owner's window (null without one).
    std::shared_ptr<FolderChooser> chooser();
    void setNotice(const QString& notice);
    // The viewer, told to name `shown` in the notice when nothing on the desktop can show it.
    FileViewer& viewerNaming(const std::filesystem::path& shown);

    QObject& owner_;
    std::function<void()> noticeChanged_;
    QString notice_;
    FileViewer* fileViewer_ = nullptr;
    std::unique_ptr<FileViewer> desktopFileViewer_;
    FolderChooser* folderChooser_ = nullptr;
    std::shared_ptr<FolderChooser> desktopFolderChooser_;  // shared with a dialog that is open
};

}  // namespace tavix::app
