#include "capture/EventRecorder.h"

#include "base/concurrency/HostClock.h"
#include "base/concurrency/MainThread.h"
#include "base/json/JsonWrite.h"
#include "base/log/Log.h"
#include "base/text/Numbers.h"
#include "capture/KeyCombo.h"
#include "model/RecordedEventJson.h"
#include "model/geometry/ScreenSpaces.h"

#include <algorithm>

namespace tavix {
namespace {

// X11 has no secure text input to observe: this never turns on, so no gap is ever written. The key
// filter (isStoredKeyPress) keeps typed passwords out of the file instead.
constexpr bool secureInputIsOn() { return false; }

std::string positionText(const std::optional<Point>& position) {
    if (!position) return "nil";
    return "(" + text::formatShortest(position->x) + ", " + text::formatShortest(position->y) + ")";
}

RecordedEvent pointerEvent(RecordedEvent::Kind kind, double t, const Point& position) {
    RecordedEvent event;
    event.t = t;
    event.type = kind;
    event.x = position.x;
    event.y = position.y;
    return event;
}

}  // namespace

EventRecorder::EventRecorder(Desktop desktop) : desktop_(std::move(desktop)), area_(desktop_.windows) {
    const std::vector<Screen> all = screens(desktop_.windows);
    const uint32_t mainDisplay = all.empty() ? 0 : all.front().displayID.value_or(0);
    area_.reset(CaptureScope::display(mainDisplay), all.empty() ? Screen{} : all.front());
}

EventRecorder::~EventRecorder() {
    if (running_) stop();
}

std::expected<void, std::string> EventRecorder::start(const Screen& screen, const CaptureScope& scope,
                                                      const std::filesystem::path& eventsFile, bool keyboard) {
    area_.reset(scope, screen);
    captureKeyboard_ = keyboard;
    auto file = EventsFile::create(eventsFile);
    if (!file) return std::unexpected(file.error());

    auto monitor = x11::InputMonitor::open(desktop_.display, desktop_.ownWindows);
    if (monitor) {
        monitor_ = std::move(*monitor);
    } else {
        TAVIX_LOG("events", error, "cannot watch the input: %s", monitor.error().c_str());
        monitor_.reset();
    }
    std::optional<std::string> frontmostApp = monitor_ ? monitor_->frontmostApp() : std::nullopt;
    queue_.sync([&] { resetForRecording(std::move(*file), std::move(frontmostApp)); });

    if (monitor_) {
        if (auto watching = monitor_->startWatching(*this, keyboard); !watching)
            TAVIX_LOG("events", error, "cannot watch the input: %s", watching.error().c_str());
    }
    const std::shared_ptr<const x11::InputMonitor> sampled = monitor_;
    queue_.async([this, sampled] { tick(sampled.get()); });  // the first sample is taken at once
    queue_.startTimer(kSampleInterval, kSampleLeeway, [this, sampled] { tick(sampled.get()); });
    running_ = true;
    TAVIX_LOG("events", info, "event recorder started keyboard=%s", keyboard ? "true" : "false");
    return {};
}

void EventRecorder::resetForRecording(EventsFile file, std::optional<std::string> frontmostApp) {
    pending_.clear();
    buffer_.clear();
    bufferedSince_.reset();
    timeOrigin_.reset();
    clickCount_.store(0, std::memory_order_relaxed);
    eventCount_.store(0, std::memory_order_relaxed);
    zoomInCount_.store(0, std::memory_order_relaxed);
    zoomOutCount_.store(0, std::memory_order_relaxed);
    lastSampled_.reset();
    lastApp_ = std::move(frontmostApp);  // the application in front at the start is no switch
    lastSecureInput_ = secureInputIsOn();
    file_ = std::move(file);
}

void EventRecorder::setTimeOrigin(double pts) {
    queue_.async([this, pts] {
        if (timeOrigin_) return;
        timeOrigin_ = pts;
        const size_t rebased = pending_.size();
        for (RecordedEvent& event : pending_) {
            event.t = std::max(0.0, event.t - pts);
            buffer_.push_back(std::move(event));
        }
        pending_.clear();
        flush();
        TAVIX_LOG("events", info, "time origin set pts=%f flushed=%ld", pts, long(rebased));
    });
}

void EventRecorder::cameraMark(RecordedEvent::Kind kind) {
    if (kind != RecordedEvent::Kind::zoomIn && kind != RecordedEvent::Kind::zoomOut) return;
    const double t = hostNow();
    const std::optional<Point> position = pointerPosition(monitor_.get());
    queue_.async([this, kind, t, position, monitor = monitor_] {
        (kind == RecordedEvent::Kind::zoomIn ? zoomInCount_ : zoomOutCount_).fetch_add(1, std::memory_order_relaxed);
        RecordedEvent event;
        event.t = t;
        event.type = kind;
        if (position) {
            event.x = position->x;
            event.y = position->y;
        }
        if (monitor) event.app = monitor->frontmostApp();
        append(std::move(event));
    });
    TAVIX_LOG("events", info, "camera mark %s at %s", std::string(RecordedEvent::rawValue(kind)).c_str(),
              positionText(position).c_str());
    std::lock_guard guard(callbackLock_);
    if (onCameraMark_) postToMain([callback = onCameraMark_, kind] { callback(kind); });
}

void EventRecorder::stop() {
    queue_.stopTimer();
    if (monitor_) monitor_->stopWatching();
    queue_.sync([this] { finishFile(); });
    monitor_.reset();  // blocks still queued keep their own reference
    running_ = false;
    TAVIX_LOG("events", info, "event recorder stopped events=%ld clicks=%ld", long(eventCount()), long(clickCount()));
}

void EventRecorder::setHeldHotKeys(std::shared_ptr<const HeldHotKeys> held) {
    std::lock_guard guard(heldLock_);
    heldHotKeys_ = std::move(held);
}

void EventRecorder::setOnCameraMark(std::function<void(RecordedEvent::Kind)> callback) {
    std::lock_guard guard(callbackLock_);
    onCameraMark_ = std::move(callback);
}

void EventRecorder::setOnClick(std::function<void(Point)> callback) {
    std::lock_guard guard(callbackLock_);
    onClick_ = std::move(callback);
}

std::optional<Point> EventRecorder::pointerPosition(const x11::InputMonitor* monitor) {
    if (!monitor) return std::nullopt;
    const std::optional<Point> pixels = monitor->pointerPixels();
    if (!pixels) return std::nullopt;
    return area_.normalizedPosition(*pixels);
}

void EventRecorder::pointerInput(const x11::PointerInput& input) {
    const std::optional<Point> position = area_.normalizedPosition(input.rootPixels);
    if (!position) return;  // outside the captured area: neither written nor counted
    switch (input.action) {
        case x11::PointerInput::Action::press: {
            queue_.async([this, input, position = *position, monitor = monitor_] {
                clickCount_.fetch_add(1, std::memory_order_relaxed);
                RecordedEvent event = pointerEvent(RecordedEvent::Kind::click, input.time, position);
                event.button = input.button;
                event.clickCount = input.clickCount;
                event.app = monitor->frontmostApp();
                append(std::move(event));
            });
            std::lock_guard guard(callbackLock_);
            if (onClick_) postToMain([callback = onClick_, position = *position] { callback(position); });
            break;
        }
        case x11::PointerInput::Action::release:
            queue_.async([this, input, position = *position] {
                RecordedEvent event = pointerEvent(RecordedEvent::Kind::up, input.time, position);
                event.button = input.button;
                append(std::move(event));
            });
            break;
        case x11::PointerInput::Action::scroll:
            queue_.async([this, input, position = *position] {
                RecordedEvent event = pointerEvent(RecordedEvent::Kind::scroll, input.time, position);
                event.scrollDX = input.scrollDX;
                event.scrollDY = input.scrollDY;
                append(std::move(event));
            });
            break;
    }
}

void EventRecorder::keyInput(const x11::KeyInput& input) {
    if (!captureKeyboard_ || !isStoredKeyPress(input) || isHeldCombination(input)) return;
    RecordedEvent event;
    event.t = input.time;
    event.type = RecordedEvent::Kind::key;
    event.combo = keyCombo(input, desktop_.keyLayout);
    event.app = monitor_->frontmostApp();
    queue_.async([this, event = std::move(event)]() mutable { append(std::move(event)); });
}

bool EventRecorder::isHeldCombination(const x11::KeyInput& input) {
    if (!input.virtualKey) return false;
    std::lock_guard guard(heldLock_);
    return heldHotKeys_ && heldHotKeys_->holds(*input.virtualKey, input.modifierFlags);
}

void EventRecorder::appActivated(const x11::AppActivation& activation) {
    queue_.async([this, activation] {
        if (activation.app == lastApp_) return;  // two absent names are equal too
        lastApp_ = activation.app;
        RecordedEvent event;
        event.t = activation.time;
        event.type = RecordedEvent::Kind::appChange;
        event.app = activation.app;
        append(std::move(event));
    });
}

void EventRecorder::tick(const x11::InputMonitor* monitor) {
    const double t = hostNow();
    // A quiet pointer fills no batch: what waits is written anyway, so a crash loses little.
    if (bufferedSince_ && t - *bufferedSince_ >= kMaxBufferedSeconds) flush();
    if (const bool secure = secureInputIsOn(); secure != lastSecureInput_) {
        lastSecureInput_ = secure;
        RecordedEvent gap;
        gap.t = t;
        gap.type = RecordedEvent::Kind::gap;
        gap.reason = secure ? "secureInputBegan" : "secureInputEnded";
        append(std::move(gap));
    }
    const std::optional<Point> position = pointerPosition(monitor);
    if (!position) return;
    if (lastSampled_) {
        const double dx = position->x - lastSampled_->x, dy = position->y - lastSampled_->y;
        if (dx * dx + dy * dy <= kMoveThresholdSquared) return;  // slow drift adds up until it passes
    }
    lastSampled_ = position;
    append(pointerEvent(RecordedEvent::Kind::move, t, *position));
}

void EventRecorder::append(RecordedEvent event) {
    eventCount_.fetch_add(1, std::memory_order_relaxed);
    if (!timeOrigin_) {
        pending_.push_back(std::move(event));
        return;
    }
    event.t = std::max(0.0, event.t - *timeOrigin_);
    if (buffer_.empty()) bufferedSince_ = hostNow();
    buffer_.push_back(std::move(event));
    if (buffer_.size() >= kBatchSize) flush();
}

void EventRecorder::flush() {
    if (buffer_.empty() || !file_.isOpen()) return;
    std::string lines;
    for (const RecordedEvent& event : buffer_) {
        try {
            lines += encodeEventLine(event);
        } catch (const json::EncodeError& error) {
            TAVIX_LOG("events", error, "an event that cannot be encoded is left out: %s", error.what());
        }
    }
    buffer_.clear();
    bufferedSince_.reset();
    if (auto written = file_.write(lines); !written)
        TAVIX_LOG("events", error, "写入 events.jsonl 失败：%s", written.error().c_str());
}

void EventRecorder::finishFile() {
    if (!timeOrigin_ && !pending_.empty()) {
        // No video frame ever came: the events are timed from the first of them.
        const double first = pending_.front().t;
        for (RecordedEvent& event : pending_) {
            event.t = std::max(0.0, event.t - first);
            buffer_.push_back(std::move(event));
        }
        pending_.clear();
    }
    flush();
    file_.close();
}

}  // namespace tavix
