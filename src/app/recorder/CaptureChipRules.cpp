#include "app/recorder/CaptureChipRules.h"

namespace tavix::app {
namespace {

using Status = PermissionManager::Status;

// The sources named by the hints, in their order, that have `status`, joined by "、".
std::string namesWithStatus(const ChipPermissions& permissions, Status status) {
    std::string names;
    auto add = [&](Status actual, const char* name) {
        if (actual != status) return;
        if (!names.empty()) names += "、";
        names += name;
    };
    add(permissions.microphone, "麦克风");
    add(permissions.camera, "摄像头");
    return names;
}

}  // namespace

bool chipOn(CaptureChip chip, const ChipWishes& wishes, const ChipPermissions& permissions) {
    switch (chip) {
        case CaptureChip::microphone:
            return wishes.microphone && permissions.microphone == Status::granted;
        case CaptureChip::systemAudio:
            return wishes.systemAudio;
        case CaptureChip::camera:
            return wishes.camera && permissions.camera == Status::granted;
    }
    return false;
}

ChipTap chipTapOutcome(CaptureChip chip, const ChipPermissions& permissions) {
    Status status = Status::granted;
    if (chip == CaptureChip::microphone) status = permissions.microphone;
    if (chip == CaptureChip::camera) status = permissions.camera;
    switch (status) {
        case Status::granted:
            return ChipTap::flip;
        case Status::denied:
            return ChipTap::openSettings;
        case Status::notDetermined:
            return ChipTap::requestThenToggle;
    }
    return ChipTap::flip;
}

std::optional<PermissionManager::Kind> chipPermission(CaptureChip chip) {
    switch (chip) {
        case CaptureChip::microphone:
            return PermissionManager::Kind::microphone;
        case CaptureChip::camera:
            return PermissionManager::Kind::camera;
        case CaptureChip::systemAudio:
            break;
    }
    return std::nullopt;
}

std::string chipIconName(CaptureChip chip, bool on) {
    std::string name = chip == CaptureChip::microphone ? "mic" : chip == CaptureChip::camera ? "video" : "speaker-wave";
    return on ? name : name + "-slash";
}

std::optional<std::string> notAskedHint(const ChipPermissions& permissions) {
    const std::string names = namesWithStatus(permissions, Status::notDetermined);
    if (names.empty()) return std::nullopt;
    return "点一下" + names + "即可申请授权。";
}

std::optional<std::string> deniedHint(const ChipPermissions& permissions) {
    const std::string names = namesWithStatus(permissions, Status::denied);
    if (names.empty()) return std::nullopt;
    return names + "已被拒绝，点一下去系统设置里打开。";
}

}  // namespace tavix::app
