#include "render/PreviewRenderer.h"

#include "base/log/Log.h"
#include "platform/media/RgbaPixels.h"
#include "render/BackdropPass.h"
#include "render/CameraMVP.h"
#include "render/CameraTiming.h"
#include "render/CursorPass.h"
#include "render/FramePass.h"
#include "render/Minification.h"
#include "render/OverlayBounds.h"
#include "render/PiPPass.h"
#include "render/RendererPoses.h"
#include "render/RipplePass.h"
#include "render/ScissorBands.h"
#include "render/TexelOnPixel.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>
#include <future>
#include <iterator>

namespace tavix {

std::expected<std::unique_ptr<PreviewRenderer>, RendererError> PreviewRenderer::createInCurrentContext() {
    return build(nullptr);
}

std::expected<std::unique_ptr<PreviewRenderer>, RendererError> PreviewRenderer::createHeadless() {
    auto context = gl::GlContext::create();
    if (!context) {
        TAVIX_LOG("render", error, "no OpenGL context: %s", context.error().message.c_str());
        return std::unexpected(RendererError{"no OpenGL 3.3 core context", context.error().message});
    }
    return build(std::move(*context));
}

std::expected<std::unique_ptr<PreviewRenderer>, RendererError> PreviewRenderer::build(
    std::unique_ptr<gl::GlContext> ownContext) {
    auto pipelines = RenderPipelines::build();
    if (!pipelines) return std::unexpected(pipelines.error());
    std::unique_ptr<PreviewRenderer> renderer(new PreviewRenderer(std::move(ownContext), std::move(*pipelines)));
    renderer->rebuildCursorTexture();
    return renderer;
}

PreviewRenderer::PreviewRenderer(std::unique_ptr<gl::GlContext> ownContext, RenderPipelines pipelines)
    : ownContext_(std::move(ownContext)), pipelines_(std::move(pipelines)) {}

PreviewRenderer::~PreviewRenderer() {
    // A renderer with a context of its own goes wherever its last owner lets it go: the editor's export ends on
    // the main thread. That thread holds the window's GLX context, beside which libglvnd refuses ours, so the
    // deletions would land on the window's own objects of the same names; and a switch that succeeded would
    // leave the thread with no context at all under Qt Quick, which believes its own is still current. So the
    // objects are freed on a thread of their own unless ours is the calling thread's current context already.
    if (ownContext_ && !ownContext_->isCurrent()) {
        std::async(std::launch::async, [this] { freeGlObjects(); }).get();
        return;
    }
    freeGlObjects();
}

void PreviewRenderer::freeGlObjects() {
    // GL objects must be freed in the context they were made in.
    std::optional<gl::ScopedCurrent> current;
    if (ownContext_ && !ownContext_->isCurrent()) {
        current.emplace(*ownContext_);
        // Without a context current the deletions below do nothing: the objects go with the context.
        if (!current->ok()) TAVIX_LOG("render", error, "the compositor's context cannot be made current to free it");
    }
    lastFrame_.clear();
    cursor_.clear();
    backdrop_.clear();
    for (CameraSlot& slot : cameraSlots_) slot.texture.clear();
    pipelines_.reset();
}

void PreviewRenderer::setSettings(const RendererSettings& settings) {
    const bool styleChanged = settings.cursorSettings.style != settings_.cursorSettings.style;
    settings_ = settings;
    if (styleChanged) rebuildCursorTexture();
}

void PreviewRenderer::setCursorSettings(const CursorSettings& cursorSettings) {
    const bool styleChanged = cursorSettings.style != settings_.cursorSettings.style;
    settings_.cursorSettings = cursorSettings;
    if (styleChanged) rebuildCursorTexture();
}

void PreviewRenderer::loadProject(std::shared_ptr<const RecordingProject> project,
                                  std::shared_ptr<VideoFrameSource> screenFrames) {
    project_ = std::move(project);
    cursorTrack_.reset();
    if (project_) cursorTrack_.emplace(*project_);
    screenFrames_ = std::move(screenFrames);
    lastFrame_.clear();
    if (screenFrames_) screenFrames_->handOutAgain();  // this renderer has none of its frames yet
    if (project_)
        TAVIX_LOG("render", info, "renderer loaded %s clicks=%ld", project_->url.filename().c_str(),
                  static_cast<long>(project_->clicks.size()));
}

void PreviewRenderer::setCameraFrames(std::shared_ptr<VideoFrameSource> cameraFrames) {
    if (cameraFrames == cameraFrames_) return;
    cameraFrames_ = std::move(cameraFrames);
    if (cameraFrames_) cameraFrames_->handOutAgain();  // this renderer has none of its pictures yet
}

void PreviewRenderer::loadForExport(std::shared_ptr<const RecordingProject> project) {
    project_ = std::move(project);
    cursorTrack_.reset();
    if (project_) cursorTrack_.emplace(*project_);
    screenFrames_.reset();
    lastFrame_.clear();
    cameraFrames_.reset();
    cameraItemTime_.reset();
    cameraOffset_ = project_ ? exportCameraOffset(project_->meta) : 0;
    cameraVisibleFrom_ = project_ ? exportCameraVisibleFrom(project_->meta) : 0;
    openCameraReader(project_ ? project_->cameraURL() : std::nullopt);
}

std::expected<std::unique_ptr<PreviewRenderer>, RendererError> PreviewRenderer::copyForExport(
    std::shared_ptr<const RecordingProject> project) const {
    return copyForExport(settings_, std::move(project));
}

std::expected<std::unique_ptr<PreviewRenderer>, RendererError> PreviewRenderer::copyForExport(
    const RendererSettings& settings, std::shared_ptr<const RecordingProject> project) {
    // The caller's thread may hold the window's GLX context (Qt Quick draws on the main thread), beside which
    // libglvnd refuses to make an EGL context current: the copy is made on a thread of its own and handed over
    // with no context current.
    return std::async(std::launch::async,
                      [&settings, project = std::move(project)]() mutable {
                          auto copy = createHeadless();
                          if (!copy) return copy;
                          (*copy)->setSettings(settings);
                          (*copy)->loadForExport(std::move(project));
                          (*copy)->ownContext_->release();
                          return copy;
                      })
        .get();
}

ContentRect PreviewRenderer::contentRect(double outputWidth, double outputHeight) const {
    return tavix::contentRect(project_.get(), settings_.frameStyle, outputWidth, outputHeight);
}

CameraPose PreviewRenderer::exportPose(double t) const { return tavix::exportPose(settings_, t); }

CameraPose PreviewRenderer::previousPose(const CameraPose& current) const {
    return tavix::previousPose(settings_, isPlaying_, currentTime_, current);
}

std::optional<Matrix4f> PreviewRenderer::makeMVP(const CameraPose& pose, Float2 rectOrigin, Float2 rectSize,
                                                 double outputAspect) const {
    return tavix::makeMVP(pose, rectOrigin, rectSize, outputAspect, contentAspect(project_.get()));
}

PreviewRenderer::FrameView PreviewRenderer::frameView(const CameraPose& pose, const ContentRect& rect,
                                                      double outputWidth, double outputHeight) const {
    FrameView view{rect, outputWidth, outputHeight, outputWidth / std::max(outputHeight, 1.0), std::nullopt};
    view.mvp = makeMVP(pose, rect.origin, rect.size, view.outputAspect);
    return view;
}

void PreviewRenderer::pullVideoFrame() {
    if (!screenFrames_) return;
    if (std::optional<RgbaFrame> frame = screenFrames_->newFrame(currentTime_)) lastFrame_.upload(*frame);
}

std::optional<RgbaFrame> PreviewRenderer::pullVideoFrame(const CameraPose& pose, const ContentRect& rect,
                                                         double outputWidth, double outputHeight) {
    if (!screenFrames_) return std::nullopt;
    const std::optional<Matrix4f> mvp =
        makeMVP(pose, rect.origin, rect.size, outputWidth / std::max(outputHeight, 1.0));
    const auto levelZeroUnread = [&](int width, int height) {
        return mvp && neverSamplesLevelZero(*mvp, width, height, outputWidth, outputHeight);
    };
    // A picture that went up without level 0 and is now drawn larger is asked for again, whole.
    const gl::GlTexture* shown = lastFrame_.texture();
    if (shown && !shown->samplesLevelZero() && !levelZeroUnread(shown->width(), shown->height()))
        screenFrames_->handOutAgain();
    std::optional<RgbaFrame> frame = screenFrames_->newFrame(currentTime_);
    if (!frame) return std::nullopt;
    // Drawn at half its size or less, the picture is its levels: a quarter of the bytes to upload.
    const bool uploaded = (levelZeroUnread(frame->width, frame->height) && lastFrame_.uploadLevelsOnly(*frame)) ||
                          lastFrame_.upload(*frame);
    return uploaded ? frame : std::nullopt;
}

void PreviewRenderer::drawPreview(GLuint framebuffer, double outputWidth, double outputHeight) {
    previewUsedCamera_ = false;
    const ContentRect rect = contentRect(outputWidth, outputHeight);
    const CameraPose pose = currentPose();
    // Its pixels (and the levels made beside them) serve this frame only: the source reuses them later.
    const std::optional<RgbaFrame> pulled = pullVideoFrame(pose, rect, outputWidth, outputHeight);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, static_cast<GLsizei>(std::max(outputWidth, 0.0)),
               static_cast<GLsizei>(std::max(outputHeight, 0.0)));
    pipelines_->beginFrame();
    glClearColor(kClearColor[0], kClearColor[1], kClearColor[2], kClearColor[3]);
    glClear(GL_COLOR_BUFFER_BIT);

