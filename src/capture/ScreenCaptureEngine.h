// Records the picture of a display, a region of one or a window into screen.mov: HEVC at the
// capture's pixel size, 60 fps, movie fragments every 10 s (cut at a frame tick, holding every picture and
// the sound up to it, the last picture lasting to the cut), without the pointer (the editor draws it
// from the events) and without Tavix's own windows. A window keeps the movie's size fixed at the start:
// its picture sits at the top-left corner, scaled down when it grew (never up), the rest black, and
// each frame's content rectangle says where (fittedWindowRect reads it back).
// The first complete frame starts the writer session and is the recording's time origin (onFirstFrame).
// Frames the writer cannot take at once, and changes the grabber missed because the frames before still
// held its images, are dropped and counted, never waited for. After the last
// change of the picture a copy of it is written at the time of the last frame the stream delivered
// (the static tail), so the movie lasts as long as the recording.
// With capturesSystemAudio, what the default sink plays is recorded into a stereo AAC track from
// the first complete frame on, placed at the time it is heard, to the end of the recording; without a
// sound server or a monitor to record from, screen.mov simply has no audio track. A sound server that goes
// away while recording ends the sound there (silence after it), which onSystemAudioFailure and the report tell.
//
// Thread: start and stop may be called from any thread except the engine's queue, one at a time;
// they block until done. All capture state lives on the queue "tavix.capture", where the grabbed
// frames and the recorded sound are handled one at a time. onFirstFrame runs on that queue;
// onInterrupt on that queue for writer failures and on the grab thread for stream stops.
// pixelWidth, pixelHeight, scaleFactor and hasSystemAudioTrack are written by start and read after it
// returned. Owns: the X connection and the grab thread of a running capture, the system-audio record
// stream, the writer of screen.mov and the last complete frame (one grabbed image) until stop.
#pragma once

#include "model/CaptureScope.h"
#include "model/Geometry.h"
#include "model/geometry/OwnWindows.h"
#include "platform/audio/RecordStream.h"
#include "platform/x11/ScreenFrame.h"

#include <atomic>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>

namespace tavix {

namespace media {
class CaptureWriter;
class CaptureVideoInput;
class CaptureAudioInput;
class UnwrittenBytes;
}  // namespace media
namespace x11 {
class ScreenGrabber;
}
class SerialQueue;

class ScreenCaptureEngine {
public:
    // The system-audio track's nominal rate, bits a second.
    static constexpr int64_t kSystemAudioBitRate = 160000;

    struct Config {
        uint32_t displayID = 0;  // the session's choice; the engine takes the display from scope
        CaptureScope scope;
        int64_t fps = 60;  // must fit a 32-bit integer
        double bppCoefficient = 0.05;
        std::filesystem::path outputURL;  // the package's screen.mov
        bool capturesSystemAudio = false;
    };

    struct Report {
        std::optional<double> firstFramePTS;  // host seconds of the first complete frame
        int64_t droppedFrames = 0;
        bool interrupted = false;
        std::optional<std::string> interruptReason;
        int64_t completeFrames = 0;
        int64_t idleFrames = 0;
        std::optional<double> lastCompletePTS;
        std::optional<double> lastAnyPTS;
        std::optional<Rect> firstContentRect;
        std::optional<Rect> lastContentRect;
        int64_t contentRectChanges = 0;
        bool hasSystemAudio = false;  // screen.mov carries system audio (some of it was written)
        // Why the system audio ended before the recording did, for the user; none when it ran to the end.
        std::optional<std::string> systemAudioFailure;
        bool operator==(const Report&) const = default;
    };

    class CaptureError {
    public:
        enum class Kind { displayNotFound, writerSetupFailed, noDisplayAvailable, streamFailed };

        static CaptureError displayNotFound(uint32_t displayID) { return {Kind::displayNotFound, displayID, {}}; }
        static CaptureError writerSetupFailed(std::string text) {
            return {Kind::writerSetupFailed, 0, std::move(text)};
        }
        static CaptureError noDisplayAvailable() { return {Kind::noDisplayAvailable, 0, {}}; }
        // The screen stream could not start; the text is the grabber's own, for the user.
        static CaptureError streamFailed(std::string text) { return {Kind::streamFailed, 0, std::move(text)}; }

        Kind kind() const { return kind_; }
        // The text the user reads.
        std::string description() const;
        bool operator==(const CaptureError&) const = default;

    private:
        CaptureError(Kind kind, uint32_t displayID, std::string text)
            : kind_(kind), displayID_(displayID), text_(std::move(text)) {}
        Kind kind_;
        uint32_t displayID_;
        std::string text_;
    };

