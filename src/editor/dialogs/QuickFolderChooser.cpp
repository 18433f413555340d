/*
 * Adapts the FolderChooser interface to runFileDialog: each request becomes a Folder-kind dialog
 * titled with its message, confirmed with its prompt, and starting in its startIn folder.
 */
#include "editor/dialogs/QuickFolderChooser.h"

#include "editor/dialogs/ModalFileDialog.h"

#include <QQmlEngine>
#include <QWindow>

namespace tavix {

QuickFolderChooser::QuickFolderChooser(QQmlEngine& engine, QWindow& window) : engine_(&engine), window_(&window) {}

std::optional<std::filesystem::path> QuickFolderChooser::chooseFolder(const FolderRequest& request) {
    // Both pointers are guarded, so if the engine or the window has been destroyed the call
    // answers nothing without opening a dialog.
    if (!engine_ || !window_) return std::nullopt;
    // A folder dialog gets no proposed name, refusal or replace note.
    return runFileDialog(*engine_, window_,
                         {
                             FileDialogModel::Folder,
                             QString::fromStdString(request.message),
                             QString::fromStdString(request.prompt),
                             request.startIn,
                             {},
                             {},
                             {},
                         });
}

}  // namespace tavix
