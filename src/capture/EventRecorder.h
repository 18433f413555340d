// Records what the user does while a recording runs into the package's events.jsonl, one JSON object
// per line: button presses and releases and wheel notches inside the captured area, the pointer sampled
// 120 times a second, key combinations (when keyboard capture is on), switches of the frontmost
// application and the zoom marks of the hot keys. Positions are fractions of the captured area (origin
// top left); times are seconds after the recording's first video frame.
//
// Thread: start, stop and cameraMark on the main thread (start and stop wait for the queue: never call
// them on it); setTimeOrigin, currentCaptureRect, the counters and the setters from any thread. Input
// is handled on the input monitor's thread; the event lists, the file, the sampler and the counters are
// changed only on the "tavix.events" queue. onCameraMark and onClick are called on the main thread.
// Owns: its queue; while recording, the events file and the input monitor (its own X connection).
// The desktop services handed in must outlive it.
#pragma once

#include "capture/CaptureRectTracker.h"
#include "capture/EventsFile.h"
#include "capture/HeldHotKeys.h"
#include "base/concurrency/SerialQueue.h"
#include "model/CaptureScope.h"
#include "model/RecordedEvent.h"
#include "model/geometry/OwnWindows.h"
#include "model/geometry/Screen.h"
#include "model/geometry/WindowSystem.h"
#include "model/shortcuts/KeyLayout.h"
#include "platform/x11/InputMonitor.h"

#include <atomic>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace tavix {

class EventRecorder final : private x11::InputListener {
public:
    // Events wait in memory and are written in batches of this many (and at the origin and the stop).
    static constexpr size_t kBatchSize = 96;
    // ...but none waits longer than about this (plus one sampler tick): the clicks that make the zooms
    // must survive a crash of the process.
    static constexpr double kMaxBufferedSeconds = 1.0;
    static constexpr double kSampleInterval = 1.0 / 120;  // the pointer is sampled 120 times a second
    static constexpr double kSampleLeeway = 0.001;
    // A move is written when the pointer moved more than 0.0004 of the area (squared) since the last one.
    static constexpr double kMoveThresholdSquared = 1.6e-7;

    struct Desktop {
        const WindowSystem& windows;   // screens and window frames
        const KeyLayout& keyLayout;    // the characters of recorded keys
        const OwnWindows& ownWindows;  // input on these is not recorded
        std::string display;           // the X display whose input is watched; empty: $DISPLAY
    };

    explicit EventRecorder(Desktop desktop);
    ~EventRecorder() override;
    EventRecorder(const EventRecorder&) = delete;
    EventRecorder& operator=(const EventRecorder&) = delete;

    // Starts recording into `eventsFile` (created empty). `screen` stands in for a display or window
    // that cannot be found. Fails, with nothing started, only when the file cannot be opened; the
    // error is the user-facing description. Without an X display or XInput 2.2 the recording goes on
    // without the input it cannot see (logged).
    std::expected<void, std::string> start(const Screen& screen, const CaptureScope& scope,
                                           const std::filesystem::path& eventsFile, bool keyboard);

    // The first video frame's time (host seconds); the first call of a recording wins. Returns at once.
    void setTimeOrigin(double pts);

    // Records a zoom mark; any other kind is ignored.
    void cameraMark(RecordedEvent::Kind kind);

    // Stops watching and returns once every event handled so far is written and the file is closed.
    // Fine without a start.
    void stop();

    // The captured area now, in global screen points.
    Rect currentCaptureRect() { return area_.current(); }

    // The key combinations the hot-key manager holds (it publishes them): their presses are marks, not
    // key events. None when unset.
    void setHeldHotKeys(std::shared_ptr<const HeldHotKeys> held);

    int64_t clickCount() const { return clickCount_.load(std::memory_order_relaxed); }
    int64_t eventCount() const { return eventCount_.load(std::memory_order_relaxed); }
    int64_t zoomInCount() const { return zoomInCount_.load(std::memory_order_relaxed); }
    int64_t zoomOutCount() const { return zoomOutCount_.load(std::memory_order_relaxed); }

    // Called on the main thread after a zoom mark was queued for writing.
    void setOnCameraMark(std::function<void(RecordedEvent::Kind)> callback);
    // Called on the main thread with the position of every button press inside the area, after it
    // was queued.
    void setOnClick(std::function<void(Point)> callback);

private:
    // The input monitor's thread.
    void pointerInput(const x11::PointerInput& input) override;
    void keyInput(const x11::KeyInput& input) override;
    void appActivated(const x11::AppActivation& activation) override;
    bool isHeldCombination(const x11::KeyInput& input);

    // Any thread: the pointer now as a fraction of the area.
    std::optional<Point> pointerPosition(const x11::InputMonitor* monitor);

    // The queue.
    void resetForRecording(EventsFile file, std::optional<std::string> frontmostApp);
    void tick(const x11::InputMonitor* monitor);
    void append(RecordedEvent event);
    void flush();
    void finishFile();

    const Desktop desktop_;
    CaptureRectTracker area_;
    bool captureKeyboard_ = false;
    bool running_ = false;                        // main thread
    std::shared_ptr<x11::InputMonitor> monitor_;  // set and cleared on the main thread, around the watch

    std::mutex callbackLock_;
    std::function<void(RecordedEvent::Kind)> onCameraMark_;
    std::function<void(Point)> onClick_;
    std::mutex heldLock_;
    std::shared_ptr<const HeldHotKeys> heldHotKeys_;

    // The queue only.
    std::optional<double> timeOrigin_;
    std::vector<RecordedEvent> pending_;  // before the origin; absolute host times
    std::vector<RecordedEvent> buffer_;   // after it; times relative to the origin
    std::optional<double> bufferedSince_;  // host time at which the oldest event of buffer_ came
    EventsFile file_;
    std::optional<Point> lastSampled_;
    bool lastSecureInput_ = false;
    std::optional<std::string> lastApp_;

    std::atomic<int64_t> clickCount_{0};
    std::atomic<int64_t> eventCount_{0};
    std::atomic<int64_t> zoomInCount_{0};
    std::atomic<int64_t> zoomOutCount_{0};

    SerialQueue queue_{"tavix.events"};  // last: it finishes its tasks before the fields above go
};

}  // namespace tavix
