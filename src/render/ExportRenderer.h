// Renders a recording package with its effects into a video file, offline and as fast as the machine
// allows: screen.mov is decoded ahead on the reader's thread, every output frame is composited with a
// private compositor in its own headless GL context and read back on the export's thread, and the
// encoder thread converts and encodes it (the video pass, ExportVideoPass); meanwhile the sound is
// pre-mixed on a thread of its own (AudioPremixAhead), and then the audio stage gives the file its
// sound. The video goes to a hidden ".tavix-video-<UUID>.<ext>" beside the destination; the
// destination is replaced only when everything succeeded, and every failure or cancellation removes
// the temporary files and leaves the destination as it was. The export holds its temporaries while it
// runs; when it starts it removes the temporaries in the destination's folder that no running export
// holds (left by one that was killed outright).
//
// Thread: exportVideo runs on one worker thread (never the main thread) and makes the compositor's
// context current there while it runs; progress is called on that thread. cancel from any thread: it
// also wakes the export's wait for the encoder.
// Owns: the compositor (normally a copy made by PreviewRenderer::copyForExport) and its context.
// One ExportRenderer serves one export.
#pragma once

#include "model/RecordingProject.h"
#include "model/export/ExportSettings.h"
#include "platform/media/PrefetchingFrameReader.h"
#include "render/ExportError.h"
#include "render/PreviewRenderer.h"

#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>

namespace tavix {
namespace media {
class VideoWriter;
}

class ExportRenderer {
public:
    // Fraction done, 0..1: after every ExportVideoPass::kProgressEveryFrames appended frames, and 1 at the end.
    using Progress = std::function<void(double)>;

    // Nothing when there is no compositor or it has no headless context of its own to draw with.
    static std::unique_ptr<ExportRenderer> create(std::unique_ptr<PreviewRenderer> renderer);

    // The compositor that draws the frames; settings may be changed only before exportVideo starts.
    PreviewRenderer& renderer() { return *renderer_; }

    // The project's screen movie opened for its export, or nullptr when it cannot be (exportVideo then tells
    // why). Its frames are decoded ahead from the moment it is opened: opened while the compositor is made,
    // the first ones are ready when the video pass starts. Any thread.
    static std::unique_ptr<media::PrefetchingFrameReader> openScreenAhead(const RecordingProject& project);

    // `screen`: the project's screen movie from openScreenAhead, or nullptr to open it here.
    std::expected<void, ExportError> exportVideo(const RecordingProject& project, const ExportSettings& settings,
                                                 const std::filesystem::path& destination, const Progress& progress,
                                                 std::unique_ptr<media::PrefetchingFrameReader> screen = nullptr);

    // Asks the running (or next) export to stop; it ends with ExportError::cancelled within a frame, or
    // within a second of sound while the audio is mixed. A cancel that comes after the destination was
    // replaced changes nothing.
    void cancel();
    bool isCancelled() const;

    // No screen refreshes this often; more output frames per second would only repeat the screen movie's.
    static constexpr int64_t kMaxFrameRate = 1000;
    // A recording this much longer than its screen movie has a damaged meta.json (RecordingProject.h).
    static constexpr double kLengthBeyondMovie = tavix::kLengthBeyondMovie;

    // Refuses a frame rate that is not positive or is above kMaxFrameRate (so it also fits the file's 32-bit
    // time scale).
    static std::expected<void, ExportError> checkFrameRate(int64_t fps);

    // No screen is wider or higher (X counts its coordinates in 16 bits).
    static constexpr int64_t kLargestScreenSide = 32767;

    // Refuses a recording whose length is not a positive finite number of seconds, or whose capture
    // width or height is not positive or beyond kLargestScreenSide: it would export a single frame or a
    // black picture. The message names the value, and the meta.json field where meta.json holds it.
    static std::expected<void, ExportError> checkRecording(const RecordingProject& project);

    // Refuses a recording length (seconds) that the screen movie of movieSeconds cannot back
    // (lengthBackedByMovie): longer than it by more than kLengthBeyondMovie. An unknown movie length (not > 0)
    // refuses nothing. Asked of meta.json's duration where it is the project's length (a project loaded without a
    // movie reader); a length held to the movie (screenMovieSeconds), as every loaded project's is, is the
    // movie's, and a recording cut short (lengthIsTheMovies) is as long as the picture it saved.
    static std::expected<void, ExportError> checkLengthBackedByMovie(double duration, double movieSeconds);

    // Refuses a camera path with a pose that no picture can be drawn with (a number that is not finite):
    // every frame from there on would be black. The message names the time.
    static std::expected<void, ExportError> checkCameraPath(const RendererSettings& settings);

    // Refuses a frame whose padding leaves the picture no room (half of the output or more on each side):
    // every frame would show the backdrop alone.
    static std::expected<void, ExportError> checkPictureRoom(const FrameStyle& frameStyle);

    // Refuses an output picture (the settings' output size of a source of this size) that the format's
    // encoder does not take at the settings' bit rate; the message names the smallest picture it takes.
    static std::expected<void, ExportError> checkPictureSize(const ExportSettings& settings, int64_t sourceWidth,
                                                             int64_t sourceHeight);

    // The number of output frames for a duration: max(1, duration x fps rounded half away from zero);
    // nothing when that is not a count below 2^31.
    static std::optional<int64_t> frameCount(double duration, int64_t fps);

private:
    // While it lives, a cancel also cancels the writer, which wakes the export's waits for it.
    class CancelWakes {
    public:
        CancelWakes(ExportRenderer& exporter, media::VideoWriter& writer);
        ~CancelWakes();
        CancelWakes(const CancelWakes&) = delete;
        CancelWakes& operator=(const CancelWakes&) = delete;

    private:
        ExportRenderer& exporter_;
    };

    explicit ExportRenderer(std::unique_ptr<PreviewRenderer> renderer) : renderer_(std::move(renderer)) {}

    std::unique_ptr<PreviewRenderer> renderer_;
    mutable std::mutex cancelLock_;
    bool cancelled_ = false;                       // guarded by cancelLock_
    media::VideoWriter* runningWriter_ = nullptr;  // guarded by cancelLock_
};

}  // namespace tavix
