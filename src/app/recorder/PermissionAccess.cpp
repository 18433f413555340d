/*
 * Adapts the application's PermissionManager to the PermissionAccess interface the page's section
 * models use. Its change signals are funnelled into statusesChanged. Each request is deferred to
 * the event loop and then calls back.
 */
#include "app/recorder/PermissionAccess.h"

#include <QTimer>

namespace tavix::app {

PermissionAccess* PermissionAccess::of(QObject* permissions, QObject* owner) {
    // Checked first, so an object that already is a PermissionAccess, such as a test's, is used as
    // it is.
    if (auto* access = qobject_cast<PermissionAccess*>(permissions)) return access;
    if (auto* manager = qobject_cast<PermissionManager*>(permissions))
        return new ManagerPermissionAccess(*manager, owner);
    return nullptr;
}

ManagerPermissionAccess::ManagerPermissionAccess(PermissionManager& manager, QObject* parent)
    : PermissionAccess(parent), manager_(&manager) {
    // Every change signal of the manager, screen recording and accessibility included, becomes the
    // one statusesChanged.
    for (auto changed : {&PermissionManager::screenRecordingChanged, &PermissionManager::accessibilityChanged,
                         &PermissionManager::microphoneChanged, &PermissionManager::cameraChanged,
                         &PermissionManager::systemAudioChanged, &PermissionManager::soundServerReachableChanged})
        connect(&manager, changed, this, &PermissionAccess::statusesChanged);
}

PermissionAccess::Status ManagerPermissionAccess::status(Kind kind) const {
    // Once the manager is destroyed, every kind reads not determined.
    return manager_ ? manager_->status(kind) : Status::notDetermined;
}

bool ManagerPermissionAccess::soundServerReachable() const {
    // Without a manager the sound server counts as reachable, so nothing reads unavailable for
    // that reason alone.
    return manager_ ? manager_->soundServerReachable() : true;
}

void ManagerPermissionAccess::request(Kind kind, std::function<void()> done) {
    // The manager's request probes again before it returns; it runs after the tap that asked, not inside it.
    QTimer::singleShot(0, this, [this, kind, done = std::move(done)] {
        if (manager_) manager_->request(kind);
        // The callback runs even when the manager is gone; it does not run if this adapter is
        // destroyed first, since the adapter is the timer's context.
        if (done) done();
    });
}

void ManagerPermissionAccess::openSettings(Kind kind) {
    if (manager_) manager_->openSettings(kind);
}

}  // namespace tavix::app
