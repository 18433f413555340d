// Runs one file dialog of the interface (qml/dialogs/FileDialogView.qml, see FileDialogModel.h) over a window,
// modally for its caller: the call returns when the user has answered, like the desktop's own modal panels.
// Only one such dialog is open at a time: a call made while one is open answers nothing at once.
// Thread: main thread. Runs a local event loop while the dialog is open, so the caller's view keeps drawing
// and anything may happen meanwhile (the caller must not rely on its own state being unchanged).
#pragma once

#include "editor/dialogs/FileDialogModel.h"

#include <QString>
#include <filesystem>
#include <optional>

class QQmlEngine;
class QWindow;

namespace tavix {

struct FileDialogRequest {
    FileDialogModel::Kind kind = FileDialogModel::Save;
    QString title;
    QString acceptLabel;               // "保存", "选择"
    std::filesystem::path folder;      // shown first (its nearest existing ancestor, else the home folder)
    QString name;                      // a save dialog's proposed file name
    FileDialogModel::Refusal refusal;  // a save dialog's check of the file before it answers; none: any
    FileDialogModel::ReplaceNote replaceNote;  // a save dialog's note in its replace question; none: nothing
};

// The answer of the dialog the user confirmed; nothing when the user cancelled it, the window was hidden or
// went away meanwhile, another dialog was open, or the dialog could not be made (logged). `engine` makes the
// dialog: the engine of the views in `window`, which must be a visible Qt Quick window.
std::optional<std::filesystem::path> runFileDialog(QQmlEngine& engine, QWindow* window,
                                                   const FileDialogRequest& request);

}  // namespace tavix
