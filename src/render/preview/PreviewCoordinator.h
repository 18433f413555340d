// The preview item's drawing side: its scene-graph node, showing a framebuffer of the item's size in device
// pixels as an opaque texture. It owns a PreviewRenderer of its own, made in the scene graph's OpenGL
// context on its first frame, which compiles the passes' shaders then (compileShadersAhead): a slower first
// frame rather than a stall at the first zoom or click of a playback. synchronize (the item's paint-node update) takes
// the item's controller and size, making a framebuffer of a new size there; just before the window's frame is rendered,
// the frame is drawn into it: the item's tick for it, then the controller's renderer state copied into the renderer
// (RendererSync) and drawPreview, or, without a controller, with a controller without a compositor or a
// PreviewRenderer that could not be made, a clear to PreviewRenderer::kClearColor (the framebuffer keeps its
// old pixels otherwise). Qt's GL state is restored after every frame. Nothing is allocated per frame.
//
// The scene graph draws the texture without blending: where the compositor blended soft edges (the rounded
// frame corners) its alpha is below 1, and nothing behind the item may show through there.
//
// Thread: the scene graph's render thread, the main thread under the basic render loop, with the scene
// graph's context current; it reaches the item and the controller there.
// Owns: its framebuffer, the texture wrapping it, its PreviewRenderer and the sync's counters; freed with
// the node, in the scene graph's context.
#pragma once

#include "platform/gl/GlFramebuffer.h"
#include "render/PreviewRenderer.h"
#include "render/controller/RendererSync.h"
#include "render/preview/PreviewView.h"

#include <QObject>
#include <QPointer>
#include <QSGSimpleTextureNode>
#include <QSGTexture>
#include <QSize>

#include <memory>
#include <optional>

class QQuickWindow;

namespace tavix {

class PreviewCoordinator : public QObject, public QSGSimpleTextureNode {
    Q_OBJECT

public:
    explicit PreviewCoordinator(QQuickWindow& window);
    ~PreviewCoordinator() override;

    // The item's paint-node update: its controller and its size in device pixels for the frame drawn next.
    // False (logged) when no framebuffer of that size can be made: the node cannot show anything.
    bool synchronize(PreviewView& view, QSize pixelSize);

private:
    // Draws the frame synchronize asked for, before the window's frame is rendered.
    void render();
    // A framebuffer of `size` shown by the node; false when none can be made.
    bool ensureTarget(QSize size);
    // The PreviewRenderer, made on the first call; nullptr (logged once) when it cannot be made here.
    PreviewRenderer* renderer();
    void clearToBackground();

    QQuickWindow& window_;
    QPointer<PreviewView> view_;
    QPointer<PreviewController> controller_;
    bool drawPending_ = false;
    std::optional<gl::GlFramebuffer> target_;
    std::unique_ptr<QSGTexture> texture_;  // wraps target_'s colour texture
    std::unique_ptr<PreviewRenderer> renderer_;
    bool rendererFailed_ = false;
    RendererSync sync_;
};

}  // namespace tavix