    // What the session never changes: the X display to record ($DISPLAY when empty), the movie
    // fragment length (tests shorten it) and the application's own windows, left out of display and
    // region pictures (nothing: this process's windows by _NET_WM_PID; it must outlive the engine).
    struct Setup {
        static constexpr double kMovieFragmentInterval = 10;  // seconds a killed recording may lose at most
        std::string xDisplay;
        double movieFragmentInterval = kMovieFragmentInterval;
        const OwnWindows* ownWindows = nullptr;
    };

    ScreenCaptureEngine();
    explicit ScreenCaptureEngine(Setup setup);
    ~ScreenCaptureEngine();
    ScreenCaptureEngine(const ScreenCaptureEngine&) = delete;
    ScreenCaptureEngine& operator=(const ScreenCaptureEngine&) = delete;

    // Set before start.
    std::function<void(double firstFramePTS)> onFirstFrame;
    std::function<void(const std::string& reason)> onInterrupt;
    // Told once, on the queue, when the system audio ends before the recording (the sound server stopped, or
    // the output went away): the picture goes on, screen.mov's sound is silent from then on.
    std::function<void(const std::string& failure)> onSystemAudioFailure;

    // Returns once the stream runs and the writer writes. A failure after the writer was made leaves
    // it until stop, which the caller always calls.
    std::expected<void, CaptureError> start(const Config& config);
    // The recording ends at endPTS (host seconds): what the stream delivers after it, picture or sound, is
    // left out from now on, while the other recorders stop before this one does. Any thread.
    void endAt(double endPTS);
    // Stops the stream, writes the static tail, completes the file and reports. Never fails; fine
    // without a start. endPTS: when the recording ended (host seconds): what the stream delivers after
    // it is left out, however long the stream takes to stop on a busy machine, and the static tail
    // carries the last picture to it. None: the end is now and the tail goes to the last frame.
    Report stop(std::optional<double> endPTS = std::nullopt);

    int64_t pixelWidth() const { return pixelWidth_; }
    int64_t pixelHeight() const { return pixelHeight_; }
    double scaleFactor() const { return scaleFactor_; }
    // Whether screen.mov has a system-audio track.
    bool hasSystemAudioTrack() const { return hasSystemAudioTrack_; }
    // Any thread: the bytes of the recording that screen.mov's writer holds and has not written yet (its
    // movie fragment so far), which the file still needs room for; 0 when nothing is recorded.
    int64_t unwrittenBytes() const;

private:
    struct State;

    std::expected<void, CaptureError> setupWriter(const Config& config);
    void handleSample(const x11::ScreenFrame& frame);
    void handleAudio(const audio::RecordStream::Block& block);
    // Writes the system audio heard before `time` (host seconds); later sound waits.
    void writeSoundUntil(double time);
    // The first `frames` of the block.
    void appendSound(const audio::RecordStream::Block& block, int frames);
    // A frame of any kind at pts, the sound before it written: when a movie fragment has lasted its interval,
    // the last picture is carried to pts and the fragment cut there, the sound and every picture before it
    // in it, so that a kill loses no more than the interval of either. The next fragment begins at pts with
    // the new picture (newPicture: the caller appends it next) or a copy of the last. Whether it cut.
    bool cutFragmentIfDue(double pts, bool newPicture);
    // A complete or missed frame that could not be written.
    void countDropped();
    // A complete frame is in the movie: the last picture, its time and the count.
    void noteWritten(const x11::ScreenFrame& frame);
    // The picture held back, when the writer takes it now (evenIfBusy: also without room, at a cut or the end).
    void writeHeldBack(bool evenIfBusy);
    void trackContentRect(const Rect& rect);
    void checkWriterFailure();
    // On the queue: the system audio ended before the recording did.
    void noteSystemAudioLost();
    void handleStreamStop(const std::string& description);
    // recordingEnd: the movie lasts at least until then (host seconds).
    void appendStaticTail(std::optional<double> recordingEnd);
    Report report() const;

    const Setup setup_;
    int64_t pixelWidth_ = 0;
    int64_t pixelHeight_ = 0;
    double scaleFactor_ = 2.0;  // until the first start
    bool hasSystemAudioTrack_ = false;
    // What every writer the engine makes holds for its file.
    const std::shared_ptr<media::UnwrittenBytes> unwritten_;
    // Set by endAt and stop, read on the queue.
    std::atomic<double> endPTS_{std::numeric_limits<double>::infinity()};
    std::unique_ptr<State> state_;        // the queue's
    std::unique_ptr<SerialQueue> queue_;  // last: stopped first, running what was posted before the state goes
};

// A copy of the frame at another time (the static tail's), sharing its picture.
x11::ScreenFrame retimed(const x11::ScreenFrame& frame, double pts);

}  // namespace tavix
