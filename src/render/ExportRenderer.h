// Renders a recording package with its effects into a video file, offline and as fast as the machine
// allows: screen.mov is decoded ahead on the reader's thread, every output frame is composited with a
// private compositor in its own headless GL context and read back on the export's thread, and the
// encoder thread converts and encodes it; then the audio stage gives the file its sound.
//
// Output frame i is drawn for time i / fps from the latest source frame at or before that time (the
// first source frame counts as time 0) and is appended as frame k (time k / fps), k counting the
// frames actually appended. The video goes to a hidden ".tavix-video-<UUID>.<ext>" beside the
// destination; the destination is replaced only when everything succeeded, and every failure or
// cancellation removes the temporary file and leaves the destination as it was.
//
// Thread: exportVideo runs on one worker thread (never the main thread) and makes the compositor's
// context current there while it runs; progress is called on that thread. cancel from any thread.
// Owns: the compositor (normally a copy made by PreviewRenderer::copyForExport) and its context.
// One ExportRenderer serves one export.
#pragma once

#include "model/RecordingProject.h"
#include "model/export/ExportSettings.h"
#include "render/ExportError.h"
#include "render/PreviewRenderer.h"

#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>

namespace tavix {

class ExportRenderer {
public:
    // Fraction done, 0..1: after every kProgressEveryFrames appended frames, and 1 at the end.
    using Progress = std::function<void(double)>;

    static constexpr int kProgressEveryFrames = 10;
    // While the encoder's queue is full the export sleeps this long between looks (and cancel checks).
    static constexpr int kWriterPollMs = 4;
    // A source sample this close after the frame time still counts as due.
    static constexpr double kSampleTolerance = 0.000001;

    // Nothing when there is no compositor or it has no headless context of its own to draw with.
    static std::unique_ptr<ExportRenderer> create(std::unique_ptr<PreviewRenderer> renderer);

    // The compositor that draws the frames; settings may be changed only before exportVideo starts.
    PreviewRenderer& renderer() { return *renderer_; }

    std::expected<void, ExportError> exportVideo(const RecordingProject& project, const ExportSettings& settings,
                                                 const std::filesystem::path& destination, const Progress& progress);

    // Asks the running (or next) export to stop; it ends with ExportError::cancelled within a frame.
    void cancel();
    bool isCancelled() const;

    // The number of output frames for a duration: max(1, duration x fps rounded half away from zero);
    // nothing when that is not a count below 2^31.
    static std::optional<int64_t> frameCount(double duration, int64_t fps);

private:
    explicit ExportRenderer(std::unique_ptr<PreviewRenderer> renderer) : renderer_(std::move(renderer)) {}

    std::unique_ptr<PreviewRenderer> renderer_;
    mutable std::mutex cancelLock_;
    bool cancelled_ = false;
};

}  // namespace tavix
