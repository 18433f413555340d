// The one compositor of the program: the editor's preview, the export and the command line all draw through
// it. It holds the picture settings (a plain RendererSettings value), the bound recording and the GL objects
// of its passes, and composites one output frame in the order backdrop, screen picture (placed in 3D by the
// virtual camera, with motion blur), click ripples, cursor, picture-in-picture.
//
// Thread: one thread at a time, with the renderer's GL context current on it. The preview renderer lives on
// the main thread; an export draws with its own copy (copyForExport) on its own thread.
// Owns: its programs, buffers, frame, cursor and camera textures and the export's camera reader; a headless
// EGL context when made with createHeadless or copyForExport. Dropping such a renderer on a thread where its
// context is not current (the main thread, with the window's context) frees its GL objects on a thread of its
// own, where nothing else is current; a thread that drew with it releases it first.
// Output UV: 0..1 across and down the output, origin top-left; sizes are output pixels.
#pragma once

#include "model/RecordingProject.h"
#include "model/effects/CameraPose.h"
#include "model/effects/CursorTrack.h"
#include "model/effects/Matrix4.h"
#include "platform/gl/GlContext.h"
#include "platform/gl/GlFramebuffer.h"
#include "render/BackdropCache.h"
#include "render/CameraFrameReader.h"
#include "render/ContentRect.h"
#include "render/CursorUniforms.h"
#include "render/CursorTexture.h"
#include "render/FrameTexture.h"
#include "render/MipLevels.h"
#include "render/PictureCover.h"
#include "render/RenderPipelines.h"
#include "render/RendererError.h"
#include "render/RendererSettings.h"
#include "render/RipplePass.h"
#include "render/VideoFrameSource.h"

#include <expected>
#include <filesystem>
#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace tavix {

class PreviewRenderer {
public:
    // Colour the output is cleared to before the passes.
    static constexpr float kClearColor[4] = {0.078f, 0.078f, 0.078f, 1.0f};

    // Builds the passes in the OpenGL 3.3 core context current on the calling thread (the preview's).
    static std::expected<std::unique_ptr<PreviewRenderer>, RendererError> createInCurrentContext();
    // Makes a headless context of its own, leaves it current on the calling thread and builds in it.
    static std::expected<std::unique_ptr<PreviewRenderer>, RendererError> createHeadless();

    ~PreviewRenderer();
    PreviewRenderer(const PreviewRenderer&) = delete;
    PreviewRenderer& operator=(const PreviewRenderer&) = delete;

    // The headless context this renderer owns (make it current on the thread that draws), or nullptr.
    gl::GlContext* ownContext() const { return ownContext_.get(); }

    // Settings: a written value takes effect at the next drawn frame. A different cursor style rebuilds the
    // cursor bitmap; the same style does not.
    const RendererSettings& settings() const { return settings_; }
    void setSettings(const RendererSettings& settings);
    const CursorSettings& cursorSettings() const { return settings_.cursorSettings; }
    void setCursorSettings(const CursorSettings& cursorSettings);
    // Stores the settings without any GPU work; the caller rebuilds the cursor bitmap when its style
    // changed (RendererSync knows that from the editor's change counters).
    void adoptSettings(const RendererSettings& settings) { settings_ = settings; }
    // Draws the cursor bitmap of the current style again.
    void rebuildCursorTexture();

    // Playback state, written by the editor controller.
    bool isPlaying() const { return isPlaying_; }
    void setPlaying(bool playing) { isPlaying_ = playing; }
    double currentTime() const { return currentTime_; }
    void setCurrentTime(double seconds) { currentTime_ = seconds; }

    // Binds a recording for the preview; screen frames come from `screenFrames`. Drops the last frame.
    void loadProject(std::shared_ptr<const RecordingProject> project, std::shared_ptr<VideoFrameSource> screenFrames);
    // Binds a recording for export: camera timing from its metadata, the camera reader on camera.mov.
    void loadForExport(std::shared_ptr<const RecordingProject> project);
    // A new headless renderer with the 14 settings copied and the project bound for export, made on a thread of
    // its own (the calling thread's context is never touched) and handed over with no context current, ready
    // for the export thread.
    std::expected<std::unique_ptr<PreviewRenderer>, RendererError> copyForExport(
        std::shared_ptr<const RecordingProject> project) const;
    // The same with the given settings (the editor's, kept without a GL context).
    static std::expected<std::unique_ptr<PreviewRenderer>, RendererError> copyForExport(
        const RendererSettings& settings, std::shared_ptr<const RecordingProject> project);

