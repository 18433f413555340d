// Runs one dialog of Qt Quick Dialogs (FolderDialog, FileDialog, ...) modally for its caller: the call
// returns when the user has answered, like the desktop's own modal panels. The desktop's native dialog is
// used where Qt has one (a GTK platform theme), else Qt Quick's own, drawn inside the parent window in the
// application's palette (QGuiApplication::palette, which the interface makes its own dark look).
// Only one such dialog is open at a time: a call made while one is open returns nothing at once.
// Thread: main thread. Runs a local event loop while the dialog is open, so the caller's view keeps
// drawing and anything may happen meanwhile (the caller must not rely on its own state being unchanged).
#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <optional>

class QQmlEngine;
class QWindow;

namespace tavix {

struct QuickDialogRequest {
    QByteArray qml;  // a component whose root object is the dialog, e.g. "import QtQuick.Dialogs\nFolderDialog {}"
    QVariantMap properties;  // set on the dialog before it opens (title, acceptLabel, currentFolder, ...)
    QString resultProperty;  // what an accepted dialog answers with, e.g. "selectedFolder"
    // Runs right after the dialog was opened, before the wait (may be empty); the dialog lives until the call
    // returns.
    std::function<void(QObject& dialog)> opened;
};

// The value of `resultProperty` once the user accepted the dialog; nothing when the user rejected it, the
// parent window was hidden or destroyed meanwhile, the component did not load (logged), or another modal
// dialog was open. `engine` makes the dialog (it must be the engine of the views in `parent`).
std::optional<QVariant> runModalQuickDialog(QQmlEngine& engine, QWindow* parent, const QuickDialogRequest& request);

}  // namespace tavix