    gl::GlTexture* frame = lastFrame_.texture();
    if (!frame) {
        // No screen frame yet: the backdrop alone (encodeFrame would draw it first, to the same pixels).
        if (settings_.frameStyle.enabled) drawBackdrop(rect, outputWidth, outputHeight);
        return;
    }
    encodeFrame(frame, pose, previousPose(pose), currentTime_, rect, outputWidth, outputHeight,
                pulled ? &*pulled : nullptr);
}

void PreviewRenderer::encodeFrame(gl::GlTexture* frame, const CameraPose& pose, const CameraPose& previous, double t,
                                  const ContentRect& rect, double outputWidth, double outputHeight,
                                  const RgbaFrame* framePixels) {
    pipelines_->beginFrame();
    const FrameView view = frameView(pose, rect, outputWidth, outputHeight);
    if (settings_.frameStyle.enabled) {
        // Beneath what the picture will paint over opaquely the backdrop would never show.
        std::optional<PixelBox> hole;
        if (frame && view.mvp)
            hole = pixelsCoveredByPicture(*view.mvp, rect, frameCornerRadius(), outputWidth, outputHeight);
        drawBackdrop(rect, outputWidth, outputHeight, hole);
    }
    if (frame) drawFrame(*frame, pose, previous, view, framePixels);
    drawOverlays(pose, view, t);
}

