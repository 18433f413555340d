#include "editor/QuickSaveFileChooser.h"

#include "base/log/Log.h"
#include "platform/desktop/ModalQuickDialog.h"

#include <QDir>
#include <QFile>
#include <QQmlEngine>
#include <QStandardPaths>
#include <QUrl>
#include <QWindow>

namespace tavix {
namespace {

constexpr char kSaveDialog[] = R"(
import QtQuick.Dialogs
FileDialog { fileMode: FileDialog.SaveFile }
)";

// The Videos folder, or the home folder where there is none.
QString startFolder() {
    const QString videos = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    return !videos.isEmpty() && QDir(videos).exists() ? videos : QDir::homePath();
}

}  // namespace

void QuickSaveFileChooser::setHost(QQmlEngine& engine, QWindow& window) {
    engine_ = &engine;
    window_ = &window;
}

std::optional<std::filesystem::path> QuickSaveFileChooser::chooseSaveFile(const SaveFileRequest& request) {
    if (!engine_ || !window_) {
        TAVIX_LOG("interface", error, "the save dialog has no window to open over yet");
        return std::nullopt;
    }
    const QString folder = startFolder();
    QuickDialogRequest dialog;
    dialog.qml = kSaveDialog;
    dialog.properties = {
        {QStringLiteral("title"), QString::fromStdString(request.title)},
        // Qt's own dialog would say "Open" on its save button (Qt 6.4) and speak English.
        {QStringLiteral("acceptLabel"), QStringLiteral("保存")},
        {QStringLiteral("rejectLabel"), QStringLiteral("取消")},
        {QStringLiteral("currentFolder"), QUrl::fromLocalFile(folder)},
        {QStringLiteral("selectedFile"),
         QUrl::fromLocalFile(QDir(folder).filePath(QString::fromStdString(request.proposedName)))},
    };
    dialog.resultProperty = QStringLiteral("selectedFile");
    const std::optional<QVariant> answer = runModalQuickDialog(*engine_, window_, dialog);
    if (!answer) return std::nullopt;

    const QUrl chosen = answer->toUrl();
    QString path = chosen.isLocalFile() ? chosen.toLocalFile() : QString();
    // Qt 6.4's own dialog answers a typed name as a bare absolute path, without the file scheme.
    if (path.isEmpty() && chosen.scheme().isEmpty() && QDir::isAbsolutePath(chosen.path(QUrl::FullyDecoded)))
        path = chosen.path(QUrl::FullyDecoded);
    if (path.isEmpty()) {
        TAVIX_LOG("interface", error, "the chosen file is not on this machine: %s",
                  chosen.toDisplayString().toUtf8().constData());
        return std::nullopt;
    }
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

}  // namespace tavix
