// What the recording page's capture-toggles section ("同时录") decides, as plain functions of the stored
// wishes and the permission statuses: whether a chip shows on, what its tap does, and the hint lines.
// A chip shows on exactly when the next recording will record that source.
// Thread: any; pure.
#pragma once

#include "capture/PermissionManager.h"

#include <optional>
#include <string>

namespace tavix::app {

enum class CaptureChip { microphone, systemAudio, camera };

// The stored wishes of the three chips (CaptureToggles).
struct ChipWishes {
    bool microphone = true;
    bool systemAudio = true;
    bool camera = false;
};

// The microphone and camera statuses (the system-audio chip looks at none).
struct ChipPermissions {
    PermissionManager::Status microphone = PermissionManager::Status::notDetermined;
    PermissionManager::Status camera = PermissionManager::Status::notDetermined;
};

// What a tap on a chip does.
enum class ChipTap {
    flip,               // flip the stored wish
    openSettings,       // the access was refused: open the settings for it; the wish stays
    requestThenToggle,  // ask for access, and flip the wish only when it was granted
};

bool chipOn(CaptureChip chip, const ChipWishes& wishes, const ChipPermissions& permissions);
ChipTap chipTapOutcome(CaptureChip chip, const ChipPermissions& permissions);
// The permission a chip asks for; nothing for system audio.
std::optional<PermissionManager::Kind> chipPermission(CaptureChip chip);
// The icon of a chip: "mic", "speaker-wave", "video", each with "-slash" when off.
std::string chipIconName(CaptureChip chip, bool on);

// "点一下麦克风、摄像头即可申请授权。" naming what is still to be asked for; nothing when nothing is.
std::optional<std::string> notAskedHint(const ChipPermissions& permissions);
// "麦克风、摄像头已被拒绝，点一下去系统设置里打开。" naming what was refused; nothing when nothing was.
std::optional<std::string> deniedHint(const ChipPermissions& permissions);
// The camera note shows with the stored camera wish, whatever the camera's permission.
inline bool cameraNoteShown(const ChipWishes& wishes) { return wishes.camera; }

}  // namespace tavix::app