void PreviewRenderer::encodeBackdrop(const ContentRect& rect, double outputWidth, double outputHeight) {
    pipelines_->beginFrame();
    if (settings_.frameStyle.enabled) drawBackdrop(rect, outputWidth, outputHeight);
}

void PreviewRenderer::encodeOverlays(const CameraPose& pose, const ContentRect& rect, double t, double outputWidth,
                                     double outputHeight) {
    pipelines_->beginFrame();
    drawOverlays(pose, frameView(pose, rect, outputWidth, outputHeight), t);
}

namespace {

// The bytes of a uniform block (floats only: no padding), for comparing looks.
template <typename Block>
std::vector<uint8_t> lookOf(const Block& block, uint64_t extra = 0) {
    std::vector<uint8_t> bytes(sizeof(Block) + sizeof(extra));
    std::memcpy(bytes.data(), &block, sizeof(Block));
    std::memcpy(bytes.data() + sizeof(Block), &extra, sizeof(extra));
    return bytes;
}

}  // namespace

std::vector<PreviewRenderer::OverlayFootprint> PreviewRenderer::overlayFootprints(const CameraPose& pose,
                                                                                  const ContentRect& rect, double t,
                                                                                  double outputWidth,
                                                                                  double outputHeight) {
    const FrameView view = frameView(pose, rect, outputWidth, outputHeight);
    std::vector<OverlayFootprint> footprints;
    const RippleBatch ripples = ripplesAt(pose, view, t);
    for (int i = 0; i < ripples.count; ++i)
        footprints.push_back(
            {rippleBounds(ripples.instances[i], outputWidth, outputHeight), lookOf(ripples.instances[i])});
    if (const std::optional<CursorUniforms> cursor = cursorAt(pose, view, t))
        footprints.push_back({cursorBounds(*cursor, outputWidth, outputHeight), lookOf(*cursor)});
    if (gl::GlTexture* camera = pipCameraAt(view, t)) {
        const PiPUniforms uniforms =
            pipUniforms(settings_.pip, outputWidth, outputHeight, camera->width(), camera->height());
        footprints.push_back(
            {pipBounds(uniforms, outputWidth, outputHeight), lookOf(uniforms, cameraSlots_[cameraSlot_].picture)});
    }
    return footprints;
}

