/*
 * Builds the recording page's logic from the shared objects. The camera-mode setting is built from
 * the store before the flow, because the flow keeps a reference to it and members are built in
 * declaration order. The banner property is re-read whenever the permission manager reports a
 * screen-recording change.
 */
#include "app/recorder/RecorderView.h"

#include "capture/PermissionManager.h"

namespace tavix::app {

RecorderView::RecorderView(AppObjects objects, settings::SettingsStore& store, RecordingPanel& panel,
                           QStringList arguments, QObject* parent)
    : QObject(parent),
      objects_(objects),
      cameraMode_(store),
      flow_(objects, cameraMode_, panel, std::move(arguments)),
      bar_(objects) {
    connect(objects_.permissions, &PermissionManager::screenRecordingChanged, this,
            &RecorderView::showsPermissionBannerChanged);
}

bool RecorderView::showsPermissionBanner() const {
    // Any status other than granted shows the banner, including statuses that are not a refusal.
    return objects_.permissions->screenRecording() != PermissionManager::Status::granted;
}

void RecorderView::requestScreenCapture() {
    // The request probes again; the refresh re-reads every status, as after a prompt.
    objects_.permissions->request(PermissionManager::Kind::screenRecording);
    // The refresh comes after the request so the banner reads the status the request has just
    // probed.
    objects_.permissions->refresh();
}

void RecorderView::relaunch() { objects_.permissions->relaunch(); }

}  // namespace tavix::app
