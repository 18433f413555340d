// Tells whether the user picked an entry in the list of Qt Quick's own folder dialog. That dialog highlights
// the first sub-folder of every folder it shows, and its accept button takes the highlighted entry; a chooser
// that should answer the folder shown until the user picks one needs to know. Watches the window the dialog is
// drawn in: a press on one of the list's entries, or a key that moves through the list while it has the focus,
// sets the dialog's property "picked" to true (the dialog clears it itself when it shows another folder).
// Thread: main thread. Lives while the dialog is open; the window and the dialog outlive it.
#pragma once

#include <QObject>
#include <QPointer>

class QQuickItem;
class QQuickWindow;

namespace tavix {

class FolderPickWatch : public QObject {
public:
    // `dialog` is the FolderDialog, opened over `window`. Without Qt Quick's list in the window (the desktop's
    // own dialog is showing) the watch does nothing and drawnInWindow() is false.
    FolderPickWatch(QQuickWindow& window, QObject& dialog);
    ~FolderPickWatch() override;

    bool drawnInWindow() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool onEntry(const QPointF& scenePoint) const;

    QPointer<QQuickWindow> window_;
    QPointer<QObject> dialog_;
    QPointer<QQuickItem> list_;
};

}  // namespace tavix
