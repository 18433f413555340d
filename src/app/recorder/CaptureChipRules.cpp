/*
 * Turns each capture chip and its permission status into what the recording page needs: whether
 * the chip works, whether it shows as on, what a tap does, which permission it maps to, its icon,
 * and the three hint lines. statusOf and chipName are the per-chip lookups shared by everything
 * else. namesWithStatus joins the matching names in a fixed chip order for the hints.
 */
#include "app/recorder/CaptureChipRules.h"

#include <initializer_list>

namespace tavix::app {
namespace {

using Status = PermissionManager::Status;

const char* chipName(CaptureChip chip) {
    switch (chip) {
        case CaptureChip::microphone:
            return "麦克风";
        case CaptureChip::systemAudio:
            return "系统音";
        case CaptureChip::camera:
            return "摄像头";
    }
    // Reached only for a value outside the enumeration.
    return "";
}

Status statusOf(CaptureChip chip, const ChipPermissions& permissions) {
    switch (chip) {
        case CaptureChip::microphone:
            return permissions.microphone;
        case CaptureChip::systemAudio:
            return permissions.systemAudio;
        case CaptureChip::camera:
            return permissions.camera;
    }
    return Status::notDetermined;
}

// Those of `chips` (in the chips' order) whose status is `status`, named and joined by "、".
std::string namesWithStatus(const ChipPermissions& permissions, Status status,
                            std::initializer_list<CaptureChip> chips) {
    std::string names;
    for (CaptureChip chip : chips) {
        if (statusOf(chip, permissions) != status) continue;
        if (!names.empty()) names += "、";
        names += chipName(chip);
    }
    return names;
}

}  // namespace

bool chipAvailable(CaptureChip chip, const ChipPermissions& permissions) {
    const Status status = statusOf(chip, permissions);
    // System audio also counts as available while not determined, because it is never asked for.
    // Microphone and camera count only when granted.
    if (chip == CaptureChip::systemAudio) return status != Status::denied && status != Status::unavailable;
    return status == Status::granted;
}

bool chipOn(CaptureChip chip, const ChipWishes& wishes, const ChipPermissions& permissions) {
    // A chip shows as on only when wished and available. A wished microphone with a denied status
    // stays off.
    const bool wished = chip == CaptureChip::microphone    ? wishes.microphone
                        : chip == CaptureChip::systemAudio ? wishes.systemAudio
                                                           : wishes.camera;
    return wished && chipAvailable(chip, permissions);
}

ChipTap chipTapOutcome(CaptureChip chip, const ChipPermissions& permissions) {
    switch (statusOf(chip, permissions)) {
        case Status::granted:
            return ChipTap::flip;
        case Status::denied:
            return ChipTap::openSettings;
        case Status::notDetermined:
            // System audio needs no access to be asked for.
            return chip == CaptureChip::systemAudio ? ChipTap::flip : ChipTap::requestThenToggle;
        case Status::unavailable:
            // An unavailable source is checked again before the chip turns on.
            return ChipTap::recheckThenTurnOn;
    }
    return ChipTap::flip;
}

PermissionManager::Kind chipPermission(CaptureChip chip) {
    switch (chip) {
        case CaptureChip::microphone:
            return PermissionManager::Kind::microphone;
        case CaptureChip::systemAudio:
            return PermissionManager::Kind::systemAudio;
        case CaptureChip::camera:
            return PermissionManager::Kind::camera;
    }
    return PermissionManager::Kind::microphone;
}

std::string chipIconName(CaptureChip chip, bool on) {
    std::string name = chip == CaptureChip::microphone ? "mic" : chip == CaptureChip::camera ? "video" : "speaker-wave";
    // Example: an off microphone gives "mic-slash".
    return on ? name : name + "-slash";
}

std::optional<std::string> notAskedHint(const ChipPermissions& permissions) {
    // System audio is never asked for.
    const std::string names =
        namesWithStatus(permissions, Status::notDetermined, {CaptureChip::microphone, CaptureChip::camera});
    if (names.empty()) return std::nullopt;
    return "点一下" + names + "即可申请授权。";
}

std::optional<std::string> deniedHint(const ChipPermissions& permissions) {
    const std::string names = namesWithStatus(permissions, Status::denied,
                                              {CaptureChip::microphone, CaptureChip::systemAudio, CaptureChip::camera});
    if (names.empty()) return std::nullopt;
    return names + "已被拒绝，点一下去系统设置里打开。";
}

std::optional<std::string> unavailableHint(const ChipPermissions& permissions) {
    // An unreachable sound server replaces the per-chip names with one line covering both audio
    // chips, whatever their statuses say.
    if (!permissions.soundServerReachable)
        return "连不上声音服务，麦克风和系统音暂时录不了；声音服务恢复后会自动重新可用。";
    const std::string names =
        namesWithStatus(permissions, Status::unavailable, {CaptureChip::microphone, CaptureChip::systemAudio});
    if (names.empty()) return std::nullopt;
    return "声音服务里找不到可录的" + names + "，接好设备后点一下再试。";
}

}  // namespace tavix::app
