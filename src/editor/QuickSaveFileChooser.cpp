#include "editor/QuickSaveFileChooser.h"

#include "base/log/Log.h"

#include <QDir>
#include <QEventLoop>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QStandardPaths>
#include <QUrl>
#include <QWindow>
#include <memory>

namespace tavix {
namespace {

// Qt's own dialog names its buttons in English and, in Qt 6.4, its save button "Open"; the interface speaks
// Chinese.
constexpr char kDialogQml[] =
    "import QtQuick.Dialogs\n"
    "FileDialog { fileMode: FileDialog.SaveFile; acceptLabel: \"保存\"; rejectLabel: \"取消\" }";
// The dialog's `result` once it was accepted (Dialog.Accepted).
constexpr int kAccepted = 1;

// The Videos folder, or the home folder where there is none.
QUrl startFolder() {
    const QString videos = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    return QUrl::fromLocalFile(!videos.isEmpty() && QDir(videos).exists() ? videos : QDir::homePath());
}

}  // namespace

void QuickSaveFileChooser::setHost(QQmlEngine& engine, QWindow& window) {
    engine_ = &engine;
    window_ = &window;
}

std::optional<std::filesystem::path> QuickSaveFileChooser::chooseSaveFile(const SaveFileRequest& request) {
    if (open_) {
        TAVIX_LOG("interface", notice, "a save dialog is already open; the second one is not shown");
        return std::nullopt;
    }
    if (!engine_ || !window_ || !window_->isVisible()) {
        TAVIX_LOG("interface", error, "the save dialog needs a visible window to open over");
        return std::nullopt;
    }
    QQmlComponent component(engine_.data());
    component.setData(kDialogQml, QUrl());
    const QUrl folder = startFolder();
    const QUrl proposed =
        QUrl::fromLocalFile(QDir(folder.toLocalFile()).filePath(QString::fromStdString(request.proposedName)));
    std::unique_ptr<QObject> dialog(
        component.createWithInitialProperties({{"title", QString::fromStdString(request.title)},
                                               {"currentFolder", folder},
                                               {"selectedFile", proposed},
                                               {"parentWindow", QVariant::fromValue(window_.data())},
                                               {"modality", int(Qt::WindowModal)}}));
    if (!dialog) {
        TAVIX_LOG("interface", error, "the save dialog cannot be made: %s",
                  component.errorString().toUtf8().constData());
        return std::nullopt;
    }

    open_ = true;
    QEventLoop loop;
    QObject::connect(dialog.get(), SIGNAL(accepted()), &loop, SLOT(quit()));
    QObject::connect(dialog.get(), SIGNAL(rejected()), &loop, SLOT(quit()));
    QObject::connect(window_.data(), &QObject::destroyed, &loop, &QEventLoop::quit);
    QObject::connect(window_.data(), &QWindow::visibleChanged, &loop, [&loop](bool visible) {
        if (!visible) loop.quit();
    });
    QMetaObject::invokeMethod(dialog.get(), "open");
    loop.exec();
    open_ = false;

    const bool accepted = dialog->property("result").toInt() == kAccepted && window_ && window_->isVisible();
    if (!accepted) {
        QMetaObject::invokeMethod(dialog.get(), "close");
        return std::nullopt;
    }
    const QUrl chosen = dialog->property("selectedFile").toUrl();
    if (chosen.isLocalFile()) return std::filesystem::path(chosen.toLocalFile().toStdString());
    // Qt 6.4's own dialog answers a typed name as a bare absolute path, without the file scheme.
    const QString path = chosen.path(QUrl::FullyDecoded);
    if (chosen.scheme().isEmpty() && QDir::isAbsolutePath(path)) return std::filesystem::path(path.toStdString());
    TAVIX_LOG("interface", error, "the save dialog answered a place that is not a local file");
    return std::nullopt;
}

}  // namespace tavix
