// The editing mode chosen before a recording: zoom ("放大") or perspective ("3D 透视").
#pragma once

#include <optional>
#include <string_view>

namespace tavix {

enum class CameraMode { zoom, perspective };

inline constexpr CameraMode kAllCameraModes[] = {CameraMode::zoom, CameraMode::perspective};

inline std::string_view rawValue(CameraMode mode) { return mode == CameraMode::zoom ? "放大" : "3D 透视"; }

inline std::optional<CameraMode> cameraModeFromRaw(std::string_view raw) {
    if (raw == "放大") return CameraMode::zoom;
    if (raw == "3D 透视") return CameraMode::perspective;
    return std::nullopt;
}

}  // namespace tavix
