/*
 * Sets up and drives a recording session for tests on the private display: SetUp makes a grey
 * backdrop window, settings and library stores in the scratch folder, manual-mark shortcuts and a
 * session over one synthetic camera. start, startRecording, stopRecording and recordBriefly build
 * on one another. Every wait goes through waitFor, which turns the Qt event loop on the test's
 * thread until a condition holds or a deadline passes.
 */
#include "capture/support/SessionFixture.h"

#include "base/concurrency/HostClock.h"
#include "base/files/AtomicWrite.h"
#include "support/CoreApplication.h"

#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

namespace tavix::testing {

void SessionFixture::SetUp() {
    coreApplication();
    PrivateDisplayTest::SetUp();
    // Without the display and its helper the steps below would have nothing to work on.
    if (HasFatalFailure()) return;
    X11HelperClient::NewWindow backdrop =
        X11HelperClient::NewWindow::of({0, 0, double(widthPx_), double(heightPx_)}, "Backdrop", "helper");
    backdrop.backgroundPixel = 0x808080;
    backdrop_ = helper_->createWindow(backdrop);
    // The backdrop is on the server before any session captures the display.
    helper_->sync();
    store_ = std::make_unique<settings::SettingsStore>(QString::fromStdString((folder_ / "settings.ini").string()));
    library_ = std::make_unique<RecordingLibrary>(
        std::make_unique<settings::SettingsStore>(QString::fromStdString((folder_ / "library.ini").string())));
    library_->setRoot(libraryRoot());
    shortcuts_ = std::make_unique<ShortcutSettings>(*store_);
    shortcuts_->setManualMarksEnabled(true);
    camera::SyntheticCameraSettings camera;
    camera.width = 320;
    camera.height = 180;
    camera.darkFrames = 10;
    makeSession({{kCamera, camera, false}});
}

void SessionFixture::TearDown() {
    if (session_ && session_->state().kind() == RecordingSession::State::Case::recording) {
        session_->stop();
        // The result is ignored: after the 60-second deadline the session is dropped whatever its
        // state.
        waitFor([&] { return session_->state().kind() != RecordingSession::State::Case::finishing; });
    }
    session_.reset();
}

void SessionFixture::makeSession(std::vector<camera::SyntheticCameraCatalog::Camera> cameras,
                                 double movieFragmentInterval) {
    // The old session is gone before a new one is built on the same library and display.
    session_.reset();
    RecordingSession::Environment environment;
    environment.xDisplay = server_->display();
    environment.library = library_.get();
    environment.cameras = std::make_shared<camera::SyntheticCameraCatalog>(std::move(cameras));
    environment.movieFragmentInterval = movieFragmentInterval;
    session_ = std::make_unique<RecordingSession>(std::move(environment));
}

void SessionFixture::start(const StartOptions& options) {
    session_->start(std::nullopt, options.keyboard, options.marks ? shortcuts_.get() : nullptr, options.microphone,
                    options.systemAudio, options.cameraMode, options.scope.value_or(CaptureScope::display(displayID())),
                    options.camera, std::nullopt);
}

void SessionFixture::startRecording(const StartOptions& options) {
    start(options);
    // Waiting for failed too ends the wait at once on a failed start, and the next assertion
    // prints why.
    ASSERT_TRUE(waitFor([&] {
        const auto kind = session_->state().kind();
        return kind == RecordingSession::State::Case::recording || kind == RecordingSession::State::Case::failed;
    }));
    ASSERT_EQ(session_->state(), RecordingSession::State::recording()) << session_->state().debugText();
}

std::filesystem::path SessionFixture::stopRecording() {
    session_->stop();
    EXPECT_TRUE(waitFor([&] {
        const auto kind = session_->state().kind();
        return kind == RecordingSession::State::Case::finished || kind == RecordingSession::State::Case::failed;
    }));
    EXPECT_EQ(session_->state().kind(), RecordingSession::State::Case::finished) << session_->state().debugText();
    return session_->state().package();
}

std::filesystem::path SessionFixture::recordBriefly(const StartOptions& options) {
    startRecording(options);
    // startRecording's assertions only return from it, so this keeps a session that never recorded
    // from being stopped; the path is then empty.
    if (::testing::Test::HasFatalFailure()) return {};
    spin(1.0);
    return stopRecording();
}

bool SessionFixture::waitFor(const std::function<bool()>& condition, double seconds) {
    const double deadline = hostNow() + seconds;
    // Its 10 ms ticks wake WaitForMoreEvents, so the condition and deadline are checked even when
    // nothing else happens.
    QTimer wake;  // each turn ends within its interval
    wake.start(10);
    while (!condition()) {
        if (hostNow() > deadline) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

bool SessionFixture::waitForState(RecordingSession::State::Case kind) {
    return waitFor([&] { return session_->state().kind() == kind; });
}

void SessionFixture::spin(double seconds) {
    const double until = hostNow() + seconds;
    // The deadline lies a second past the span, so the condition ends the wait: spin(1.0) from t
    // waits until t+1, with a deadline at t+2.
    waitFor([&] { return hostNow() >= until; }, seconds + 1);
}

nlohmann::json metaJsonOf(const std::filesystem::path& package) {
    const auto text = files::readWholeFile(package / "meta.json");
    if (!text) return nullptr;
    // An unreadable file gives null; with exceptions off, malformed text gives a discarded value
    // instead of throwing.
    return nlohmann::json::parse(*text, nullptr, false);
}

}  // namespace tavix::testing
