// The save dialog of the interface: Qt Quick Dialogs' FileDialog in save mode, titled with the request's
// title, starting in the Videos folder with the proposed file name filled in, modal for its caller through
// runModalQuickDialog (platform/desktop/ModalQuickDialog.h: one dialog at a time; a call made while one is
// open answers nothing). The desktop's own dialog is used where Qt has one (a GTK platform theme, which can
// also create folders); else Qt Quick's, drawn inside the window, which in Qt 6.4 cannot create folders.
//
// The file answered is the one the user meant (chosenSavePath): Qt's own dialog joins whatever is typed in its
// name field to the folder it shows, a whole path included.
//
// Thread: main thread. Keeps guarded pointers to the engine and the window it opens over; until they are
// set (the export controller that asks is made before any window), or once the window is hidden or gone, it
// answers nothing.
#pragma once

#include "render/SaveFileChooser.h"

#include <QPointer>
#include <filesystem>
#include <optional>

class QQmlEngine;
class QUrl;
class QWindow;

namespace tavix {

// The file a save dialog's answer means. `answered` is the dialog's selected file (a file URL, or the bare
// path Qt 6.4's own dialog gives) and `shownFolder` the folder it showed. Qt's own dialog answers the shown
// folder joined with the typed text, so "/srv/clips/demo.mp4" typed comes back as
// "<shownFolder>//srv/clips/demo.mp4" and "~/demo.mp4" as "<shownFolder>/~/demo.mp4". A typed absolute path
// is that path; "~" or "~/…" lies in `home`; anything else lies in the shown folder; "." and ".." are
// resolved by name. An answer outside the shown folder (the desktop's own dialog) is taken as it is.
// Nothing when the answer is no local path.
std::optional<std::filesystem::path> chosenSavePath(const QUrl& answered, const QUrl& shownFolder,
                                                    const std::filesystem::path& home);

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
