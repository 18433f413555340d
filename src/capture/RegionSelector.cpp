#include "capture/RegionSelector.h"

#include "base/log/Log.h"
#include "capture/PanelEngine.h"
#include "model/geometry/ScreenSpaces.h"
#include "platform/x11/OwnPanels.h"

#include <QTimer>

namespace tavix {

RegionSelector& RegionSelector::shared() {
    // Never destroyed: its windows must not outlive the application object at exit.
    static RegionSelector* selector = new RegionSelector;
    return *selector;
}

std::optional<CaptureScope> RegionSelector::resultFor(const std::optional<Rect>& rect, const Screen* screen) {
    if (!rect || !screen || !screen->displayID) return std::nullopt;
    if (rect->width < kMinRegionPoints || rect->height < kMinRegionPoints) return std::nullopt;
    return CaptureScope::region(*screen->displayID, *rect);
}

void RegionSelector::begin(Completion completion) {
    if (isActive()) return;
    completion_ = completion ? std::move(completion) : [](std::optional<CaptureScope>) {};
    screens_ = screensOf((windows_ ? *windows_ : panelDesktop().windows()).layout());
    if (screens_.empty()) {
        // Nothing to draw on: the caller's hidden window must come back, so the selection ends at once.
        TAVIX_LOG("capture", error, "region selection: no monitor to select on");
        QTimer::singleShot(0, [this] { finish(std::nullopt, nullptr); });
        return;
    }
    QTimer::singleShot(kSettleBeforeStill, [this] { showOverlays(); });
}

void RegionSelector::showOverlays() {
    if (!isActive() || !overlays_.empty()) return;
    // Every still first, so no overlay shows on another's still.
    std::vector<QImage> stills;
    for (const Screen& screen : screens_) {
        std::optional<QImage> still = x11::grabRootPixels(screen.pixelBounds);
        if (!still) {
            still = QImage(int(screen.pixelBounds.width), int(screen.pixelBounds.height), QImage::Format_RGB32);
            still->fill(Qt::black);
        }
        stills.push_back(std::move(*still));
    }
    for (size_t i = 0; i < screens_.size(); ++i) {
        const Screen* screen = &screens_[i];
        overlays_.push_back(std::make_unique<RegionOverlay>(
            *screen, stills[i], int(i), [this, screen](std::optional<Rect> rect) { finish(rect, screen); }));
    }
    for (size_t i = 0; i < overlays_.size(); ++i) overlays_[i]->show(i == 0);
}

void RegionSelector::finish(const std::optional<Rect>& rect, const Screen* screen) {
    Completion completion = std::move(completion_);
    completion_ = nullptr;
    const std::optional<CaptureScope> result = resultFor(rect, screen);
    // The overlay that reported is still handling its event: the windows go now, the objects a moment later.
    for (std::unique_ptr<RegionOverlay>& overlay : overlays_) {
        overlay->window().setKeyboardGrabEnabled(false);
        overlay->window().hide();
        overlay.release()->deleteLater();
    }
    overlays_.clear();
    if (completion) completion(result);
}

std::vector<RegionOverlay*> RegionSelector::overlays() const {
    std::vector<RegionOverlay*> overlays;
    for (const auto& overlay : overlays_) overlays.push_back(overlay.get());
    return overlays;
}

}  // namespace tavix
