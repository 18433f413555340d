// The video pass of one export, as steps the export's loop calls in turn for every output frame: take the
// source frames due, wait for room at the encoder, draw the frame, hand the frames finished before it to the
// encoder; then finish. Two output framebuffers and two source textures are used in turn, so the GPU draws
// one frame while the previous one is read back and the next source picture is uploaded. Frames made from
// the decoded planes (see chooseFramePath) are filled on worker threads, several at once, and get their
// overlays on this thread when their turn to be handed over comes; a frame the compositor draws first hands
// over every such frame before it, so the overlays are always drawn in time order.
//
// Output frame i is drawn for time i / fps from the latest source frame at or before that time (the first
// source frame counts as time 0) and is appended as frame k (time k / fps), k counting the frames actually
// appended.
//
// Thread: the export's thread, with the compositor's GL context current from start to destruction.
// Owns: the source reader, the video writer (stopped when the pass is dropped), the framebuffers and the
// textures. Uses: the compositor, which outlives the pass.
#pragma once

#include "base/concurrency/SerialQueue.h"
#include "model/export/ExportSettings.h"
#include "platform/gl/GlFence.h"
#include "platform/gl/GlFramebuffer.h"
#include "platform/media/PrefetchingFrameReader.h"
#include "platform/media/VideoWriter.h"
#include "platform/media/YuvToRgba.h"
#include "render/ExportBackdropPlanes.h"
#include "render/ExportError.h"
#include "render/ExportFrameDraw.h"
#include "render/ExportOverlayPatches.h"
#include "render/FrameTexture.h"
#include "render/PreviewRenderer.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <expected>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace tavix {

class ExportVideoPass {
public:
    // Fraction done, 0..1 (the type of ExportRenderer::Progress).
    using Progress = std::function<void(double)>;

    static constexpr int kProgressEveryFrames = 10;
    // Frames filled from the decoded planes at once: each is filled by one thread, and x264 and the decoder
    // need the other cores.
    static constexpr int kPlanesWorkers = 4;
    // Planes frames in hand at most (being filled, or filled and waiting for their overlays): enough that
    // several are filled at once when the oldest is due.
    static constexpr int kPlanesFramesInHand = 2 * kPlanesWorkers;
    // Frames whose overlays are drawn together at most: the rasteriser is waited for once for all of them.
    static constexpr int kOverlayBatch = static_cast<int>(OverlayPatchDrawer::kFramesTogether);
    // A source sample this close after the frame time still counts as due.
    static constexpr double kSampleTolerance = 0.000001;

    // Makes the framebuffers and starts the writer on `videoFile` at the output size the settings give the
    // source. The compositor's context must be current.
    static std::expected<std::unique_ptr<ExportVideoPass>, ExportError> start(
        PreviewRenderer& renderer, std::unique_ptr<media::PrefetchingFrameReader> reader,
        const ExportSettings& settings, const std::filesystem::path& videoFile, int64_t frameTotal);
    ExportVideoPass(const ExportVideoPass&) = delete;
    ExportVideoPass& operator=(const ExportVideoPass&) = delete;

    // The writer, for a cancel from another thread (VideoWriter::requestCancel).
    media::VideoWriter& writer() { return *writer_; }

    // Takes the source frames due at time t; false when there is no source picture yet (the output frame
    // is left out).
    bool takeSourceFramesDueAt(double t);
    // Blocks until the encoder has room for a picture (or the writer stopped or was cancelled).
    void waitForEncoderRoom();
    // Draws output frame `index` at time t into the framebuffer not being read back (the GPU works on it
    // while the next step reads back the frame before), or starts filling it from the decoded planes. Frames
    // handed over first are reported to `progress` as appendPreviousFrame reports them.
    std::expected<void, ExportError> drawFrame(int64_t index, double t, const Progress& progress);
    // Hands the finished frames before the last one drawn to the encoder (the one drawn before it read
    // back, planes frames once kOverlayBatch are filled or kPlanesFramesInHand are in hand); reports progress
    // every kProgressEveryFrames frames.
    std::expected<void, ExportError> appendPreviousFrame(const Progress& progress);
    // Hands the remaining frames over, then completes the video file (a source read failure fails it here).
    std::expected<void, ExportError> finish(const Progress& progress);
    // Stops the writer at once; its file stays incomplete.
    void cancel();

