// The scrubber's still layers in one drawing: the track, a block per zoom segment (manual ones brighter,
// enabled or not alike), and, while a recording is open, a dot per click and a tick per zoom mark
// (ScrubberLayout places them); clicks after the recording's end (a damaged events.jsonl's) are not on it. It
// is drawn again only when what it shows changes (the segments, the recording, its duration, the colours) or
// its width does; the playhead knob is an item of its own, so playback and scrubbing never redraw this.
//
// The drawing overhangs the strip by `overhang` points on each side (dots and blocks at the ends reach
// past it): the view places the item that much further left and makes it that much wider than the strip.
//
// Thread: main thread (the GUI thread); paint runs on the render thread while the GUI thread is blocked.
// Does not own the controller.
#pragma once

#include <QColor>
#include <QPointer>
#include <QQuickPaintedItem>

namespace tavix {

class PreviewController;

class ScrubberStrip : public QQuickPaintedItem {
    Q_OBJECT
    Q_PROPERTY(tavix::PreviewController* controller READ controller WRITE setController NOTIFY controllerChanged)
    Q_PROPERTY(QColor sky READ sky WRITE setSky NOTIFY coloursChanged)        // segment blocks and zoom-in marks
    Q_PROPERTY(QColor amber READ amber WRITE setAmber NOTIFY coloursChanged)  // click dots
    Q_PROPERTY(double overhang READ overhang CONSTANT)

public:
    // Room beyond each end of the strip, in points: more than half a dot, and a short block at the end.
    static constexpr double kOverhang = 4;
    // Grey of the track and of zoom-out marks; opacities of the layers.
    static constexpr double kTrackGrey = 0.13;
    static constexpr double kZoomOutGrey = 0.55;
    static constexpr double kManualBlockOpacity = 0.7;
    static constexpr double kInferredBlockOpacity = 0.34;
    static constexpr double kDotOpacity = 0.85;

    explicit ScrubberStrip(QQuickItem* parent = nullptr);

    PreviewController* controller() const { return controller_; }
    void setController(PreviewController* controller);
    QColor sky() const { return sky_; }
    void setSky(const QColor& colour);
    QColor amber() const { return amber_; }
    void setAmber(const QColor& colour);
    double overhang() const { return kOverhang; }

    // How often the strip has been drawn: a playhead move must not add to it.
    int paintCount() const { return paintCount_; }

    void paint(QPainter* painter) override;

signals:
    void controllerChanged();
    void coloursChanged();

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    QPointer<PreviewController> controller_;
    QColor sky_;
    QColor amber_;
    int paintCount_ = 0;
};

}  // namespace tavix
