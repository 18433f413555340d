// The transition curves of camera moves. Raw values are the labels shown in the editor.
// The curve itself (CameraEase value) is in CameraEaseCurve.h.
#pragma once

#include <optional>
#include <string_view>

namespace tavix {

enum class CameraEase { smooth, snappy, cinema, springy, linear };

inline constexpr CameraEase kAllCameraEases[] = {CameraEase::smooth, CameraEase::snappy, CameraEase::cinema,
                                                 CameraEase::springy, CameraEase::linear};

inline std::string_view rawValue(CameraEase ease) {
    switch (ease) {
        case CameraEase::smooth:
            return "平稳";
        case CameraEase::snappy:
            return "干脆";
        case CameraEase::cinema:
            return "电影";
        case CameraEase::springy:
            return "轻弹";
        case CameraEase::linear:
            return "匀速";
    }
    return "平稳";
}

inline std::optional<CameraEase> cameraEaseFromRaw(std::string_view raw) {
    for (CameraEase e : kAllCameraEases)
        if (rawValue(e) == raw) return e;
    return std::nullopt;
}

}  // namespace tavix