void PreviewRenderer::encodeOverlaysInside(const std::vector<PixelBox>& boxes, const CameraPose& pose,
                                           const ContentRect& rect, double t, double outputWidth, double outputHeight) {
    pipelines_->beginFrame();
    const FrameView view = frameView(pose, rect, outputWidth, outputHeight);
    for (const PixelBox& box : boxes)
        drawInside(box, static_cast<int>(outputHeight), [&] { drawOverlays(pose, view, t); });
}

void PreviewRenderer::encodeOverlaysMoved(const PixelBox& box, int right, int down, const CameraPose& pose,
                                          const ContentRect& rect, double t, double outputWidth, double outputHeight) {
    pipelines_->beginFrame();
    const FrameView view = frameView(pose, rect, outputWidth, outputHeight);
    // GL's rows count upwards: moving down is a lower viewport.
    glViewport(right, -down, static_cast<GLsizei>(outputWidth), static_cast<GLsizei>(outputHeight));
    const PixelBox moved{box.left + right, box.top + down, box.right + right, box.bottom + down};
    drawInside(moved, static_cast<int>(outputHeight), [&] { drawOverlays(pose, view, t); });
}

void PreviewRenderer::drawOverlays(const CameraPose& pose, const FrameView& view, double t) {
    drawRipples(pose, view, t);
    drawCursor(pose, view, t);
    drawPiP(view, t);
}

const char* PreviewRenderer::whyNotPictureAsIs(const CameraPose& pose, const CameraPose& previous,
                                               const ContentRect& rect, int pictureWidth, int pictureHeight,
                                               double outputWidth, double outputHeight) const {
    if (settings_.frameStyle.enabled) return "framed: a backdrop and corners to draw";
    if (!coversEveryPixelCentre(rect, outputWidth, outputHeight)) return "bars beside the picture to leave clear";
    const FrameView view = frameView(pose, rect, outputWidth, outputHeight);
    const std::optional<Matrix4f>& mvp = view.mvp;
    if (!mvp || !isDrawnTexelOnPixel(*mvp, pictureWidth, pictureHeight, outputWidth, outputHeight))
        return "the camera zooms, pans or turns";
    if (frameBlur(pose) == 0) return nullptr;
    const std::optional<Matrix4f> previousMvp = makeMVP(previous, rect.origin, rect.size, view.outputAspect);
    // As the frame pass decides it is still.
    return !previousMvp || previousMvp->m == mvp->m ? nullptr : "motion blur";
}

bool PreviewRenderer::writePictureAsIs(gl::GlFramebuffer& target, const RgbaFrame& picture) {
    if (!picture.pixels || picture.width != target.width() || picture.height != target.height() ||
        picture.strideBytes < picture.width * 4)
        return false;
    // The framebuffer's row 0 is the bottom of the output, so the rows go in bottom first.
    const int rowBytes = picture.width * 4;
    flippedPicture_.resize(static_cast<size_t>(rowBytes) * static_cast<size_t>(picture.height));
    media::copyRowsReversed(picture.pixels, picture.strideBytes, flippedPicture_.data(), rowBytes, picture.width,
                            picture.height);
    target.colour().upload(flippedPicture_.data(), rowBytes);
    return true;
}

double PreviewRenderer::frameBlur(const CameraPose& pose) const {
    return settings_.motionBlurEnabled ? pose.motionBlur * settings_.motionBlurStrength : 0;
}

