// The logic of the recording page's capture-toggles section ("同时录"), one per page: the three chips
// (microphone, system audio, camera), on exactly when the next recording records that source, what a tap
// on each does by its permission's status (CaptureChipRules), the camera note and the three hint lines.
// The section keeps no state: the wishes live in the shared CaptureToggles, the statuses in the
// permissions. Chips work also while a recording runs; a change counts from the next recording on.
//
// QML makes it inside the section and sets `toggles` and `permissions` (the application's
// PermissionManager, or a test's PermissionAccess).
// Thread: main thread. Holds the shared objects by guarded pointers; owns neither (only the adapter it
// makes over a PermissionManager).
#pragma once

#include "app/recorder/CaptureChipRules.h"
#include "app/recorder/PermissionAccess.h"
#include "app/state/CaptureToggles.h"

#include <QObject>
#include <QPointer>
#include <QString>

namespace tavix::app {

class CaptureTogglesSectionModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(tavix::app::CaptureToggles* toggles READ toggles WRITE setToggles NOTIFY changed)
    Q_PROPERTY(QObject* permissions READ permissions WRITE setPermissions NOTIFY changed)
    Q_PROPERTY(bool microphoneOn READ microphoneOn NOTIFY changed)
    Q_PROPERTY(bool systemAudioOn READ systemAudioOn NOTIFY changed)
    Q_PROPERTY(bool cameraOn READ cameraOn NOTIFY changed)
    // The chips' icons (qml/icons), their off forms struck through.
    Q_PROPERTY(QString microphoneIcon READ microphoneIcon NOTIFY changed)
    Q_PROPERTY(QString systemAudioIcon READ systemAudioIcon NOTIFY changed)
    Q_PROPERTY(QString cameraIcon READ cameraIcon NOTIFY changed)
    Q_PROPERTY(bool cameraNoteShown READ cameraNoteShown NOTIFY changed)
    Q_PROPERTY(QString notAskedHint READ notAskedHint NOTIFY changed)        // empty: no line
    Q_PROPERTY(QString deniedHint READ deniedHint NOTIFY changed)            // empty: no line
    Q_PROPERTY(QString unavailableHint READ unavailableHint NOTIFY changed)  // empty: no line

public:
    explicit CaptureTogglesSectionModel(QObject* parent = nullptr);

    CaptureToggles* toggles() const { return toggles_; }
    void setToggles(CaptureToggles* toggles);
    QObject* permissions() const { return permissionsObject_; }
    void setPermissions(QObject* permissions);

    bool microphoneOn() const { return on(CaptureChip::microphone); }
    bool systemAudioOn() const { return on(CaptureChip::systemAudio); }
    bool cameraOn() const { return on(CaptureChip::camera); }
    QString microphoneIcon() const { return icon(CaptureChip::microphone); }
    QString systemAudioIcon() const { return icon(CaptureChip::systemAudio); }
    QString cameraIcon() const { return icon(CaptureChip::camera); }
    bool cameraNoteShown() const;
    QString notAskedHint() const;
    QString deniedHint() const;
    QString unavailableHint() const;

    Q_INVOKABLE void tapMicrophone() { tap(CaptureChip::microphone); }
    Q_INVOKABLE void tapSystemAudio() { tap(CaptureChip::systemAudio); }
    Q_INVOKABLE void tapCamera() { tap(CaptureChip::camera); }

signals:
    void changed();

private:
    ChipWishes wishes() const;
    ChipPermissions statuses() const;
    bool on(CaptureChip chip) const;
    QString icon(CaptureChip chip) const;
    void tap(CaptureChip chip);
    // Asks for the chip's access; flips its wish when the access is granted afterwards.
    void requestThenToggle(CaptureChip chip);
    // Looks for the chip's source again; turns its wish on when it can be recorded afterwards.
    void recheckThenTurnOn(CaptureChip chip);
    void flip(CaptureChip chip);

    QPointer<CaptureToggles> toggles_;
    QPointer<QObject> permissionsObject_;
    QPointer<PermissionAccess> access_;
};

}  // namespace tavix::app
