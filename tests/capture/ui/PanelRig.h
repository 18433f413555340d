// What the recording-panel tests share: a recording session on the test program's display with a library
// in a scratch folder, manual marks on, and one synthetic camera; the pixels of a window; window properties.
// Thread: main thread.
#pragma once

#include "base/settings/SettingsStore.h"
#include "capture/RecordingSession.h"
#include "model/library/RecordingLibrary.h"
#include "model/shortcuts/ShortcutSettings.h"
#include "platform/camera/SyntheticCameraSource.h"
#include "support/ScratchFolder.h"

#include <QColor>
#include <memory>
#include <string>
#include <vector>

namespace tavix::testing {

struct PanelRig {
    static inline const camera::CameraDevice kCamera{"synthetic:0", "合成摄像头", "virtual"};

    PanelRig();
    ~PanelRig();

    ScratchFolder folder;
    std::unique_ptr<settings::SettingsStore> store;
    std::unique_ptr<RecordingLibrary> library;
    std::unique_ptr<ShortcutSettings> shortcuts;
    std::unique_ptr<RecordingSession> session;
};

// Whether a colour is within `tolerance` of another in every channel.
bool nearColour(QColor colour, QColor expected, int tolerance = 12);

// The atom names of a 32-bit ATOM property of a window on $DISPLAY.
std::vector<std::string> atomNames(uint32_t window, const std::string& property);

}  // namespace tavix::testing
