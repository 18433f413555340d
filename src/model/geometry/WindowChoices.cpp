/*
 * Builds the windows a user may pick for recording from the window system's list. availableWindows
 * reads the list and the layout once. makeWindowChoice filters out each window that is too small,
 * has no application or belongs to this process, and converts its pixels into window-list points.
 * The choices are then sorted by application and title.
 */
#include "model/geometry/WindowChoices.h"

#include "model/geometry/ScreenSpaces.h"

#include <algorithm>
#include <unistd.h>

namespace tavix {

std::optional<CaptureScope::WindowChoice> makeWindowChoice(const DesktopWindow& window, const DesktopLayout& layout,
                                                           std::optional<int32_t> ownPid) {
    const Rect frame = windowListRect(window.pixels, layout);
    // The size limits apply to points, after scaling, so a HiDPI window is judged by its size in
    // points.
    if (frame.width < kMinimumChoiceWidth || frame.height < kMinimumChoiceHeight || !window.appName)
        return std::nullopt;
    // A window that does not report its pid is kept even when ownPid is set.
    if (ownPid && window.pid == ownPid) return std::nullopt;
    // A missing pid becomes 0 in the choice.
    return CaptureScope::WindowChoice{
        .id = window.id,
        .title = window.title.empty() ? *window.appName : window.title,
        .appName = *window.appName,
        .frame = frame,
        .pid = window.pid.value_or(0),
    };
}

std::vector<CaptureScope::WindowChoice> availableWindows(const WindowSystem& system) {
    const std::optional<std::vector<DesktopWindow>> windows = system.windows();
    if (!windows) return {};
    const DesktopLayout layout = system.layout();
    const int32_t ownPid = static_cast<int32_t>(::getpid());
    std::vector<CaptureScope::WindowChoice> choices;
    for (const DesktopWindow& window : *windows)
        if (auto choice = makeWindowChoice(window, layout, ownPid)) choices.push_back(std::move(*choice));
    // std::string compares bytes as unsigned char, which for UTF-8 is code-point order.
    std::stable_sort(choices.begin(), choices.end(), [](const auto& a, const auto& b) {
        if (a.appName != b.appName) return a.appName < b.appName;
        return a.title < b.title;
    });
    return choices;
}

}  // namespace tavix
