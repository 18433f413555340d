#include "render/preview/PreviewCoordinator.h"

#include "base/log/Log.h"

// After the GL headers of the renderer (libepoxy), which Qt's OpenGL headers then leave alone.
#include <QQuickOpenGLUtils>
#include <QQuickWindow>
#include <QtQuick/qsgtexture_platform.h>

namespace tavix {
namespace {

// Errors the scene graph left pending in its context are not ours; taken before our calls check theirs.
// Bounded: a lost context may answer with an error forever.
void discardHostErrors() {
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

}  // namespace

PreviewCoordinator::PreviewCoordinator(QQuickWindow& window) : window_(window) {
    // The framebuffer's row 0 is its bottom row; the scene graph's textures start at the top.
    setTextureCoordinatesTransform(MirrorVertically);
    setFiltering(QSGTexture::Linear);
    connect(&window_, &QQuickWindow::beforeRendering, this, &PreviewCoordinator::render, Qt::DirectConnection);
}

PreviewCoordinator::~PreviewCoordinator() = default;

bool PreviewCoordinator::synchronize(PreviewView& view, QSize pixelSize) {
    view_ = &view;
    controller_ = view.controller();
    setRect(0, 0, view.width(), view.height());
    if (!ensureTarget(pixelSize)) return false;
    drawPending_ = true;
    return true;
}

bool PreviewCoordinator::ensureTarget(QSize size) {
    if (target_ && target_->width() == size.width() && target_->height() == size.height()) return true;
    discardHostErrors();
    auto made = gl::GlFramebuffer::create(size.width(), size.height());
    QQuickOpenGLUtils::resetOpenGLState();
    if (!made) {
        TAVIX_LOG("preview", error, "no %dx%d framebuffer for the preview: %s", size.width(), size.height(),
                  made.error().message.c_str());
        return false;
    }
    // No alpha channel: the scene graph draws it opaque.
    std::unique_ptr<QSGTexture> texture(
        QNativeInterface::QSGOpenGLTexture::fromNative(made->colour().id(), &window_, size));
    setTexture(texture.get());
    texture_ = std::move(texture);
    target_.emplace(std::move(*made));
    markDirty(DirtyMaterial);
    return true;
}

void PreviewCoordinator::render() {
    if (!drawPending_) return;
    drawPending_ = false;
    if (view_) view_->tickForDraw();
    discardHostErrors();
    RendererState* state = controller_ ? controller_->renderer() : nullptr;
    PreviewRenderer* renderer = state ? this->renderer() : nullptr;
    if (renderer) {
        sync_.apply(*state, *renderer);
        renderer->drawPreview(target_->id(), target_->width(), target_->height());
    } else {
        clearToBackground();
    }
    QQuickOpenGLUtils::resetOpenGLState();
    if (view_) view_->frameDrawn(renderer && renderer->previewUsedCamera());
}

PreviewRenderer* PreviewCoordinator::renderer() {
    if (!renderer_ && !rendererFailed_) {
        auto made = PreviewRenderer::createInCurrentContext();
        if (made) {
            renderer_ = std::move(*made);
            renderer_->compileShadersAhead();
        } else {
            rendererFailed_ = true;
            TAVIX_LOG("preview", error, "the preview cannot composite: %s (%s)", made.error().description.c_str(),
                      made.error().detail.c_str());
        }
    }
    return renderer_.get();
}

void PreviewCoordinator::clearToBackground() {
    target_->bind();
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    const float* c = PreviewRenderer::kClearColor;
    glClearColor(c[0], c[1], c[2], c[3]);
    glClear(GL_COLOR_BUFFER_BIT);
}

}  // namespace tavix
