// The desktop's file viewer: asks the file manager on the session bus to show an item selected
// (org.freedesktop.FileManager1.ShowItems with the item's file URI, asynchronously); when no file manager
// answers that call, or it fails, opens a folder with the desktop's URL opener instead ("xdg-open", found
// on PATH, given the folder's path as its one argument, started without a shell and never stopped by Tavix).
// When the opener cannot start or ends with a failure (a desktop without a file manager: "no method
// available"), the unavailable handler of the call gets that folder.
// Thread: main thread, with a running Qt event loop for the bus reply and the opener's end (waited for on a
// thread of its own). A reply or an end that arrives after the viewer is gone still leads on: each call
// carries what it needs.
#pragma once

#include "platform/desktop/FileViewer.h"

#include <QString>

namespace tavix {

class DesktopFileViewer : public FileViewer {
public:
    static constexpr const char* kService = "org.freedesktop.FileManager1";
    static constexpr const char* kPath = "/org/freedesktop/FileManager1";
    static constexpr const char* kUrlOpener = "xdg-open";
    // Long enough for a file manager that the bus starts on demand to come up and answer.
    static constexpr int kReplyTimeoutMs = 15000;

    // busAddress: the bus to call on; empty means the session bus.
    explicit DesktopFileViewer(QString busAddress = {});

    void revealItem(const std::filesystem::path& item) override;
    void revealFolder(const std::filesystem::path& folder) override;

private:
    void show(const std::filesystem::path& item, const std::filesystem::path& fallbackFolder);

    QString busAddress_;
};

}  // namespace tavix
