// Lets the user drag out the rectangle of a display that a region recording captures. begin covers every
// monitor with an overlay (RegionOverlay), in the order of the screens list, each showing a still of its
// monitor taken at begin, once the caller's hidden windows are off the screen. The first release of the
// pointer on any overlay, or Escape, ends the selection on all of them.
//
// Thread: main thread only; the completion runs on the main thread, exactly once per accepted begin.
// Owns: the overlays while a selection is on screen.
#pragma once

#include "capture/RegionOverlay.h"
#include "model/CaptureScope.h"
#include "model/geometry/Screen.h"
#include "model/geometry/WindowSystem.h"

#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tavix {

class RegionSelector {
public:
    using Completion = std::function<void(std::optional<CaptureScope>)>;

    static constexpr double kMinRegionPoints = 16;  // a smaller rectangle is no region
    // Time for the windows the caller just hid to leave the screen, and those beneath to repaint, before
    // the stills are taken (nothing composites the screen for us).
    static constexpr std::chrono::milliseconds kSettleBeforeStill{150};

    static RegionSelector& shared();

    // Starts a selection; ignored (the completion dropped) while one is under way. The completion gets a
    // region (display and rectangle in global points) or nothing when the user cancels, drew less than
    // kMinRegionPoints either way, or there is no monitor.
    void begin(Completion completion);
    bool isActive() const { return static_cast<bool>(completion_); }

    // The desktop whose monitors a selection covers: panelDesktop's unless a test gives another (which must
    // outlive the selections).
    void useWindowSystem(const WindowSystem* windows) { windows_ = windows; }

    // The overlays on screen, in screen order (for tests).
    std::vector<RegionOverlay*> overlays() const;

    // The result of a selection that ended with `rect` (global points) on `screen`.
    static std::optional<CaptureScope> resultFor(const std::optional<Rect>& rect, const Screen* screen);

private:
    RegionSelector() = default;

    void showOverlays();
    // Ends the selection: removes the overlays and calls the completion once.
    void finish(const std::optional<Rect>& rect, const Screen* screen);

    const WindowSystem* windows_ = nullptr;
    Completion completion_;
    std::vector<std::unique_ptr<RegionOverlay>> overlays_;
    std::vector<Screen> screens_;
};

}  // namespace tavix
