// The save dialog of the interface: Qt Quick Dialogs' FileDialog in save mode, titled with the request's
// title, starting in the Videos folder with the proposed file name filled in, modal for its caller: the call
// runs a local event loop and returns when the user has answered. The desktop's own dialog is used where Qt
// has one (a GTK platform theme, which can also create folders); else Qt Quick's, drawn inside the window,
// which in Qt 6.4 cannot create folders. One dialog at a time: a call made while one is open answers nothing
// at once.
//
// Thread: main thread. The views keep drawing while the dialog is open, and anything may happen meanwhile
// (the caller must not rely on its own state being unchanged). Keeps guarded pointers to the engine and the
// window it opens over; until they are set, or once the window is hidden or gone, it answers nothing.
#pragma once

#include "render/SaveFileChooser.h"

#include <QPointer>
#include <filesystem>
#include <optional>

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

    // Whether a dialog is open now (a request waits in its event loop).
    bool isOpen() const { return open_; }

private:
    QPointer<QQmlEngine> engine_;
    QPointer<QWindow> window_;
    bool open_ = false;
};

}  // namespace tavix
