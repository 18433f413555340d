// Whether the four kinds of access that recording needs are there: the screen, the input events
// (accessibility), the camera and the microphone. Linux asks no permission for them; each status is a
// probe of what recording would use:
//   screen recording  an X display with MIT-SHM, RandR 1.5 and a monitor (a Wayland session without X
//                     is denied)
//   accessibility     XInput 2.2 on that display
//   camera            denied only when a video node exists that we are refused and none opens as a camera
//   microphone        the sound server answers and has a source that is not a monitor
// Each probe answers within kProbeTimeout (one that does not counts as denied), so a refresh never
// hangs on a display or sound server that stopped answering. Nothing polls: the interface calls refresh
// when the application becomes active.
//
// Thread: main thread (the probes run on threads of their own meanwhile). Notifies only on a change.
#pragma once

#include <QObject>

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

public:
    enum class Status { granted, denied, notDetermined };
    Q_ENUM(Status)
    enum class Kind { screenRecording, accessibility, microphone, camera };
    Q_ENUM(Kind)

    // The longest a probe may take before its access counts as denied.
    static constexpr double kProbeTimeout = 1.0;

    // The questions behind the four statuses (true: the access is there). Each runs on a thread of its
    // own and must own what it uses.
    struct Probes {
        std::function<bool()> screenRecording;
        std::function<bool()> accessibility;
        std::function<bool()> camera;
        std::function<bool()> microphone;
        // The displays a screen capture would offer; nothing when the question cannot be asked.
        std::function<std::optional<size_t>()> shareableDisplays;

        // The probes of this system (see above), on $DISPLAY and the user's sound server.
        static Probes system();
    };

    // All four statuses start as notDetermined and are refreshed at once.
    explicit PermissionManager(QObject* parent = nullptr);
    explicit PermissionManager(Probes probes, QObject* parent = nullptr);

    Status screenRecording() const { return screenRecording_; }
    Status accessibility() const { return accessibility_; }
    Status microphone() const { return microphone_; }
    Status camera() const { return camera_; }

    // Probes again, in the order screen recording, accessibility, camera, microphone (each stored in
    // that order, once all have answered or timed out). Waits up to kProbeTimeout.
    Q_INVOKABLE void refresh();
    Q_INVOKABLE Status status(Kind kind) const;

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

private:
    void store(Kind kind, Status value);

    const Probes probes_;
    std::function<void()> relauncher_;
    Status screenRecording_ = Status::notDetermined;
    Status accessibility_ = Status::notDetermined;
    Status microphone_ = Status::notDetermined;
    Status camera_ = Status::notDetermined;
};

}  // namespace tavix
