#include "capture/PanelBackdrop.h"

#include "base/log/Log.h"
#include "capture/DesktopOnlyStill.h"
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
    keepDesktopOnly(fresh, windows);
    if (!still_.isNull() && still_.size() == fresh.size()) {
        QPainter painter(&fresh);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        for (const std::vector<Rect>* list : {&panels, static_cast<const std::vector<Rect>*>(&lastPanels_)})
            for (const Rect& panel : *list) {
                const QRect kept = withShadow(panel);
                painter.drawImage(kept.topLeft(), still_, kept);
            }
    }
    still_ = std::move(fresh);
    lastPanels_ = panels;
    x11::keepDesktopStill(still_);
}

void PanelBackdrop::forget() {
    still_ = QImage();
    lastPanels_.clear();
    x11::keepDesktopStill(QImage());
}

}  // namespace tavix