    int64_t framesAppended() const { return appended_; }

private:
    // Where the export's thread spends its time, for the log: waiting for decoded frames, uploading them,
    // drawing, reading back, and waiting for the encoder.
    struct StageTimes {
        using Clock = std::chrono::steady_clock;
        double source = 0, upload = 0, draw = 0, readBack = 0, planesWait = 0, overlays = 0, encoderWait = 0;
        Clock::time_point mark = Clock::now();
        void add(double& stage);
    };
    // A frame of the planes paths: filled on a worker, then given its overlays.
    struct PlanesFrame {
        std::shared_ptr<const media::I420Image> picture;  // the decoded planes it is made from
        media::I420Image output;
        CameraPose pose;
        double t = 0;
        std::future<void> filled;  // ready once a worker has filled output
        bool overlaid = false;     // its overlays are drawn
    };
    // A frame drawn and not yet handed to the encoder.
    struct Drawn {
        size_t target;
        int64_t index;
        gl::GlFence done;  // signalled once the frame is drawn: its read-back need not wait for the next one
        std::unique_ptr<PlanesFrame> planes;  // instead of a drawn target, for the planes paths
    };

    ExportVideoPass(PreviewRenderer& renderer, std::unique_ptr<media::PrefetchingFrameReader> reader,
                    std::unique_ptr<media::VideoWriter> writer, std::array<std::optional<gl::GlFramebuffer>, 2> targets,
                    int width, int height, double fps, int64_t frameTotal);
    std::optional<media::VideoFrame> nextSample();
    std::expected<void, ExportError> appendOldestDrawn(const Progress& progress);
    // Draws the overlays of the oldest frame (a planes frame) and of the planes frames right after it, up to
    // kOverlayBatch, each waited for until filled.
    bool drawOldestOverlays();
    // Starts filling frame `index` from the decoded planes on a worker.
    void startPlanesFrame(const FramePathChoice& choice, int64_t index, const CameraPose& pose, double t);
    bool oldestIsDue() const;
    // The RGBA picture of the source frame on show made from its planes (as the reader would have made it),
    // for a path that draws it.
    void makePictureFromPlanes();
    // Hands `frame` the buffers of retired planes no frame reads any more, when there are such.
    void givePlanesBack(media::VideoFrame& frame);

    PreviewRenderer& renderer_;
    std::unique_ptr<media::PrefetchingFrameReader> reader_;
    std::unique_ptr<media::VideoWriter> writer_;
    std::array<std::optional<gl::GlFramebuffer>, 2> targets_;
    std::array<FrameTexture, 2> sources_;  // made and dropped while the context is current
    OverlayPatchDrawer overlayPatches_;
    media::YuvToRgba toRgba_;              // the reader's conversion, for makePictureFromPlanes
    ExportBackdropPlanes backdropPlanes_;  // read by the workers once made
    const int width_;
    const int height_;
    const double fps_;
    const int64_t frameTotal_;
    const ContentRect rect_;

    std::optional<media::MediaError> readFailure_;
    std::optional<media::VideoFrame> pending_;         // the next source frame, not due yet
    double sourceOrigin_ = 0;                          // time of the first source frame
    std::optional<media::VideoFrame> current_;         // the source frame on show
    std::shared_ptr<media::I420Image> currentPlanes_;  // its decoded planes, when it came with them
    // Planes of earlier source frames, kept until no frame reads them, then given back to the reader with a
    // source frame (it then fills them instead of allocating and clearing new ones).
    std::vector<std::shared_ptr<media::I420Image>> retiredPlanes_;
    size_t sourceSlot_ = 0;  // the texture holding current_ once uploaded
    bool uploaded_ = false;
    // Two frames the compositor drew (the one being drawn and the one before it), or planes frames after at
    // most one of those, at most kPlanesFramesInHand + 1.
    std::deque<Drawn> drawn_;
    int64_t appended_ = 0;
    std::map<std::string_view, int64_t> framesByPath_;  // frames drawn for each reason of chooseFramePath
    StageTimes times_;
    // Declared last: dropped first, they finish the fills in hand while the frames above still exist.
    std::vector<std::unique_ptr<SerialQueue>> planesWorkers_;
};

}  // namespace tavix
