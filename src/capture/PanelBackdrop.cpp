#include "capture/PanelBackdrop.h"

#include "base/log/Log.h"
#include "platform/x11/DesktopStill.h"
#include "platform/x11/OwnPanels.h"

#include <QPainter>

namespace tavix {

void PanelBackdrop::retake(const std::vector<Rect>& panels) {
    const std::optional<Rect> root = x11::rootArea();
    std::optional<QImage> fresh = root ? x11::grabRootPixels(*root) : std::nullopt;
    if (!fresh) {
        TAVIX_LOG("capture", error, "no still of the desktop beneath the panels");
        return;
    }
    if (!still_.isNull() && still_.size() == fresh->size()) {
        QPainter painter(&*fresh);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        for (const std::vector<Rect>* list : {&panels, static_cast<const std::vector<Rect>*>(&lastPanels_)})
            for (const Rect& panel : *list) {
                const QRect kept = QRectF(panel.x - kKeepMargin, panel.y - kKeepMargin, panel.width + 2 * kKeepMargin,
                                          panel.height + 2 * kKeepMargin)
                                       .toAlignedRect();
                painter.drawImage(kept.topLeft(), still_, kept);
            }
    }
    still_ = std::move(*fresh);
    lastPanels_ = panels;
    x11::keepDesktopStill(still_);
}

void PanelBackdrop::forget() {
    still_ = QImage();
    lastPanels_.clear();
    x11::keepDesktopStill(QImage());
}

}  // namespace tavix