    const RecordingProject* project() const { return project_.get(); }
    const CursorTrack* cursorTrack() const { return cursorTrack_ ? &*cursorTrack_ : nullptr; }
    double cameraOffset() const { return cameraOffset_; }
    double cameraVisibleFrom() const { return cameraVisibleFrom_; }

    // The preview's camera, written by the editor controller: frames of the camera player (nullptr
    // without one), the item time to ask them for before each frame (none: timeline time - cameraOffset)
    // and where the camera sits on the time line. A source this renderer did not have hands its picture out
    // again: it may have given it to another renderer already (the preview of a window since closed).
    void setCameraFrames(std::shared_ptr<VideoFrameSource> cameraFrames);
    void setCameraItemTime(std::optional<double> seconds) { cameraItemTime_ = seconds; }
    void setCameraOffset(double seconds) { cameraOffset_ = seconds; }
    void setCameraVisibleFrom(double seconds) { cameraVisibleFrom_ = seconds; }
    // The camera picture for timeline time t: the export's reader, else the preview's frames; the last
    // camera picture again when there is no new one; nullptr with neither source or before any picture.
    gl::GlTexture* cameraFrameTexture(double t);
    // The same; a new picture comes with the mip levels the picture-in-picture needs on this output.
    gl::GlTexture* cameraFrameTexture(double t, double outputWidth, double outputHeight);

    // The cursor bitmap of the current style, with its hot spot and size in points.
    const CursorTexture& cursorTexture() const { return cursor_; }

    // Draws one preview frame into `framebuffer` (W x H pixels): clear, backdrop, and with a screen frame every
    // other pass. Does not wait for the GPU.
    void drawPreview(GLuint framebuffer, double outputWidth, double outputHeight);
    // Whether the frame drawPreview drew last asked for the camera picture: a new camera picture changes
    // nothing on screen otherwise (no picture-in-picture, none yet at that time, or no screen frame).
    bool previewUsedCamera() const { return previewUsedCamera_; }
    // From now on the backdrop is drawn once and copied into each frame (see BackdropCache): for the export,
    // whose frames share one size and style. The preview draws it every frame: its target changes size and
    // may be multisampled, which a copy cannot write.
    void keepBackdropDrawn(bool keep = true) { keepsBackdrop_ = keep; }
    // Every pass after the clear, into the framebuffer bound by the caller (viewport already set).
    // `frame` may be nullptr (no screen picture yet); mip levels are made only when it is drawn minified,
    // from `framePixels` (the picture `frame` holds) on the CPU when given, else by the GPU.
    void encodeFrame(gl::GlTexture* frame, const CameraPose& pose, const CameraPose& previous, double t,
                     const ContentRect& rect, double outputWidth, double outputHeight,
                     const RgbaFrame* framePixels = nullptr);
    // The backdrop alone (the frame style's; nothing without it), into the framebuffer bound by the caller.
    void encodeBackdrop(const ContentRect& rect, double outputWidth, double outputHeight);
    // True when clearing and drawing the screen picture would give the picture itself: no frame style, an
    // output of the picture's size, a camera that shows exactly the whole picture flat (texel on pixel) and
    // has not moved since `previous` (no blur). An opaque picture (every video frame is) can then be written
    // straight into the target, with encodeOverlays drawing the rest.
    bool drawsPictureAsIs(const CameraPose& pose, const CameraPose& previous, const ContentRect& rect, int pictureWidth,
                          int pictureHeight, double outputWidth, double outputHeight) const {
        return !whyNotPictureAsIs(pose, previous, rect, pictureWidth, pictureHeight, outputWidth, outputHeight);
    }
    // The condition of drawsPictureAsIs that fails, for the log; nullptr when none does.
    const char* whyNotPictureAsIs(const CameraPose& pose, const CameraPose& previous, const ContentRect& rect,
                                  int pictureWidth, int pictureHeight, double outputWidth, double outputHeight) const;
    // Writes the picture into the target as clearing and drawing it texel on pixel would (see
    // drawsPictureAsIs); false when it does not have the target's size.
    bool writePictureAsIs(gl::GlFramebuffer& target, const RgbaFrame& picture);
    // The passes above the screen picture (click ripples, cursor, picture-in-picture), into the framebuffer
    // bound by the caller.
    void encodeOverlays(const CameraPose& pose, const ContentRect& rect, double t, double outputWidth,
                        double outputHeight);
    // The corner radius the frame pass clips with: the frame style's, 0 without it.
    double frameCornerRadius() const;
    // Motion blur of the frame pass after the settings: 0 when switched off.
    double frameBlur(const CameraPose& pose) const;
    // What encodeOverlays would draw at this frame, one footprint per ripple, cursor and picture-in-picture,
    // computed from the very uniforms the passes draw with; empty when nothing would be drawn. May upload the
    // camera's next picture.
    struct OverlayFootprint {
        PixelBox bounds;            // output pixels, origin top-left, a little generous, may reach past the output
        std::vector<uint8_t> look;  // its uniforms (and camera picture): equal looks draw equal pixels
    };
    std::vector<OverlayFootprint> overlayFootprints(const CameraPose& pose, const ContentRect& rect, double t,
                                                    double outputWidth, double outputHeight);
    // Camera pictures of different frames kept at once: the overlays of this many frames may be planned
    // (overlayFootprints) before any of them is drawn.
    static constexpr size_t kCameraPicturesKept = 4;
    // encodeOverlays, drawn only inside the boxes (output pixels, origin top-left; the scissor is off after).
    void encodeOverlaysInside(const std::vector<PixelBox>& boxes, const CameraPose& pose, const ContentRect& rect,
                              double t, double outputWidth, double outputHeight);
    // encodeOverlays inside `box` only, drawn moved by (right, down) output pixels into the bound framebuffer
    // of the output's size: several frames' overlays side by side in one framebuffer. The viewport stays
    // moved and the scissor is off after.
    void encodeOverlaysMoved(const PixelBox& box, int right, int down, const CameraPose& pose, const ContentRect& rect,
                             double t, double outputWidth, double outputHeight);
    ContentRect contentRect(double outputWidth, double outputHeight) const;
    CameraPose exportPose(double t) const;
    CameraPose currentPose() const { return exportPose(currentTime_); }
    CameraPose previousPose(const CameraPose& current) const;
    std::optional<Matrix4f> makeMVP(const CameraPose& pose, Float2 rectOrigin, Float2 rectSize,
                                    double outputAspect) const;

