// The folder chooser of the interface (ModalFileDialog.h): titled with the request's message, starting in
// its folder, confirmed with its prompt ("取消" cancels). The prompt takes the folder in the dialog's field:
// the one shown, unless the user picked one of its folders or typed a path. Modal for its caller; one dialog
// at a time. It makes no folders (the request's canCreateFolders is not offered).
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
