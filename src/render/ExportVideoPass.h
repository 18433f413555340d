// The video pass of one export, as steps the export's loop calls in turn for every output frame: take the
// source frames due, wait for room at the encoder, draw the frame, hand the frame drawn before it to the
// encoder; then finish. Two output framebuffers and two source textures are used in turn, so the GPU draws
// one frame while the previous one is read back and the next source picture is uploaded.
//
// Output frame i is drawn for time i / fps from the latest source frame at or before that time (the first
// source frame counts as time 0) and is appended as frame k (time k / fps), k counting the frames actually
// appended.
//
// Thread: the export's thread, with the compositor's GL context current from start to destruction.
// Owns: the source reader, the video writer (stopped when the pass is dropped), the framebuffers and the
// textures. Uses: the compositor, which outlives the pass.
#pragma once

#include "model/export/ExportSettings.h"
#include "platform/gl/GlFence.h"
#include "platform/gl/GlFramebuffer.h"
#include "platform/media/PrefetchingFrameReader.h"
#include "platform/media/VideoWriter.h"
#include "render/ExportError.h"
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
#include <map>
#include <memory>
#include <optional>
#include <string_view>

namespace tavix {

class ExportVideoPass {
public:
    // Fraction done, 0..1 (the type of ExportRenderer::Progress).
    using Progress = std::function<void(double)>;

    static constexpr int kProgressEveryFrames = 10;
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
    // Draws output frame `index` at time t into the framebuffer not being read back; the GPU works on it
    // while the next step reads back the frame before.
    std::expected<void, ExportError> drawFrame(int64_t index, double t);
    // Reads back the frame drawn before the last one and hands it to the encoder (nothing with fewer than
    // two frames drawn); reports progress every kProgressEveryFrames frames.
    std::expected<void, ExportError> appendPreviousFrame(const Progress& progress);
    // Hands the last frame over, then completes the video file (a source read failure fails it here).
    std::expected<void, ExportError> finish(const Progress& progress);
    // Stops the writer at once; its file stays incomplete.
    void cancel();

    int64_t framesAppended() const { return appended_; }

private:
    // Where the export's thread spends its time, for the log: waiting for decoded frames, uploading them,
    // drawing, reading back, and waiting for the encoder.
    struct StageTimes {
        using Clock = std::chrono::steady_clock;
        double source = 0, upload = 0, draw = 0, readBack = 0, encoderWait = 0;
        Clock::time_point mark = Clock::now();
        void add(double& stage);
    };
    // A frame drawn and not yet read back.
    struct Drawn {
        size_t target;
        int64_t index;
        gl::GlFence done;  // signalled once the frame is drawn: its read-back need not wait for the next one
        std::optional<media::I420Image> planes;  // the finished frame of the planes path: nothing to read back
    };

    ExportVideoPass(PreviewRenderer& renderer, std::unique_ptr<media::PrefetchingFrameReader> reader,
                    std::unique_ptr<media::VideoWriter> writer, std::array<std::optional<gl::GlFramebuffer>, 2> targets,
                    int width, int height, double fps, int64_t frameTotal);
    std::optional<media::VideoFrame> nextSample();
    std::expected<void, ExportError> appendOldestDrawn(const Progress& progress);

    PreviewRenderer& renderer_;
    std::unique_ptr<media::PrefetchingFrameReader> reader_;
    std::unique_ptr<media::VideoWriter> writer_;
    std::array<std::optional<gl::GlFramebuffer>, 2> targets_;
    std::array<FrameTexture, 2> sources_;  // made and dropped while the context is current
    OverlayPatchDrawer overlayPatches_;
    const int width_;
    const int height_;
    const double fps_;
    const int64_t frameTotal_;
    const ContentRect rect_;

    std::optional<media::MediaError> readFailure_;
    std::optional<media::VideoFrame> pending_;  // the next source frame, not due yet
    double sourceOrigin_ = 0;                   // time of the first source frame
    std::optional<media::VideoFrame> current_;  // the source frame on show
    size_t sourceSlot_ = 0;                     // the texture holding current_ once uploaded
    bool uploaded_ = false;
    std::deque<Drawn> drawn_;  // at most two: the frame being drawn and the one before it
    int64_t appended_ = 0;
    std::map<std::string_view, int64_t> framesByPath_;  // frames drawn for each reason of chooseFramePath
    StageTimes times_;
};

}  // namespace tavix
