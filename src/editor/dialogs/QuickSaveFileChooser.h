// The save dialog of the interface (ModalFileDialog.h): titled with the request's title, starting in the
// Videos folder (the home folder where there is none) with the proposed file name filled in, confirmed with
// "保存", which asks before an existing file is replaced (adding the request's note on that file); a file the
// request's refusal refuses keeps the dialog open with the reason. Modal for its caller; one dialog at a time.
//
// Thread: main thread. Keeps guarded pointers to the engine and the window it opens over; until they are
// set (the export controller that asks is made before any window), or once the window is hidden or gone, it
// answers nothing.
#pragma once

#include "render/SaveFileChooser.h"

#include <QPointer>

class QQmlEngine;
class QWindow;

namespace tavix {

class QuickSaveFileChooser : public SaveFileChooser {
public:
    QuickSaveFileChooser() = default;
    // The dialogs are made in `engine` and opened over `window` (a window showing views of that engine).
    QuickSaveFileChooser(QQmlEngine& engine, QWindow& window) { setHost(engine, window); }
    void setHost(QQmlEngine& engine, QWindow& window);

    std::optional<std::filesystem::path> chooseSaveFile(const SaveFileRequest& request) override;

private:
    QPointer<QQmlEngine> engine_;
    QPointer<QWindow> window_;
};

}  // namespace tavix
