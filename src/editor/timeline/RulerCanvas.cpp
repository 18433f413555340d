#include "editor/timeline/RulerCanvas.h"

#include "editor/look/InterfaceFont.h"
#include "editor/timeline/LaneColors.h"

#include <QPainter>

#include <cmath>

namespace tavix {
namespace {

// Wide and high enough for the longest label ("999:59.9" in 9-pt digits).
constexpr double kLabelBoxWidth = 60;
constexpr double kLabelBoxHeight = 16;

}  // namespace

void RulerCanvas::paint(QPainter* painter) {
    if (!model()) return;
    const double left = x();
    const double h = height();
    painter->setFont(look::monospacedFont(kLabelPoints));
    painter->setPen(lanecolors::tickLabel());
    for (const timeline::RulerTick& tick : model()->rulerTicks(left, left + width())) {
        const double x = tick.x - left;
        // A 1-pt line on whole pixels, so the tick stays sharp.
        painter->fillRect(QRectF(std::round(x - 0.5), h - kTickHeight, 1, kTickHeight), lanecolors::tick());
        const QRectF box(x + timeline::kLabelOffset - kLabelBoxWidth / 2, kLabelCentreY - kLabelBoxHeight / 2,
                         kLabelBoxWidth, kLabelBoxHeight);
        painter->drawText(box, Qt::AlignCenter, QString::fromStdString(tick.label));
    }
}

}  // namespace tavix