    // Draws every build of the frame pass once, off screen, so that a rasteriser that compiles a shader the
    // first time it draws with it (Mesa's llvmpipe: a tenth of a second or more each) does so now rather
    // than in the middle of playback. Leaves the GL state as drawing does.
    void compileShadersAhead();
    // Preview only: uploads the source's frame for currentTime when there is a new one.
    void pullVideoFrame();
    // The latest screen picture pulled in the preview, or nullptr.
    gl::GlTexture* lastFrameTexture() { return lastFrame_.texture(); }

private:
    // What the passes of one frame share, worked out once per frame: the output, the content rectangle and
    // the camera's matrix (none when the pose cannot be solved: then no picture, ripples or cursor).
    struct FrameView {
        ContentRect rect;
        double outputWidth = 0;
        double outputHeight = 0;
        double outputAspect = 1;  // width / height
        std::optional<Matrix4f> mvp;
    };

    PreviewRenderer(std::unique_ptr<gl::GlContext> ownContext, RenderPipelines pipelines);
    // Frees the GL objects in the renderer's context (its own made current on the calling thread for it).
    void freeGlObjects();
    static std::expected<std::unique_ptr<PreviewRenderer>, RendererError> build(
        std::unique_ptr<gl::GlContext> ownContext);

    FrameView frameView(const CameraPose& pose, const ContentRect& rect, double outputWidth, double outputHeight) const;
    // pullVideoFrame for a frame drawn at the pose, giving the picture uploaded (nothing when none was): a
    // picture whose level 0 it never samples goes up as the levels its source made alone
    // (FrameTexture::uploadLevelsOnly), and one that went up so and is now drawn larger is asked for again
    // (VideoFrameSource::handOutAgain) and goes up whole.
    std::optional<RgbaFrame> pullVideoFrame(const CameraPose& pose, const ContentRect& rect, double outputWidth,
                                            double outputHeight);

