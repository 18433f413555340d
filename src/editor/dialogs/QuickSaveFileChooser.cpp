#include "editor/dialogs/QuickSaveFileChooser.h"

#include "base/log/Log.h"
#include "editor/dialogs/ModalFileDialog.h"

#include <QDir>
#include <QQmlEngine>
#include <QStandardPaths>
#include <QWindow>

namespace tavix {
namespace {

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
    FileDialogModel::Refusal refusal;
    if (request.refusal)
        refusal = [check = request.refusal](const std::filesystem::path& file) -> std::optional<QString> {
            if (auto refused = check(file)) return QString::fromStdString(*refused);
            return std::nullopt;
        };
    return runFileDialog(*engine_, window_,
                         {
                             FileDialogModel::Save,
                             QString::fromStdString(request.title),
                             QStringLiteral("保存"),
                             FileDialogModel::pathOf(startFolder()),
                             QString::fromStdString(request.proposedName),
                             std::move(refusal),
                         });
}

}  // namespace tavix
