// One monitor's overlay of the region selector: a window over the whole monitor showing the still taken of
// it at the start, dimmed, with the dragged rectangle clear, outlined and labelled with its size in
// pixels (or the hint while nothing is dragged). It turns the window's mouse and key events into the drag
// rules of RegionDrag and reports the end through `onEnd`: a rectangle in global points, or nothing for a
// cancel (a click, a too small drag, Escape).
//
// The view (capture/RegionOverlayView.qml) reads the properties below; positions are its logical pixels.
// Thread: main thread. Owns its window.
#pragma once

#include "capture/RegionDrag.h"

#include <QImage>
#include <QObject>
#include <QQuickView>
#include <QRectF>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace tavix {

class RegionOverlay : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString stillSource READ stillSource CONSTANT)
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY selectionChanged)
    Q_PROPERTY(QRectF selection READ selectionRect NOTIFY selectionChanged)
    Q_PROPERTY(QString labelText READ labelText NOTIFY selectionChanged)
    Q_PROPERTY(QRectF labelBox READ labelBox NOTIFY selectionChanged)
    Q_PROPERTY(QString hint READ hint CONSTANT)
    Q_PROPERTY(QString labelFamily READ labelFamily CONSTANT)
    Q_PROPERTY(int labelPixelSize READ labelPixelSize CONSTANT)

public:
    static constexpr char kHint[] = "拖动框选录制区域   ·   Esc 取消";
    static constexpr char kLabelFamily[] = "Noto Sans Mono CJK SC";
    static constexpr int kLabelPoints = 12;

    using EndHandler = std::function<void(std::optional<Rect> globalRect)>;

    // `index` names the still among the overlays of one selection.
    RegionOverlay(const Screen& screen, const QImage& still, int index, EndHandler onEnd);
    ~RegionOverlay() override;

    // Maps the window over its monitor; `grabKeyboard` for the one overlay that takes the keys.
    void show(bool grabKeyboard);
    QQuickView& window() { return *view_; }

    QString stillSource() const { return stillSource_; }
    bool hasSelection() const { return drag_.selection().has_value(); }
    QRectF selectionRect() const;
    QString labelText() const;
    QRectF labelBox() const;
    static QString hint() { return QString::fromUtf8(kHint); }
    static QString labelFamily() { return QString::fromLatin1(kLabelFamily); }
    static int labelPixelSize() { return kLabelPoints; }

signals:
    void selectionChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Window positions (logical pixels, y down) and view coordinates (points, y up).
    Point toView(QPointF logical) const;
    QRectF toLogical(const Rect& view) const;
    double pointsPerLogical() const;

    RegionDrag drag_;
    QString stillName_;
    QString stillSource_;
    EndHandler onEnd_;
    double pixelRatio_ = 1;  // device pixels per logical pixel of the overlay's window
    std::unique_ptr<QQuickView> view_;
};

}  // namespace tavix
