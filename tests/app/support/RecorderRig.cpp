/*
 * Assembles a recording page rig over a real RecordingSession on an X display. Settings and
 * library use separate ini files in the scratch folder, and the library is rooted at
 * scratch/Library. Permission probes read shared flags that the test can flip. makeRecorder wires
 * the shared objects into a new RecorderView. The destructor stops a running recording and pumps
 * events until it is no longer finishing, then drops the recorder.
 */
#include "app/support/RecorderRig.h"

#include "platform/camera/SyntheticCameraSource.h"
#include "support/EventLoopWaits.h"

#include <fstream>

namespace tavix::testing {

namespace fs = std::filesystem;

RecorderRig::RecorderRig(const std::string& xDisplay) {
    // s.ini holds the store used by shortcuts and toggles; the library keeps its own store in
    // l.ini.
    store = std::make_unique<settings::SettingsStore>(QString::fromStdString((scratch.path() / "s.ini").string()));
    library = std::make_unique<RecordingLibrary>(
        std::make_unique<settings::SettingsStore>(QString::fromStdString((scratch.path() / "l.ini").string())));
    // Roots the library at scratch/Library before the session sees it; packages() lists that
    // folder.
    mendLibrary();
    desktop = std::make_shared<SessionDesktop>(xDisplay);
    RecordingSession::Environment environment;
    environment.xDisplay = xDisplay;
    environment.library = library.get();
    // An empty synthetic catalog: the session finds no cameras.
    environment.cameras =
        std::make_shared<camera::SyntheticCameraCatalog>(std::vector<camera::SyntheticCameraCatalog::Camera>{});
    session = std::make_unique<RecordingSession>(std::move(environment));
    remakePermissions();
    shortcuts = std::make_unique<ShortcutSettings>(*store);
    // Aliasing shared_ptr: it points at desktop->windows() but shares ownership of desktop, so the
    // window system stays valid while the selection holds it.
    scopeSel = std::make_unique<app::ScopeSelection>(std::shared_ptr<const WindowSystem>(desktop, &desktop->windows()));
    toggles = std::make_unique<app::CaptureToggles>(*store);
    // Every side stream is switched off through the toggles, which write into s.ini.
    toggles->setKeyboard(false);
    toggles->setMicrophone(false);
    toggles->setSystemAudio(false);
    toggles->setCamera(false);
}

RecorderRig::~RecorderRig() {
    using Case = RecordingSessionState::Case;
    // A recording still running is stopped first, then events are pumped, up to 30000 ms, until it
    // leaves finishing; only then is the recorder dropped.
    if (state() == Case::recording) session->stop();
    processEventsUntil([&] { return state() != Case::finishing; }, 30000);
    recorder.reset();
}

void RecorderRig::remakePermissions() {
    PermissionManager::Probes probes;
    // The comma operator counts each probe, then returns the flag. Copies of the shared pointers
    // let the test change *screenAccess later without remaking the probes.
    probes.screenRecording = [screen = screenAccess, count = screenProbes] { return ++*count, *screen; };
    probes.accessibility = [] { return true; };
    probes.camera = [camera = cameraAccess] { return *camera; };
    probes.sound = [] { return audio::SoundAccess{.serverReachable = true, .microphone = false, .systemAudio = true}; };
    // Reports one shareable display while screen access is granted, none otherwise.
    probes.shareableDisplays = [screen = screenAccess] { return std::optional<size_t>(*screen ? 1 : 0); };
    permissions = std::make_unique<PermissionManager>(std::move(probes));
    // Relaunch requests are only counted, in relaunches.
    permissions->setRelauncher([this] { ++relaunches; });
}

app::RecorderView& RecorderRig::makeRecorder(app::RecordingPanel& panel, QStringList arguments) {
    // The old recorder goes before the new one is built, so only one RecorderView exists at a
    // time.
    recorder.reset();
    app::AppObjects objects;
    objects.permissions = permissions.get();
    objects.session = session.get();
    objects.shortcuts = shortcuts.get();
    objects.scopeSel = scopeSel.get();
    objects.toggles = toggles.get();
    objects.library = library.get();
    recorder = std::make_unique<app::RecorderView>(objects, *store, panel, std::move(arguments));
    return *recorder;
}

void RecorderRig::breakLibrary() {
    std::ofstream(scratch.path() / "file") << "not a folder";
    // A plain file named file stands where a folder would be needed, so no folder below it can be
    // created.
    library->setRoot(scratch.path() / "file" / "deeper" / "and deeper still" / "Library");
}

void RecorderRig::mendLibrary() { library->setRoot(scratch.path() / "Library"); }

std::vector<fs::path> RecorderRig::packages() const {
    std::vector<fs::path> found;
    std::error_code error;
    // With the error_code, a missing Library folder yields an empty list instead of throwing.
    for (const auto& entry : fs::directory_iterator(scratch.path() / "Library", error))
        if (entry.path().extension() == ".recording") found.push_back(entry.path());
    return found;
}

}  // namespace tavix::testing
