#include "app/library/LibraryRootActions.h"

#include "platform/desktop/DesktopFileViewer.h"
#include "platform/desktop/QuickFolderChooser.h"
#include "base/log/Log.h"

#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

namespace tavix::app {

LibraryRootActions::LibraryRootActions(QObject& owner) : owner_(owner) {}

LibraryRootActions::~LibraryRootActions() = default;

void LibraryRootActions::chooseRoot(RecordingLibrary* libraryNow) {
    const QPointer<RecordingLibrary> library = libraryNow;
    const std::shared_ptr<FolderChooser> chooser = this->chooser();
    if (!library || !chooser) return;
    library->chooseRoot(*chooser);
}

void LibraryRootActions::resetRoot(RecordingLibrary* library) {
    if (library) library->resetRoot();
}

void LibraryRootActions::revealRoot(RecordingLibrary* library) {
    if (!library) return;
    library->ensureRootExists();
    fileViewer().revealFolder(library->root());
}

FileViewer& LibraryRootActions::fileViewer() {
    if (fileViewer_) return *fileViewer_;
    if (!desktopFileViewer_) desktopFileViewer_ = std::make_unique<DesktopFileViewer>();
    return *desktopFileViewer_;
}

std::shared_ptr<FolderChooser> LibraryRootActions::chooser() {
    if (folderChooser_) return std::shared_ptr<FolderChooser>(std::shared_ptr<void>(), folderChooser_);
    if (!desktopFolderChooser_) {
        QQmlEngine* engine = qmlEngine(&owner_);
        QQuickWindow* window = nullptr;
        for (QObject* object = owner_.parent(); object && !window; object = object->parent())
            if (auto* item = qobject_cast<QQuickItem*>(object)) window = item->window();
        if (!engine || !window) {
            TAVIX_LOG("library", error, "the folder chooser needs the page's window; none is known");
            return nullptr;
        }
        desktopFolderChooser_ = std::make_shared<QuickFolderChooser>(*engine, *window);
    }
    return desktopFolderChooser_;
}

}  // namespace tavix::app
