// What the recording page's capture-toggles section ("同时录") decides, as plain functions of the stored
// wishes and the permission statuses: whether a chip shows on, what its tap does, and the hint lines.
// A chip shows on exactly when the next recording will record that source. The microphone and the system
// audio also need something to record them from: without a sound server (or without such a device on it)
// they are unavailable, which is told as such, never as a refusal.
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

// The statuses the chips look at.
struct ChipPermissions {
    PermissionManager::Status microphone = PermissionManager::Status::notDetermined;
    PermissionManager::Status camera = PermissionManager::Status::notDetermined;
    // System audio asks no permission: only a refusal or nothing to record it from keeps it off.
    PermissionManager::Status systemAudio = PermissionManager::Status::granted;
    bool soundServerReachable = true;
};

// What a tap on a chip does.
enum class ChipTap {
    flip,               // flip the stored wish
    openSettings,       // the access was refused: open the settings for it; the wish stays
    requestThenToggle,  // ask for access, and flip the wish only when it was granted
    recheckThenTurnOn,  // nothing records it now: look again, and turn the wish on once it can be recorded
};

// Whether the chip's source can be recorded now, whatever the wish.
bool chipAvailable(CaptureChip chip, const ChipPermissions& permissions);
bool chipOn(CaptureChip chip, const ChipWishes& wishes, const ChipPermissions& permissions);
ChipTap chipTapOutcome(CaptureChip chip, const ChipPermissions& permissions);
// The access a chip looks at, and asks for or looks at again on a tap.
PermissionManager::Kind chipPermission(CaptureChip chip);
// The icon of a chip: "mic", "speaker-wave", "video", each with "-slash" when off.
std::string chipIconName(CaptureChip chip, bool on);

// "点一下麦克风、摄像头即可申请授权。" naming what is still to be asked for; nothing when nothing is.
std::optional<std::string> notAskedHint(const ChipPermissions& permissions);
// "麦克风、系统音、摄像头已被拒绝，点一下去系统设置里打开。" naming what was refused; nothing when nothing was.
std::optional<std::string> deniedHint(const ChipPermissions& permissions);
// Why the microphone or the system audio cannot be recorded now: the sound server cannot be reached
// (it comes back by itself), or it has no such device; nothing when both can be recorded.
std::optional<std::string> unavailableHint(const ChipPermissions& permissions);
// The camera note shows with the stored camera wish, whatever the camera's permission.
inline bool cameraNoteShown(const ChipWishes& wishes) { return wishes.camera; }

}  // namespace tavix::app
