#include "capture/PanelBackdrop.h"

#include "base/log/Log.h"
#include "platform/x11/DesktopOnlyStill.h"
#include "platform/x11/DesktopStill.h"
#include "platform/x11/OwnPanels.h"

#include <QPainter>

namespace tavix {
namespace {

QRect withShadow(const Rect& window) {
    const double margin = PanelBackdrop::kShadowMargin;
    return QRectF(window.x - margin, window.y - margin, window.width + 2 * margin, window.height + 2 * margin)
        .toAlignedRect();
}

}  // namespace

void PanelBackdrop::retake(const std::vector<Rect>& panels) {
    std::optional<x11::ScreenStill> shot = x11::grabScreenWithWindows();
    if (!shot) {
        TAVIX_LOG("capture", error, "no still of the desktop beneath the panels");
        return;
    }
    QImage& fresh = shot->pixels;
    std::vector<QRect> windows;
    for (const Rect& window : shot->windows) windows.push_back(withShadow(window));
    x11::keepDesktopOnly(fresh, windows);
    // Where a panel stands, or stood at the last take, the screen shows no desktop: there the still kept so
    // far stays, as the screen grabs may have renewed it since (the desktop beneath changed).
    const std::optional<x11::DesktopStill> kept = x11::desktopStill();
    if (kept && kept->pixels.size() == fresh.size()) {
        QPainter painter(&fresh);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        for (const std::vector<Rect>* list : {&panels, static_cast<const std::vector<Rect>*>(&lastPanels_)})
            for (const Rect& panel : *list) {
                const QRect place = withShadow(panel);
                painter.drawImage(place.topLeft(), kept->pixels, place);
            }
    }
    lastPanels_ = panels;
    x11::keepDesktopStill(std::move(fresh));
}

void PanelBackdrop::forget() {
    lastPanels_.clear();
    x11::keepDesktopStill(QImage());
}

}  // namespace tavix