void PreviewRenderer::drawBackdrop(const ContentRect& rect, double outputWidth, double outputHeight,
                                   const std::optional<PixelBox>& hole) {
    const BackdropUniforms uniforms = backdropUniforms(settings_.frameStyle, rect, outputWidth, outputHeight);
    const PixelBox output{0, 0, static_cast<int>(outputWidth), static_cast<int>(outputHeight)};
    if (keepsBackdrop_ &&
        backdrop_.copyInto(uniforms, output, hole, [&] { pipelines_->backdropPSO.draw(uniforms, nullptr); }))
        return;
    if (!hole) return pipelines_->backdropPSO.draw(uniforms, nullptr);
    drawAroundHole(*hole, output, output.bottom, [&] { pipelines_->backdropPSO.draw(uniforms, nullptr); });
}

double PreviewRenderer::frameCornerRadius() const {
    return settings_.frameStyle.enabled ? settings_.frameStyle.cornerRadius : 0;
}

void PreviewRenderer::drawFrame(gl::GlTexture& frame, const CameraPose& pose, const CameraPose& previous,
                                const FrameView& view, const RgbaFrame* framePixels) {
    const std::optional<Matrix4f>& mvp = view.mvp;
    if (!mvp) return;  // no solvable camera: no picture this frame
    const ContentRect& rect = view.rect;
    const double outputWidth = view.outputWidth, outputHeight = view.outputHeight;
    const Matrix4f previousMvp = makeMVP(previous, rect.origin, rect.size, view.outputAspect).value_or(*mvp);
    const double blur = frameBlur(pose);
    const double cornerRadius = frameCornerRadius();
    if (!frame.hasMipmaps() &&
        isDrawnSmallerThanSource(*mvp, frame.width(), frame.height(), outputWidth, outputHeight)) {
        if (framePixels && framePixels->width == frame.width() && framePixels->height == frame.height()) {
            // The whole chain, as the GPU would make it, without stalling its queue (see MipLevels): made
            // beside the picture by its source (the player's decoding thread) when it did, else here.
            const MipLevels* made = framePixels->levels;
            if (!made || !made->isFullChainOf(frame.width(), frame.height())) {
                frameLevels_.build(*framePixels, frame.fullChainLevels());
                made = &frameLevels_;
            }
            made->uploadInto(frame);
        } else {
            frame.generateMipmaps();
        }
    }
    const ContentScissor scissor(rect, outputWidth, outputHeight);
    const FrameUniforms uniforms =
        frameUniforms(*mvp, previousMvp, blur, cornerRadius, rect, outputWidth, outputHeight);
    const bool still = isStillFrame(uniforms, *mvp, previousMvp, outputWidth, outputHeight);
    // Square corners around a rectangle holding every pixel centre clip nothing: the opaque picture is
    // written without the clip, the discard or blending, which the rasteriser does far faster. With round
    // corners that holds inside them, where the picture covers every pixel whole.
    const RenderPipeline& unclipped = still ? pipelines_->frameUnclippedStillPSO : pipelines_->frameUnclippedPSO;
    const RenderPipeline& clipped = still ? pipelines_->frameStillPSO : pipelines_->framePSO;
    if (uniforms.cornerRadius == 0 && coversEveryPixelCentre(rect, outputWidth, outputHeight))
        return unclipped.draw(uniforms, &frame);
    const std::optional<PixelBox> inside = pixelsCoveredByPicture(*mvp, rect, cornerRadius, outputWidth, outputHeight);
    if (!inside) return clipped.draw(uniforms, &frame);
    const int height = static_cast<int>(outputHeight);
    drawInside(*inside, height, [&] { unclipped.draw(uniforms, &frame); });
    drawAroundHole(*inside, contentPixels(rect, outputWidth, outputHeight), height,
                   [&] { clipped.draw(uniforms, &frame); });
}