    // Leaves out the pixels in `hole` (which the screen picture will paint over).
    void drawBackdrop(const ContentRect& rect, double outputWidth, double outputHeight,
                      const std::optional<PixelBox>& hole = std::nullopt);
    // The passes draw one frame of `view` for the pose at timeline time t.
    void drawFrame(gl::GlTexture& frame, const CameraPose& pose, const CameraPose& previous, const FrameView& view,
                   const RgbaFrame* framePixels);
    void drawOverlays(const CameraPose& pose, const FrameView& view, double t);
    // What the overlay passes draw at this frame (the same values for drawing and for overlayBounds): no
    // ripples, no cursor, or no camera texture when the pass draws nothing.
    RippleBatch ripplesAt(const CameraPose& pose, const FrameView& view, double t) const;
    std::optional<CursorUniforms> cursorAt(const CameraPose& pose, const FrameView& view, double t) const;
    gl::GlTexture* pipCameraAt(const FrameView& view, double t);
    void drawRipples(const CameraPose& pose, const FrameView& view, double t);
    void drawCursor(const CameraPose& pose, const FrameView& view, double t);
    void drawPiP(const FrameView& view, double t);

    // Hooks completed by the ripple and camera passes.
    void openCameraReader(const std::optional<std::filesystem::path>& cameraMovie);
    // Uploads into the slot of the oldest picture; false (the last picture kept) when the picture is refused.
    // With an output size (else level 0 only), also the mip levels drawPiP will sample; withoutUnreadLevelZero
    // (the export's camera, whose output size and settings stay): level 0 only where the PiP reads it, since
    // drawPiP cannot make levels that a later size needs of a picture that went up without it.
    bool uploadCameraPicture(const RgbaFrame& picture, double outputWidth, double outputHeight,
                             bool withoutUnreadLevelZero = false);

    // Declared first so it outlives every GL object below.
    std::unique_ptr<gl::GlContext> ownContext_;
    std::optional<RenderPipelines> pipelines_;  // always present until the destructor frees it
    RendererSettings settings_;
    bool isPlaying_ = false;
    double currentTime_ = 0;

    std::shared_ptr<const RecordingProject> project_;
    std::optional<CursorTrack> cursorTrack_;
    std::shared_ptr<VideoFrameSource> screenFrames_;
    FrameTexture lastFrame_;

    CursorTexture cursor_;
    bool keepsBackdrop_ = false;
    BackdropCache backdrop_;

    double cameraOffset_ = 0;                          // camera time = timeline time - cameraOffset
    double cameraVisibleFrom_ = 0;                     // timeline time from which the picture-in-picture is drawn
    std::shared_ptr<VideoFrameSource> cameraFrames_;   // preview source of camera pictures
    std::optional<double> cameraItemTime_;             // explicit item time for cameraFrames_
    bool previewUsedCamera_ = false;                   // the last drawPreview asked for a camera picture
    std::unique_ptr<CameraFrameReader> cameraReader_;  // export source of camera pictures
    // A camera picture in a texture: which one (uploads counted) and, from the export's reader, its time.
    struct CameraSlot {
        FrameTexture texture;
        uint64_t picture = 0;
        double readerTime = -1;
    };
    // Camera pictures go into these in turn, the oldest replaced, so an upload never waits for a draw that
    // still samples an earlier picture: the export draws the overlays of several frames (each with its own
    // picture) before it waits for any. cameraSlots_[cameraSlot_] holds the picture of the last frame.
    std::array<CameraSlot, kCameraPicturesKept> cameraSlots_;
    size_t cameraSlot_ = 0;
    // The export's recent camera times and the pictures shown for them: a frame's overlays are drawn after
    // later frames were planned, and the reader never goes back, so a time asked again gets its picture
    // from here (while its slot still holds it).
    struct CameraAnswer {
        double cameraTime = -1;
        uint64_t picture = 0;
    };
    static constexpr size_t kCameraAnswers = 16;
    std::array<CameraAnswer, kCameraAnswers> cameraAnswers_;
    size_t nextCameraAnswer_ = 0;
    uint64_t cameraPictures_ = 0;          // camera pictures uploaded: tells one picture from the next
    MipLevels cameraLevels_;               // reused for each new camera picture
    MipLevels frameLevels_;                // reused for each screen picture drawn minified
    std::vector<uint8_t> flippedPicture_;  // reused by writePictureAsIs
};

}  // namespace tavix
