// What the recording page's tests share: the shared objects a RecorderView needs over a real recording
// session on an X display, a library and settings in a scratch folder, no cameras, permission probes the test
// sets (screen and camera access; input events granted, a sound server without a microphone) and capture
// toggles with every side stream off. The recording panel is the test's own.
// Thread: main thread; a Qt application object must exist.
#pragma once

#include "app/recorder/RecorderView.h"
#include "app/state/CaptureToggles.h"
#include "app/state/ScopeSelection.h"
#include "base/settings/SettingsStore.h"
#include "capture/PermissionManager.h"
#include "capture/RecordingSession.h"
#include "capture/SessionDesktop.h"
#include "model/library/RecordingLibrary.h"
#include "model/shortcuts/ShortcutSettings.h"
#include "support/ScratchFolder.h"

#include <QStringList>
#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tavix::testing {

struct RecorderRig {
    // `xDisplay`: the display recorded ($DISPLAY when empty).
    explicit RecorderRig(const std::string& xDisplay);
    ~RecorderRig();

    // A fresh recorder (the one before goes, with its timers).
    app::RecorderView& makeRecorder(app::RecordingPanel& panel, QStringList arguments = {"tavix"});
    // Makes the permission manager again, e.g. after the screen access changed before the page exists.
    void remakePermissions();
    // Points the library at a path below a plain file, where no package can be made.
    void breakLibrary();
    void mendLibrary();
    // The packages in the library's folder.
    std::vector<std::filesystem::path> packages() const;
    RecordingSessionState::Case state() const { return session->state().kind(); }

    ScratchFolder scratch;
    std::unique_ptr<settings::SettingsStore> store;
    std::unique_ptr<RecordingLibrary> library;
    std::shared_ptr<SessionDesktop> desktop;
    std::unique_ptr<RecordingSession> session;
    std::shared_ptr<bool> screenAccess = std::make_shared<bool>(true);
    std::shared_ptr<bool> cameraAccess = std::make_shared<bool>(false);
    // How often the screen access was probed (the probes run on threads of their own).
    std::shared_ptr<std::atomic<int>> screenProbes = std::make_shared<std::atomic<int>>(0);
    std::unique_ptr<PermissionManager> permissions;
    std::unique_ptr<ShortcutSettings> shortcuts;
    std::unique_ptr<app::ScopeSelection> scopeSel;
    std::unique_ptr<app::CaptureToggles> toggles;
    std::unique_ptr<app::RecorderView> recorder;
    int relaunches = 0;
};

}  // namespace tavix::testing
