#include "platform/desktop/QuickFolderChooser.h"

#include "platform/desktop/FolderPickWatch.h"
#include "platform/desktop/ModalQuickDialog.h"
#include "base/log/Log.h"

#include <QFile>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QUrl>
#include <QWindow>
#include <memory>

namespace tavix {
namespace {

// ReadOnly keeps the user from making or renaming folders in the dialog. With Qt's own dialog drawn in the
// window, `answer` is the folder shown until the user picks one of its entries (FolderPickWatch sets
// `picked`); the desktop's own dialog answers what the user chose.
constexpr char kFolderDialog[] = R"(
import QtQuick.Dialogs
FolderDialog {
    property bool readOnly: false
    property bool inWindow: false
    property bool picked: false
    readonly property url answer: inWindow && !picked ? currentFolder : selectedFolder
    options: readOnly ? FolderDialog.ReadOnly : 0
    onCurrentFolderChanged: picked = false
}
)";

}  // namespace

QuickFolderChooser::QuickFolderChooser(QQmlEngine& engine, QWindow& window) : engine_(&engine), window_(&window) {}

std::optional<std::filesystem::path> QuickFolderChooser::chooseFolder(const FolderRequest& request) {
    if (!engine_ || !window_) return std::nullopt;
    QuickDialogRequest dialog;
    dialog.qml = kFolderDialog;
    dialog.properties = {
        {QStringLiteral("title"), QString::fromStdString(request.message)},
        {QStringLiteral("acceptLabel"), QString::fromStdString(request.prompt)},
        {QStringLiteral("rejectLabel"), QStringLiteral("取消")},
        {QStringLiteral("currentFolder"),
         QUrl::fromLocalFile(QFile::decodeName(QByteArray::fromStdString(request.startIn)))},
        {QStringLiteral("readOnly"), !request.canCreateFolders},
    };
    dialog.resultProperty = QStringLiteral("answer");
    std::unique_ptr<FolderPickWatch> watch;
    dialog.opened = [&watch, window = qobject_cast<QQuickWindow*>(window_.data())](QObject& opened) {
        if (window) watch = std::make_unique<FolderPickWatch>(*window, opened);
        opened.setProperty("inWindow", watch && watch->drawnInWindow());
    };
    const std::optional<QVariant> answer = runModalQuickDialog(*engine_, window_, dialog);
    if (!answer) return std::nullopt;
    const QUrl folder = answer->toUrl();
    if (!folder.isLocalFile()) {
        TAVIX_LOG("desktop", error, "the chosen folder is not on this machine: %s",
                  folder.toDisplayString().toUtf8().constData());
        return std::nullopt;
    }
    return std::filesystem::path(QFile::encodeName(folder.toLocalFile()).toStdString());
}

}  // namespace tavix
