// What the recording page's sections ask of the permissions: the status of a kind, whether the sound
// server answers, a request for access (which looks again) and the settings for a refused one, with a
// signal when any of these changes. The application's PermissionManager answers through
// ManagerPermissionAccess; tests stand in a scripted subclass, since no access prompt (and so no "not
// determined" status) exists on a test machine.
// Thread: main thread.
#pragma once

#include "capture/PermissionManager.h"

#include <QObject>
#include <QPointer>
#include <functional>

namespace tavix::app {

class PermissionAccess : public QObject {
    Q_OBJECT

public:
    using Status = PermissionManager::Status;
    using Kind = PermissionManager::Kind;

    using QObject::QObject;

    virtual Status status(Kind kind) const = 0;
    // False while the sound server cannot be reached (the microphone and system audio are unavailable then).
    virtual bool soundServerReachable() const = 0;
    // Asks for access of `kind`; `done` runs later on the main thread, once the statuses are fresh.
    virtual void request(Kind kind, std::function<void()> done) = 0;
    virtual void openSettings(Kind kind) = 0;

    // The access `permissions` gives: itself when it is a PermissionAccess, an adapter made as a child of
    // `owner` when it is a PermissionManager, else null.
    static PermissionAccess* of(QObject* permissions, QObject* owner);

signals:
    void statusesChanged();
};

// The application's PermissionManager as a PermissionAccess. Holds it weakly: once it is gone every
// status reads notDetermined, the sound server counts as reachable and requests do nothing but call back.
class ManagerPermissionAccess final : public PermissionAccess {
    Q_OBJECT

public:
    explicit ManagerPermissionAccess(PermissionManager& manager, QObject* parent = nullptr);

    Status status(Kind kind) const override;
    bool soundServerReachable() const override;
    void request(Kind kind, std::function<void()> done) override;
    void openSettings(Kind kind) override;

private:
    QPointer<PermissionManager> manager_;
};

}  // namespace tavix::app
