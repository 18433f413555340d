/*
 * Every property is recomputed on read: the wishes from CaptureToggles and the statuses through a
 * PermissionAccess go into the CaptureChipRules functions, and nothing is cached here. Any change
 * of either source re-emits the one changed signal, so QML rereads every property. A tap picks its
 * action from the current statuses. A request's callback runs later and re-reads the statuses
 * before it writes a wish.
 */
#include "app/recorder/CaptureTogglesSectionModel.h"

#include "base/log/Log.h"

namespace tavix::app {
namespace {
// An absent hint becomes an empty QString, which the properties treat as "no line".
QString qtText(const std::optional<std::string>& utf8) { return utf8 ? QString::fromStdString(*utf8) : QString(); }
}  // namespace

CaptureTogglesSectionModel::CaptureTogglesSectionModel(QObject* parent) : QObject(parent) {}

void CaptureTogglesSectionModel::setToggles(CaptureToggles* toggles) {
    // Setting the same toggles again keeps its connections and emits nothing.
    if (toggles_ == toggles) return;
    // Drops every connection from the old toggles to this model, so its later changes no longer
    // reach this section.
    if (toggles_) disconnect(toggles_, nullptr, this, nullptr);
    toggles_ = toggles;
    if (toggles) {
        for (auto signal :
             {&CaptureToggles::microphoneChanged, &CaptureToggles::systemAudioChanged, &CaptureToggles::cameraChanged})
            connect(toggles, signal, this, &CaptureTogglesSectionModel::changed);
    }
    // Emitted also when the toggles become null, since every chip then reads off.
    emit changed();
}

void CaptureTogglesSectionModel::setPermissions(QObject* permissions) {
    // Compared against the object QML gave, not the adapter, because a PermissionManager is
    // wrapped in a new adapter each time.
    if (permissionsObject_ == permissions) return;
    if (access_) {
        disconnect(access_, nullptr, this, nullptr);
        // Only an adapter made by PermissionAccess::of with this model as parent is deleted; a
        // PermissionAccess given directly is left to its owner.
        if (access_->parent() == this) delete access_;
    }
    permissionsObject_ = permissions;
    access_ = PermissionAccess::of(permissions, this);
    if (permissions && !access_)
        TAVIX_LOG("app", error, "the capture toggles were given permissions of an unknown kind (%s)",
                  permissions->metaObject()->className());
    if (access_) connect(access_, &PermissionAccess::statusesChanged, this, &CaptureTogglesSectionModel::changed);
    emit changed();
}

ChipWishes CaptureTogglesSectionModel::wishes() const {
    // Without toggles every wish is off, so every chip shows off and the camera note is hidden.
    if (!toggles_) return {.microphone = false, .systemAudio = false, .camera = false};
    return {.microphone = toggles_->microphone(), .systemAudio = toggles_->systemAudio(), .camera = toggles_->camera()};
}

ChipPermissions CaptureTogglesSectionModel::statuses() const {
    // Without access the defaults apply: microphone and camera not determined, system audio
    // granted, the sound server reachable.
    if (!access_) return {};
    return {.microphone = access_->status(PermissionManager::Kind::microphone),
            .camera = access_->status(PermissionManager::Kind::camera),
            .systemAudio = access_->status(PermissionManager::Kind::systemAudio),
            .soundServerReachable = access_->soundServerReachable()};
}

bool CaptureTogglesSectionModel::on(CaptureChip chip) const { return chipOn(chip, wishes(), statuses()); }

QString CaptureTogglesSectionModel::icon(CaptureChip chip) const {
    return QString::fromStdString(chipIconName(chip, on(chip)));
}

bool CaptureTogglesSectionModel::cameraNoteShown() const { return tavix::app::cameraNoteShown(wishes()); }

QString CaptureTogglesSectionModel::notAskedHint() const { return qtText(tavix::app::notAskedHint(statuses())); }

QString CaptureTogglesSectionModel::deniedHint() const { return qtText(tavix::app::deniedHint(statuses())); }

QString CaptureTogglesSectionModel::unavailableHint() const { return qtText(tavix::app::unavailableHint(statuses())); }

// The action is chosen from the statuses at tap time; only flip writes the wish at once.
void CaptureTogglesSectionModel::tap(CaptureChip chip) {
    switch (chipTapOutcome(chip, statuses())) {
        case ChipTap::flip:
            flip(chip);
            return;
        case ChipTap::openSettings:
            if (access_) access_->openSettings(chipPermission(chip));
            return;
        case ChipTap::requestThenToggle:
            requestThenToggle(chip);
            return;
        case ChipTap::recheckThenTurnOn:
            recheckThenTurnOn(chip);
            return;
    }
}

void CaptureTogglesSectionModel::requestThenToggle(CaptureChip chip) {
    if (!access_) return;
    const PermissionManager::Kind kind = chipPermission(chip);
    // The guarded pointer lets a callback that arrives after the section is destroyed return
    // without touching it.
    access_->request(kind, [self = QPointer<CaptureTogglesSectionModel>(this), chip, kind] {
        if (!self || !self->access_) return;
        // The status is read again after the request, so the wish flips only when access was
        // granted.
        if (self->access_->status(kind) == PermissionManager::Status::granted) self->flip(chip);
    });
}

void CaptureTogglesSectionModel::recheckThenTurnOn(CaptureChip chip) {
    if (!access_) return;
    access_->request(chipPermission(chip), [self = QPointer<CaptureTogglesSectionModel>(this), chip] {
        if (!self || !self->access_) return;
        // The tap asked for an off chip to be on: once the source can be recorded, the wish is on.
        if (chipAvailable(chip, self->statuses()) && !self->on(chip)) self->flip(chip);
    });
}

// The setters' change signals are connected to changed, so QML sees the new state without an
// explicit emit here.
void CaptureTogglesSectionModel::flip(CaptureChip chip) {
    if (!toggles_) return;
    switch (chip) {
        case CaptureChip::microphone:
            toggles_->setMicrophone(!toggles_->microphone());
            return;
        case CaptureChip::systemAudio:
            toggles_->setSystemAudio(!toggles_->systemAudio());
            return;
        case CaptureChip::camera:
            toggles_->setCamera(!toggles_->camera());
            return;
    }
}

}  // namespace tavix::app