void PreviewRenderer::compileShadersAhead() {
    constexpr int kWidth = 64, kHeight = 36;  // output and picture sizes: nothing of them is kept
    auto target = gl::GlFramebuffer::create(kWidth, kHeight);
    auto minified = gl::GlTexture::create(kWidth * 2 + 2, kHeight * 2 + 2);
    auto magnified = gl::GlTexture::create(kWidth / 2 + 2, kHeight / 2 + 2);
    if (!target || !minified || !magnified) return;
    minified->generateMipmaps();
    const RendererSettings kept = settings_;
    settings_.frameStyle.enabled = true;
    settings_.motionBlurEnabled = true;
    target->bind();
    glViewport(0, 0, kWidth, kHeight);
    CameraPose still;
    CameraPose moving = still;
    moving.motionBlur = 1;
    moving.target = {0.6f, 0.6f};
    const ContentRect rect{{0.1f, 0.1f}, {0.8f, 0.8f}};
    for (gl::GlTexture* picture : {&*minified, &*magnified}) {
        // The backdrop and the frame pass still and moving, unclipped and clipped by the rounded corners.
        encodeFrame(picture, still, still, 0, rect, kWidth, kHeight);
        encodeFrame(picture, moving, still, 0, rect, kWidth, kHeight);
        pipelines_->pipPSO.draw(pipUniforms(settings_.pip, kWidth, kHeight, picture->width(), picture->height()),
                                picture);
    }
    const RippleInstance ripple{};
    pipelines_->ripplePSO.draw(&ripple, sizeof ripple, nullptr, 1);
    if (cursor_.texture()) pipelines_->cursorPSO.draw(CursorUniforms{}, cursor_.texture());
    settings_ = kept;
}

void PreviewRenderer::rebuildCursorTexture() { cursor_.rebuild(settings_.cursorSettings.style); }

void PreviewRenderer::openCameraReader(const std::optional<std::filesystem::path>& cameraMovie) {
    cameraReader_.reset();
    for (CameraSlot& slot : cameraSlots_) slot = CameraSlot{};  // no picture of an earlier recording
    cameraAnswers_ = {};
    if (cameraMovie) cameraReader_ = std::make_unique<CameraFrameReader>(*cameraMovie);
}

RippleBatch PreviewRenderer::ripplesAt(const CameraPose& pose, const FrameView& view, double t) const {
    if (!settings_.rippleSettings.enabled || !project_ || !view.mvp) return {};
    return collectRipples(project_->clicks, settings_.rippleSettings, *view.mvp, view.rect, pose.framing, t,
                          view.outputAspect);
}

void PreviewRenderer::drawRipples(const CameraPose& pose, const FrameView& view, double t) {
    const RippleBatch batch = ripplesAt(pose, view, t);
    if (batch.count == 0) return;
    pipelines_->ripplePSO.draw(batch.instances.data(), batch.count * sizeof(RippleInstance), nullptr, batch.count);
}

std::optional<CursorUniforms> PreviewRenderer::cursorAt(const CameraPose& pose, const FrameView& view, double t) const {
    const CursorSettings& cursor = settings_.cursorSettings;
    if (!cursor.visible || !cursor_.texture() || !cursorTrack_ || cursorTrack_->samples().empty() || !project_ ||
        !view.mvp)
        return std::nullopt;
    return cursorUniforms(*cursorTrack_, cursor, project_->meta, pose, *view.mvp, view.rect,
                          {cursor_.sizePoints(), cursor_.hotspotPoints()}, t);  // nothing behind the camera
}

void PreviewRenderer::drawCursor(const CameraPose& pose, const FrameView& view, double t) {
    const std::optional<CursorUniforms> uniforms = cursorAt(pose, view, t);
    if (!uniforms) return;
    pipelines_->cursorPSO.draw(*uniforms, cursor_.texture());
}

gl::GlTexture* PreviewRenderer::cameraFrameTexture(double t) { return cameraFrameTexture(t, 0, 0); }

