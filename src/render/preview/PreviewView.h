// The live preview of the editor: a Qt Quick item (type PreviewView) on the OpenGL scene graph that
// composites the controller's recording into its whole area, at most 60 frames a second, from the moment it
// is in a window: before any recording is open, while playing and after the end alike. It publishes
// nothing; views over it work out what they need from the controller's state (render/ContentRect.h).
//
// Each beat of the frame clock ticks the controller (always, even when nothing can be drawn), and asks the
// window for a frame only when that frame could look different from the one on screen: while playing, or once
// the playhead, a picture setting, the recording, the camera follower, the item's size or the controller
// changed, or a frame source has a new picture that the frame would show (the camera's only when the frame on
// screen asked for a camera picture: not without a picture-in-picture, nor before the screen movie's first
// picture). An idle editor thus draws nothing: the window keeps showing
// the last frame (the item's framebuffer keeps it), and a software rasteriser does not spend a core redrawing
// it 60 times a second.
//
// Each frame, in this order: the controller's tick, then the coordinator (PreviewCoordinator.h, the item's
// scene-graph node) copies the controller's renderer state into its own PreviewRenderer and draws into the
// item's framebuffer at its size in device pixels, read anew every frame. The frame's tick comes from the frame clock
// (FramePacer) just before the frame is asked for, so that the playhead's views change in the same window frame; a
// frame the window draws for another reason (the first one, a resize) ticks in the drawing call itself. So every drawn
// frame follows exactly one tick, and each asks the window for one frame only.
//
// Thread: main thread. The basic render loop (InterfaceSetup.h) draws there too, which the controller and
// its players require.
// Owns: the frame clock and the frame counts; the coordinator belongs to the scene graph. Holds the
// controller weakly: one that goes away leaves the item drawing the dark grey.
#pragma once

#include "render/controller/PreviewController.h"
#include "render/preview/FramePacer.h"

#include <QPointer>
#include <QQuickItem>

#include <cstdint>
#include <optional>

namespace tavix {

class PreviewCoordinator;

class PreviewView : public QQuickItem {
    Q_OBJECT
    Q_PROPERTY(tavix::PreviewController* controller READ controller WRITE setController NOTIFY controllerChanged)

public:
    // Frames since the item was made: the controller's ticks, the frames drawn into the item, and the beats of
    // the frame clock that asked for no frame because it would have looked as the one on screen.
    struct FrameCounts {
        uint64_t ticks = 0;
        uint64_t drawn = 0;
        uint64_t unchanged = 0;
    };

    explicit PreviewView(QQuickItem* parent = nullptr);
    ~PreviewView() override;

    PreviewController* controller() const { return controller_.data(); }
    // Points the coordinator at the controller from the next frame on; nothing else changes.
    void setController(PreviewController* controller);

    FrameCounts frameCounts() const { return counts_; }

signals:
    void controllerChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* node, UpdatePaintNodeData* data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData& data) override;

private:
    friend class PreviewCoordinator;

    // The frame clock's call: the tick, then the frame is asked for.
    void beginFrame();
    // The drawing call's: ticks unless the clock's tick is waiting for this very frame.
    void tickForDraw();
    // usedCamera: the frame asked for a camera picture (only then can a new one change what it shows).
    void frameDrawn(bool usedCamera);

    void tick();
    // The clock runs while the item can be drawn: in a window and visible.
    void updatePacing();
    // The item's size in device pixels (item size x devicePixelRatio).
    QSize pixelSize() const;

    // What a frame is drawn from, as far as it can change while nothing plays.
    struct PictureInputs {
        PreviewController* controller = nullptr;
        QSize pixels;
        bool hasState = false;
        RendererState::Versions versions;
        double currentTime = 0;
        std::optional<double> cameraItemTime;
        double cameraOffset = 0;
        const VideoFrameSource* screenFrames = nullptr;
        const VideoFrameSource* cameraFrames = nullptr;
        bool operator==(const PictureInputs&) const = default;
    };
    PictureInputs pictureInputs() const;
    // Whether a frame drawn now could differ from the one drawn last.
    bool pictureMayChange() const;

    QPointer<PreviewController> controller_;
    FramePacer pacer_;
    std::optional<PictureInputs> drawnInputs_;  // those of the frame drawn last; none before the first
    bool drawnWithCamera_ = false;              // the frame drawn last asked for a camera picture
    bool tickAwaitsDraw_ = false;
    FrameCounts counts_;
};

}  // namespace tavix
