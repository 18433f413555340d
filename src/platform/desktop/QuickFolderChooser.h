// The folder chooser of the interface: Qt Quick Dialogs' FolderDialog, modal for its caller (see
// ModalQuickDialog.h), titled with the request's message, confirmed with its prompt ("取消" cancels),
// starting in its folder. Confirming answers the folder the dialog shows, unless the user picked one of its
// entries (Qt's own dialog highlights the first one by itself: FolderPickWatch.h).
// Qt 6.4's own folder dialog cannot create folders; the native GTK one, where present, can.
// Thread: main thread. Keeps no reference beyond the engine and the window it was given; a window that has
// gone away makes every request answer nothing.
#pragma once

#include "model/library/FolderChooser.h"

#include <QPointer>

class QQmlEngine;
class QWindow;

namespace tavix {

class QuickFolderChooser : public FolderChooser {
public:
    // The dialogs are made in `engine` and opened over `window` (a window showing views of that engine).
    QuickFolderChooser(QQmlEngine& engine, QWindow& window);

    std::optional<std::filesystem::path> chooseFolder(const FolderRequest& request) override;

private:
    QPointer<QQmlEngine> engine_;
    QPointer<QWindow> window_;
};

}  // namespace tavix