gl::GlTexture* PreviewRenderer::cameraFrameTexture(double t, double outputWidth, double outputHeight) {
    previewUsedCamera_ = true;
    const double cameraTime = std::max(t - cameraOffset_, 0.0);
    if (cameraReader_) {
        const auto slotOf = [&](auto holds) {
            return std::find_if(cameraSlots_.begin(), cameraSlots_.end(),
                                [&](const CameraSlot& slot) { return slot.picture > 0 && holds(slot); });
        };
        const auto answered = std::find_if(cameraAnswers_.begin(), cameraAnswers_.end(),
                                           [&](const CameraAnswer& a) { return a.cameraTime == cameraTime; });
        if (answered != cameraAnswers_.end()) {
            const auto held = slotOf([&](const CameraSlot& slot) { return slot.picture == answered->picture; });
            if (held != cameraSlots_.end()) {
                cameraSlot_ = static_cast<size_t>(held - cameraSlots_.begin());
                return held->texture.texture();
            }
        }
        // The reader repeats its frame until time moves past it: each frame is uploaded once while its
        // picture is still in a slot.
        if (const media::VideoFrame* frame = cameraReader_->frame(cameraTime)) {
            const auto held = slotOf([&](const CameraSlot& slot) { return slot.readerTime == frame->ptsSeconds; });
            const media::RgbaImage& image = frame->image;
            if (held != cameraSlots_.end())
                cameraSlot_ = static_cast<size_t>(held - cameraSlots_.begin());
            else if (uploadCameraPicture(
                         RgbaFrame{image.width, image.height, image.stride(), image.pixels.data(), nullptr},
                         outputWidth, outputHeight, true))
                cameraSlots_[cameraSlot_].readerTime = frame->ptsSeconds;
            cameraAnswers_[nextCameraAnswer_] = CameraAnswer{cameraTime, cameraSlots_[cameraSlot_].picture};
            nextCameraAnswer_ = (nextCameraAnswer_ + 1) % kCameraAnswers;
        }
        return cameraSlots_[cameraSlot_].texture.texture();
    }
    if (cameraFrames_) {
        if (std::optional<RgbaFrame> frame = cameraFrames_->newFrame(cameraItemTime_.value_or(cameraTime)))
            uploadCameraPicture(*frame, outputWidth, outputHeight);
        return cameraSlots_[cameraSlot_].texture.texture();
    }
    return nullptr;
}

bool PreviewRenderer::uploadCameraPicture(const RgbaFrame& picture, double outputWidth, double outputHeight,
                                          bool withoutUnreadLevelZero) {
    const auto oldest =
        std::min_element(cameraSlots_.begin(), cameraSlots_.end(),
                         [](const CameraSlot& a, const CameraSlot& b) { return a.picture < b.picture; });
    // The levels the picture-in-picture will sample, made from the picture in hand (see MipLevels).
    const PiPUniforms uniforms = pipUniforms(settings_.pip, outputWidth, outputHeight, picture.width, picture.height);
    const int levels = outputHeight > 0 ? pipLevelsNeeded(uniforms, picture.width, picture.height, outputHeight) : 0;
    if (levels > 0) cameraLevels_.build(picture, levels);
    // Drawn at half its size or less, the picture is its levels: a quarter of the bytes to upload.
    const bool levelsOnly = withoutUnreadLevelZero && levels > 0 &&
                            pipNeverSamplesLevelZero(uniforms, picture.width, picture.height, outputHeight);
    if (levelsOnly ? !oldest->texture.uploadLevelsOnly(picture, cameraLevels_) : !oldest->texture.upload(picture))
        return false;  // the earlier picture stays in use
    cameraSlot_ = static_cast<size_t>(oldest - cameraSlots_.begin());
    oldest->picture = ++cameraPictures_;
    oldest->readerTime = -1;
    if (levels > 0 && !levelsOnly) cameraLevels_.uploadInto(*oldest->texture.texture());
    return true;
}

gl::GlTexture* PreviewRenderer::pipCameraAt(const FrameView& view, double t) {
    if (t < cameraVisibleFrom_ || !settings_.pip.enabled) return nullptr;
    return cameraFrameTexture(t, view.outputWidth, view.outputHeight);
}

void PreviewRenderer::drawPiP(const FrameView& view, double t) {
    gl::GlTexture* camera = pipCameraAt(view, t);
    if (!camera) return;
    const PiPUniforms uniforms =
        pipUniforms(settings_.pip, view.outputWidth, view.outputHeight, camera->width(), camera->height());
    // A camera picture drawn at less than half its size is sampled through mip levels (no shimmer). A new
    // picture came with them; one shown again after the settings changed makes the missing ones here.
    const int levels = pipLevelsNeeded(uniforms, camera->width(), camera->height(), view.outputHeight);
    if (camera->mipMaxLevel() < levels) camera->generateMipmaps(levels);
    pipelines_->pipPSO.draw(uniforms, camera);
}

}  // namespace tavix
