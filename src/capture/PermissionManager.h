// Whether the kinds of access that recording needs are there: the screen, the input events
// (accessibility), the camera, the microphone and the system audio. Linux asks no permission for them;
// each status is a probe of what recording would use:
//   screen recording  an X display with MIT-SHM, RandR 1.5 and a monitor (a Wayland session without X
//                     is denied)
//   accessibility     XInput 2.2 on that display
//   camera            denied only when a video node exists that we are refused and none opens as a camera
//   microphone        the sound server answers and has a source that is not a monitor
//   system audio      the sound server answers and its default sink has a monitor
// Nothing here refuses the microphone or the system audio: without them (no sound server, or none of
// those devices on it) they are `unavailable`, never denied, and come back as soon as a look finds them.
// Each probe answers within kProbeTimeout (a yes/no probe that does not counts as denied, a sound probe
// as an unreachable server), so a refresh never hangs on a display or sound server that stopped
// answering. The interface calls refresh when the application becomes active and the recording page
// comes on screen; the only polling is the look for a sound server that cannot be reached, every
// kSoundRetryInterval off the main thread, until it answers again.
//
// Thread: main thread (the probes run on threads of their own meanwhile). Notifies only on a change.
#pragma once

#include "platform/audio/SoundProbe.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace tavix {

class PermissionManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(Status screenRecording READ screenRecording NOTIFY screenRecordingChanged)
    Q_PROPERTY(Status accessibility READ accessibility NOTIFY accessibilityChanged)
    Q_PROPERTY(Status microphone READ microphone NOTIFY microphoneChanged)
    Q_PROPERTY(Status camera READ camera NOTIFY cameraChanged)
    Q_PROPERTY(Status systemAudio READ systemAudio NOTIFY systemAudioChanged)
    Q_PROPERTY(bool soundServerReachable READ soundServerReachable NOTIFY soundServerReachableChanged)

public:
    // unavailable: not refused, but nothing can record it now (the microphone and the system audio
    // without a sound server, or without such a device on it).
    enum class Status { granted, denied, notDetermined, unavailable };
    Q_ENUM(Status)
    enum class Kind { screenRecording, accessibility, microphone, camera, systemAudio };
    Q_ENUM(Kind)

    // The longest a probe may take before its access counts as denied (the sound server as unreachable).
    static constexpr double kProbeTimeout = 1.0;
    // How often a sound server that cannot be reached is looked for: its return shows on the recording
    // page within about this long, and a failed connect to a local socket costs next to nothing.
    static constexpr std::chrono::milliseconds kSoundRetryInterval{1500};

    // The questions behind the statuses (true: the access is there). Each runs on a thread of its
    // own and must own what it uses.
    struct Probes {
        std::function<bool()> screenRecording;
        std::function<bool()> accessibility;
        std::function<bool()> camera;
        // The microphone, the system audio and whether the sound server answered at all.
        std::function<audio::SoundAccess()> sound;
        // The displays a screen capture would offer; nothing when the question cannot be asked.
        std::function<std::optional<size_t>()> shareableDisplays;

        // The probes of this system (see above), on $DISPLAY and the user's sound server.
        static Probes system();
    };

    // All statuses start as notDetermined and are refreshed at once.
    explicit PermissionManager(QObject* parent = nullptr);
    explicit PermissionManager(Probes probes, QObject* parent = nullptr);

    Status screenRecording() const { return screenRecording_; }
    Status accessibility() const { return accessibility_; }
    Status microphone() const { return microphone_; }
    Status camera() const { return camera_; }
    Status systemAudio() const { return systemAudio_; }
    // False while the sound server cannot be reached (it is looked for every kSoundRetryInterval then).
    bool soundServerReachable() const { return soundServerReachable_; }

    // Probes again, in the order screen recording, accessibility, camera, sound (stored in that order,
    // the sound as microphone then system audio, once all have answered or timed out). Waits up to
    // kProbeTimeout.
    Q_INVOKABLE void refresh();
    Q_INVOKABLE Status status(Kind kind) const;

    // Looks at the sound server again off the main thread and stores the microphone and system audio
    // statuses on it later (unless a look begun after this one was stored first); `done` (optional)
    // runs after that.
    void refreshSound(std::function<void()> done = {});

    // A second opinion on screen recording, asked off the main thread: granted when the capture would
    // offer at least one display, denied when none or when the question fails. Stored on the main
    // thread later; `done` (optional) runs after that.
    Q_INVOKABLE void refreshScreenRecordingViaShareableContent() { refreshScreenRecordingViaShareableContent({}); }
    void refreshScreenRecordingViaShareableContent(std::function<void()> done);

    // There is no prompt to show here: a request probes again (every status, as refresh does).
    Q_INVOKABLE void request(Kind kind);

    // This desktop has no settings pane for these: no link, and opening one does nothing.
    static std::optional<std::string> settingsURL(Kind kind);
    Q_INVOKABLE void openSettings(Kind kind);

    // Starts a new instance of the application and ends this one shortly after. How is the application's
    // business (setRelauncher); with none set, nothing happens but a log line.
    Q_INVOKABLE void relaunch();
    void setRelauncher(std::function<void()> relauncher) { relauncher_ = std::move(relauncher); }

    static const char* caseName(Status status);

signals:
    void screenRecordingChanged();
    void accessibilityChanged();
    void microphoneChanged();
    void cameraChanged();
    void systemAudioChanged();
    void soundServerReachableChanged();

private:
    void store(Kind kind, Status value);
    // Stores what the sound look numbered `look` found (nothing: it did not answer in time), unless a
    // later look was stored already, and looks for the server again while it cannot be reached.
    void storeSound(std::uint64_t look, const std::optional<audio::SoundAccess>& answer);
    void retrySound();

    const Probes probes_;
    std::function<void()> relauncher_;
    Status screenRecording_ = Status::notDetermined;
    Status accessibility_ = Status::notDetermined;
    Status microphone_ = Status::notDetermined;
    Status camera_ = Status::notDetermined;
    Status systemAudio_ = Status::notDetermined;
    bool soundServerReachable_ = true;  // until the first look says otherwise
    std::uint64_t soundLooks_ = 0;      // sound looks begun
    std::uint64_t soundStored_ = 0;     // the latest look stored
    int soundLooksRunning_ = 0;         // looks off the main thread not yet stored
    QTimer soundRetry_;                 // runs while the sound server cannot be reached
};

}  // namespace tavix
