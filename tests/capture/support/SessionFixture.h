// Test fixture for the recording session: a private X display of 320 x 180 unless a test asks for another size
// (tests switch its monitor off and hold its keys), a library in a scratch folder, synthetic cameras and a session on
// them. The test's thread is the main thread: the waits turn the Qt event loop.
#pragma once

#include "capture/RecordingSession.h"
#include "base/settings/SettingsStore.h"
#include "model/library/RecordingLibrary.h"
#include "model/shortcuts/ShortcutSettings.h"
#include "platform/camera/SyntheticCameraSource.h"
#include "support/PrivateDisplayTest.h"
#include "support/ScratchFolder.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tavix::testing {

// What a test asks a start for; the defaults record the whole display with nothing else.
struct SessionStartOptions {
    bool keyboard = false;
    bool marks = false;  // manual marks with the default shortcuts (Alt+1, Alt+2)
    bool microphone = false;
    bool systemAudio = false;
    CameraMode cameraMode = CameraMode::zoom;
    std::optional<CaptureScope> scope;  // the whole display when none
    bool camera = false;
};

class SessionFixture : public PrivateDisplayTest {
protected:
    using StartOptions = SessionStartOptions;

    static inline const camera::CameraDevice kCamera{"synthetic:0", "合成摄像头", "virtual"};

    explicit SessionFixture(int widthPx = 320, int heightPx = 180) : PrivateDisplayTest(widthPx, heightPx) {}
    void SetUp() override;
    void TearDown() override;

    // Makes the session (SetUp makes one with one synthetic camera of 10 dark frames).
    void makeSession(std::vector<camera::SyntheticCameraCatalog::Camera> cameras,
                     double movieFragmentInterval = ScreenCaptureEngine::Setup::kMovieFragmentInterval);

    void start(const StartOptions& options);
    // Starts and waits for recording, then for the first frame to reach the events (a short while).
    void startRecording(const StartOptions& options = {});
    // Stops and waits for finished; the package.
    std::filesystem::path stopRecording();
    // A whole recording of about a second; its package.
    std::filesystem::path recordBriefly(const StartOptions& options = {});

    // Turns the event loop until the condition holds; false after a generous deadline.
    bool waitFor(const std::function<bool()>& condition, double seconds = 60);
    bool waitForState(RecordingSession::State::Case kind);
    // Turns the event loop for a while.
    void spin(double seconds);

    std::filesystem::path libraryRoot() const { return folder_ / "Library"; }
    uint32_t displayID() { return helper_->firstOutput(); }

    ScratchFolder folder_;
    std::unique_ptr<settings::SettingsStore> store_;
    std::unique_ptr<RecordingLibrary> library_;
    std::unique_ptr<ShortcutSettings> shortcuts_;
    std::unique_ptr<RecordingSession> session_;
    xcb_window_t backdrop_ = 0;
};

// The package's meta.json, parsed.
nlohmann::json metaJsonOf(const std::filesystem::path& package);

}  // namespace tavix::testing
