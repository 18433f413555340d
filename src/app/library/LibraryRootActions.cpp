/*
 * Carries out the library page's folder actions: choosing, resetting and revealing the library
 * root, and revealing a package. It keeps one notice text and reports each change of it through
 * the noticeChanged callback. Each action clears the notice first, so only the latest action's
 * failure shows. The file viewer and folder chooser are the injected ones when set, otherwise
 * desktop ones made on first use and then kept.
 */
#include "app/library/LibraryRootActions.h"

#include "platform/desktop/DesktopFileViewer.h"
#include "editor/dialogs/QuickFolderChooser.h"
#include "base/log/Log.h"

#include <QFile>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

namespace tavix::app {

namespace {

QString localName(const std::filesystem::path& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

}  // namespace

LibraryRootActions::LibraryRootActions(QObject& owner, std::function<void()> noticeChanged)
    : owner_(owner), noticeChanged_(std::move(noticeChanged)) {}

LibraryRootActions::~LibraryRootActions() = default;

void LibraryRootActions::chooseRoot(RecordingLibrary* libraryNow) {
    setNotice({});
    // QPointers become null if their objects are deleted while chooseRoot runs its dialog, which
    // the check after the call relies on.
    const QPointer<RecordingLibrary> library = libraryNow;
    const QPointer<QObject> owner = &owner_;
    const std::shared_ptr<FolderChooser> chooser = this->chooser();
    if (!library || !chooser) return;
    // Only an error sets a notice; a true or false result leaves it cleared.
    const std::expected<bool, std::string> chosen = library->chooseRoot(*chooser);
    // The dialog ran an event loop: the page may have gone meanwhile, and this object with it.
    if (!chosen && owner) setNotice(QString::fromStdString(chosen.error()));
}

void LibraryRootActions::resetRoot(RecordingLibrary* library) {
    setNotice({});
    if (library) library->resetRoot();
}

void LibraryRootActions::revealRoot(RecordingLibrary* library) {
    setNotice({});
    if (!library) return;
    library->ensureRootExists();
    // The root is created first so that the viewer has a folder to show.
    viewerNaming(library->root()).revealFolder(library->root());
}

void LibraryRootActions::revealPackage(const std::filesystem::path& package) {
    setNotice({});
    viewerNaming(package).revealItem(package);
}

FileViewer& LibraryRootActions::viewerNaming(const std::filesystem::path& shown) {
    FileViewer& viewer = fileViewer();
    const QPointer<QObject> owner = &owner_;
    // The handler is set on every reveal, so its message names the path just asked for. The
    // guarded owner keeps a late call from touching this object after the page has gone.
    viewer.setUnavailableHandler([this, owner, shown](const std::filesystem::path&) {
        if (owner) setNotice(QStringLiteral("没有找到文件管理器，请自己打开这个位置：") + localName(shown));
    });
    return viewer;
}

void LibraryRootActions::setNotice(const QString& notice) {
    // An equal text emits nothing, so clearing an already empty notice at the start of each action
    // costs no callback.
    if (notice_ == notice) return;
    notice_ = notice;
    if (noticeChanged_) noticeChanged_();
}

FileViewer& LibraryRootActions::fileViewer() {
    if (fileViewer_) return *fileViewer_;
    if (!desktopFileViewer_) desktopFileViewer_ = std::make_unique<DesktopFileViewer>();
    return *desktopFileViewer_;
}

std::shared_ptr<FolderChooser> LibraryRootActions::chooser() {
    // The aliasing constructor with an empty owner gives a shared_ptr that points at
    // folderChooser_ but shares no ownership of it. Callers can then treat both kinds of chooser
    // alike.
    if (folderChooser_) return std::shared_ptr<FolderChooser>(std::shared_ptr<void>(), folderChooser_);
    if (!desktopFolderChooser_) {
        QQmlEngine* engine = qmlEngine(&owner_);
        QQuickWindow* window = nullptr;
        // Walks up the owner's parents to the first QQuickItem and takes its window, which the
        // chooser needs along with the engine.
        for (QObject* object = owner_.parent(); object && !window; object = object->parent())
            if (auto* item = qobject_cast<QQuickItem*>(object)) window = item->window();
        // Nothing is cached on this failure, so a later call tries again once the page has a
        // window.
        if (!engine || !window) {
            TAVIX_LOG("library", error, "the folder chooser needs the page's window; none is known");
            return nullptr;
        }
        desktopFolderChooser_ = std::make_shared<QuickFolderChooser>(*engine, *window);
    }
    return desktopFolderChooser_;
}

}  // namespace tavix::app
