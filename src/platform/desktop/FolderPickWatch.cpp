/*
 * Detects picks in Qt Quick's own folder dialog by filtering its window's events. The constructor
 * finds the dialog's list and installs the filter only if it is there. The filter then marks the
 * dialog "picked" on a press over an entry, or on a list-moving key while the list holds focus.
 * QPointer members turn each step into nothing once the window, dialog or list is gone.
 */
#include "platform/desktop/FolderPickWatch.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWindow>

namespace tavix {
namespace {

// The objectName Qt Quick Dialogs gives the list of its folder dialog.
constexpr char kFolderList[] = "folderDialogListView";

QQuickItem* visibleItemNamed(QQuickItem* under, const QString& name) {
    for (QQuickItem* child : under->childItems()) {
        // The search is depth-first and descends into hidden items too; it returns the first
        // visible item with the name.
        if (child->isVisible() && child->objectName() == name) return child;
        if (QQuickItem* found = visibleItemNamed(child, name)) return found;
    }
    return nullptr;
}

bool movesThroughList(int key) {
    return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown ||
           key == Qt::Key_Home || key == Qt::Key_End;
}

}  // namespace

FolderPickWatch::FolderPickWatch(QQuickWindow& window, QObject& dialog) : window_(&window), dialog_(&dialog) {
    list_ = visibleItemNamed(window.contentItem(), QString::fromLatin1(kFolderList));
    if (list_) window.installEventFilter(this);
}

FolderPickWatch::~FolderPickWatch() {
    if (window_) window_->removeEventFilter(this);
}

bool FolderPickWatch::drawnInWindow() const { return !list_.isNull(); }

bool FolderPickWatch::onEntry(const QPointF& scenePoint) const {
    // The list's contentItem holds its delegates, so each visible entry is tested at the scene
    // point mapped into its own coordinates.
    auto* entries = list_->property("contentItem").value<QQuickItem*>();
    if (!entries) return false;
    for (QQuickItem* entry : entries->childItems())
        if (entry->isVisible() && entry->contains(entry->mapFromScene(scenePoint))) return true;
    return false;
}

bool FolderPickWatch::eventFilter(QObject* watched, QEvent* event) {
    if (watched != window_ || !list_ || !dialog_) return false;
    bool picked = false;
    if (event->type() == QEvent::MouseButtonPress) {
        picked = onEntry(static_cast<QMouseEvent*>(event)->scenePosition());
    } else if (event->type() == QEvent::KeyPress && movesThroughList(static_cast<QKeyEvent*>(event)->key())) {
        QQuickItem* focus = window_->activeFocusItem();
        picked = focus && (focus == list_ || list_->isAncestorOf(focus));
    }
    if (picked) dialog_->setProperty("picked", true);
    // The event is never consumed, so the dialog still handles the press or key itself.
    return false;
}

}  // namespace tavix
