/*
 * Adapts SaveFileChooser to runFileDialog as a Save-kind dialog titled by the request, confirmed
 * with "保存", and starting in the Videos folder with the proposed name filled in. The request's
 * refusal and replace-note callbacks return std::string, so they are wrapped to give the QString
 * the model takes. The engine and window may arrive later through setHost; until then each request
 * is logged and answers nothing.
 */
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
    // writableLocation is empty where the platform has no such location. An empty result, or a
    // folder that does not exist on disk, falls back to the home folder.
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
    // The model speaks Qt's text; the request the standard library's.
    const auto inQtText = [](const SaveFileRequest::Refusal& text) -> FileDialogModel::Refusal {
        // An empty callback stays empty, so the model sees no check at all, rather than a check
        // that always passes.
        if (!text) return {};
        // The lambda captures a copy of the callback, so the wrapper stays valid after the request
        // it came from is gone.
        return [text](const std::filesystem::path& file) -> std::optional<QString> {
            if (auto said = text(file)) return QString::fromStdString(*said);
            return std::nullopt;
        };
    };
    return runFileDialog(*engine_, window_,
                         {
                             FileDialogModel::Save,
                             QString::fromStdString(request.title),
                             QStringLiteral("保存"),
                             FileDialogModel::pathOf(startFolder()),
                             QString::fromStdString(request.proposedName),
                             inQtText(request.refusal),
                             inQtText(request.replaceNote),
                         });
}

}  // namespace tavix
