#include "editor/QuickSaveFileChooser.h"

#include "base/log/Log.h"
#include "platform/desktop/ModalQuickDialog.h"

#include <QDir>
#include <QFile>
#include <QJSValue>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QUrl>
#include <QWindow>
#include <utility>

namespace tavix {
namespace {

// `answer` pairs the chosen file with the folder the dialog shows when the user confirms.
constexpr char kSaveDialog[] = R"(
import QtQuick.Dialogs
FileDialog {
    fileMode: FileDialog.SaveFile
    readonly property var answer: [selectedFile, currentFolder]
}
)";

// A URL's local path: a file URL's, or the bare absolute path Qt 6.4's own dialog answers with.
QString localPath(const QUrl& url) {
    if (url.isLocalFile()) return url.toLocalFile();
    if (url.scheme().isEmpty() && QDir::isAbsolutePath(url.path(QUrl::FullyDecoded)))
        return url.path(QUrl::FullyDecoded);
    return {};
}

std::filesystem::path filePath(const QString& path) { return QFile::encodeName(path).toStdString(); }

// Qt's Chinese catalogues (Qt 6.4) leave the two row labels of Qt Quick's own save dialog in English: they get
// their Chinese names here. A label Qt has translated is left as it is.
void nameTheRowsInChinese(QWindow* window) {
    auto* quickWindow = qobject_cast<QQuickWindow*>(window);
    if (!quickWindow) return;
    const std::pair<QString, QString> kLabels[] = {{QStringLiteral("File name"), QStringLiteral("文件名")},
                                                   {QStringLiteral("Filter"), QStringLiteral("文件类型")}};
    QList<QQuickItem*> pending = quickWindow->contentItem()->childItems();
    while (!pending.isEmpty()) {
        QQuickItem* item = pending.takeFirst();
        if (item->inherits("QQuickLabel"))
            for (const auto& [english, chinese] : kLabels)
                if (item->property("text").toString() == english) item->setProperty("text", chinese);
        pending += item->childItems();
    }
}

// The Videos folder, or the home folder where there is none.
QString startFolder() {
    const QString videos = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    return !videos.isEmpty() && QDir(videos).exists() ? videos : QDir::homePath();
}

}  // namespace

std::optional<std::filesystem::path> chosenSavePath(const QUrl& answered, const QUrl& shownFolder,
                                                    const std::filesystem::path& home) {
    const QString path = localPath(answered);
    if (path.isEmpty()) return std::nullopt;
    const QString folder = localPath(shownFolder);
    QString typed;
    if (!folder.isEmpty()) {
        const QString prefix = folder.endsWith(u'/') ? folder : folder + u'/';
        if (path.startsWith(prefix)) typed = path.mid(prefix.size());
    }
    if (typed.isEmpty()) return filePath(path).lexically_normal();
    if (typed.startsWith(u'/')) return filePath(typed).lexically_normal();
    if (typed == u'~') return home.lexically_normal();
    if (typed.startsWith(QStringLiteral("~/"))) return (home / filePath(typed.mid(2))).lexically_normal();
    return (filePath(folder) / filePath(typed)).lexically_normal();
}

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
    dialog.resultProperty = QStringLiteral("answer");
    dialog.opened = [window = window_](QObject&) { nameTheRowsInChinese(window); };
    const std::optional<QVariant> answer = runModalQuickDialog(*engine_, window_, dialog);
    if (!answer) return std::nullopt;

    // A list made in QML reaches C++ as a script value.
    const QVariant list = answer->canConvert<QJSValue>() ? answer->value<QJSValue>().toVariant() : *answer;
    const QVariantList answered = list.toList();
    const QUrl chosen = answered.value(0).toUrl();
    const std::optional<std::filesystem::path> path =
        chosenSavePath(chosen, answered.value(1).toUrl(), filePath(QDir::homePath()));
    if (!path) {
        TAVIX_LOG("interface", error, "the chosen file is not on this machine: %s",
                  chosen.toDisplayString().toUtf8().constData());
        return std::nullopt;
    }
    return path;
}

}  // namespace tavix
