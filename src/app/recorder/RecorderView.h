// The logic behind the recording page (qml/app/recorder/RecordPage.qml): the start/stop flow, the bottom
// bar, the screen-recording banner and the stored camera mode the sections set. The application makes one
// and hands it to every recording page it builds, so a recording started from a page goes on, and its stop
// still hides the panel, whatever happens to the page.
//
// The banner shows while the screen cannot be recorded (on this desktop: a Wayland session without X, or a
// display without MIT-SHM, RandR or a monitor). Its request probes the access again and re-reads every
// status; its restart starts a new instance and ends this one.
//
// Thread: main thread. Owns the flow, the bar model and the camera-mode setting; holds the shared objects,
// the settings store and the panel without owning them (they outlive it).
#pragma once

#include "app/recorder/CameraModeSetting.h"
#include "app/recorder/RecordingFlow.h"
#include "app/recorder/StartBarModel.h"
#include "app/shell/AppObjects.h"
#include "base/settings/SettingsStore.h"

#include <QObject>
#include <QStringList>

namespace tavix::app {

class RecordingPanel;

class RecorderView : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* bar READ bar CONSTANT)
    Q_PROPERTY(QObject* cameraMode READ cameraModeObject CONSTANT)
    Q_PROPERTY(bool showsPermissionBanner READ showsPermissionBanner NOTIFY showsPermissionBannerChanged)

public:
    RecorderView(AppObjects objects, settings::SettingsStore& store, RecordingPanel& panel, QStringList arguments,
                 QObject* parent = nullptr);

    RecordingFlow& flow() { return flow_; }
    StartBarModel* bar() { return &bar_; }
    CameraModeSetting& cameraMode() { return cameraMode_; }
    QObject* cameraModeObject() { return &cameraMode_; }
    bool showsPermissionBanner() const;

    // Each time a recording page comes on screen.
    Q_INVOKABLE void pageAppeared() { flow_.pageAppeared(); }
    // The start/stop button.
    Q_INVOKABLE void startRecording() { flow_.startRecording(); }
    // The banner's "去授权".
    Q_INVOKABLE void requestScreenCapture();
    // The banner's "已授权，重启" (the permission manager's relaunch).
    Q_INVOKABLE void relaunch();

signals:
    void showsPermissionBannerChanged();

private:
    AppObjects objects_;
    CameraModeSetting cameraMode_;
    RecordingFlow flow_;
    StartBarModel bar_;
};

}  // namespace tavix::app
