/*
 * Builds one monitor's selector window: it publishes the still to the panel image provider, loads
 * the QML view with this object as its overlay property, places the window over the monitor's
 * pixels and filters its events. Mouse events drive the RegionDrag and emit selectionChanged, so
 * the view rereads the selection, label text and label box; release or Escape calls onEnd.
 * Positions pass between the window's logical pixels, y down, and the drag's view points, y up.
 */
#include "capture/RegionOverlay.h"

#include "base/log/Log.h"
#include "capture/PanelEngine.h"
#include "capture/ScreenPixelMapping.h"

#include <QFont>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>

namespace tavix {

RegionOverlay::RegionOverlay(const Screen& screen, const QImage& still, int index, EndHandler onEnd)
    : drag_(screen),
      stillName_(QStringLiteral("region-still-%1").arg(index)),
      onEnd_(std::move(onEnd)),
      view_(std::make_unique<QQuickView>(&panelEngine(), nullptr)) {
    static int stills = 0;  // a new source each selection, so Qt Quick never shows a cached still
    publishPanelImage(stillName_, still);
    // The counter after '?' makes each source string differ, even when the still's name repeats
    // across selections.
    stillSource_ = QStringLiteral("image://panels/%1?%2").arg(stillName_).arg(++stills);

    view_->setFlags(Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint | Qt::WindowStaysOnTopHint);
    view_->setColor(Qt::black);
    view_->setCursor(Qt::CrossCursor);
    view_->setResizeMode(QQuickView::SizeRootObjectToView);
    // Set before setSource, so the QML already has overlay when it is created.
    view_->setInitialProperties({{"overlay", QVariant::fromValue(static_cast<QObject*>(this))}});
    view_->setSource(panelViewUrl("capture/RegionOverlayView.qml"));
    // A load failure is only logged; the window is still placed and filtered.
    if (view_->status() != QQuickView::Ready) {
        for (const QQmlError& error : view_->errors())
            TAVIX_LOG("capture", error, "region overlay view: %s", qPrintable(error.toString()));
    }
    // Over the monitor's pixels by the ratio Qt draws with there.
    if (QScreen* qtScreen = qtScreenFor(screen.pixelBounds)) view_->setScreen(qtScreen);
    pixelRatio_ = pixelRatioFor(screen.pixelBounds);
    view_->setGeometry(logicalGeometry(screen.pixelBounds));
    view_->installEventFilter(this);
}

// The filter comes off before the window goes, and an empty image is published under the still's
// name in place of the still.
RegionOverlay::~RegionOverlay() {
    view_->removeEventFilter(this);
    view_.reset();
    publishPanelImage(stillName_, QImage());
}

void RegionOverlay::show(bool grabKeyboard) {
    view_->show();
    view_->raise();
    if (grabKeyboard) {
        view_->requestActivate();
        // Without a window manager nothing else would hand the keys to an override-redirect window.
        if (!view_->setKeyboardGrabEnabled(true))
            TAVIX_LOG("capture", info, "region overlay: keyboard grab refused; Escape works once it has the focus");
    }
}

// Points per logical pixel: a pixel ratio of 2 on a backing scale of 2 gives 1, and a ratio of 1
// on scale 2 gives 0.5; a non-positive scale counts as 1.
double RegionOverlay::pointsPerLogical() const {
    const double scale = drag_.screen().backingScaleFactor;
    return pixelRatio_ / (scale > 0 ? scale : 1.0);
}

Point RegionOverlay::toView(QPointF logical) const {
    const double k = pointsPerLogical();
    return {logical.x() * k, drag_.screen().frame.height - logical.y() * k};
}

QRectF RegionOverlay::toLogical(const Rect& view) const {
    const double k = pointsPerLogical();
    // In y-up points the rectangle's top is maxY, and that becomes the logical top after the flip.
    return {view.x / k, (drag_.screen().frame.height - view.maxY()) / k, view.width / k, view.height / k};
}

QRectF RegionOverlay::selectionRect() const {
    const std::optional<Rect> selection = drag_.selection();
    return selection ? toLogical(*selection) : QRectF();
}

QString RegionOverlay::labelText() const {
    const std::optional<Rect> selection = drag_.selection();
    if (!selection) return {};
    return QString::fromStdString(RegionDrag::labelText(*selection, drag_.screen().backingScaleFactor));
}

QRectF RegionOverlay::labelBox() const {
    const std::optional<Rect> selection = drag_.selection();
    if (!selection) return {};
    // The same family and pixel size the view gets through labelFamily and labelPixelSize, so the
    // measured text fits the drawn one.
    QFont font{QString::fromLatin1(kLabelFamily)};
    font.setPixelSize(kLabelPoints);
    const QFontMetricsF metrics(font);
    const double k = pointsPerLogical();
    const Size text{metrics.horizontalAdvance(labelText()) * k, metrics.height() * k};
    return toLogical(drag_.labelBox(*selection, text, k));
}

bool RegionOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched != view_.get()) return false;
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            drag_.press(toView(static_cast<QMouseEvent*>(event)->position()));
            emit selectionChanged();
            return true;
        case QEvent::MouseMove:
            // A move with no button pressed is still consumed and changes nothing.
            if (!drag_.isTracking()) return true;
            drag_.move(toView(static_cast<QMouseEvent*>(event)->position()));
            emit selectionChanged();
            return true;
        case QEvent::MouseButtonRelease: {
            const std::optional<Rect> rect = drag_.release();  // nothing pressed or a click: a cancel
            if (onEnd_) onEnd_(rect);                          // may destroy this overlay: nothing after it
            return true;
        }
        case QEvent::KeyPress:
            // Escape cancels; every key press, Escape or not, is consumed.
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && onEnd_) onEnd_(std::nullopt);
            return true;
        default:
            // Other events reach the view unchanged.
            return false;
    }
}

}  // namespace tavix
