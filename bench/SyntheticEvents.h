// The events the benches write, as the event recorder writes them: 125 lines a second, mostly moves of a
// wandering pointer, a click (press and release) every 2 s, keys, scrolls, app changes and a few zoom marks.
// The same seed every run, so every run reads the same file. Thread: the caller's.
#pragma once

#include "model/RecordedEvent.h"

#include <algorithm>
#include <random>

namespace tavix::bench {

class SyntheticEvents {
public:
    // The event of the next line.
    RecordedEvent next() {
        const long long line = line_++;
        RecordedEvent e;
        e.t = double(line) / 125.0 + 0.0137;
        x_ = std::clamp(x_ + step_(random_), 0.0, 1.0);
        y_ = std::clamp(y_ + step_(random_), 0.0, 1.0);
        const long long slot = line % 250;
        if (slot == 0 || slot == 1) {
            e.type = slot == 0 ? RecordedEvent::Kind::click : RecordedEvent::Kind::up;
            e.x = x_, e.y = y_, e.button = RecordedEvent::Button::left;
            if (slot == 0) e.clickCount = 1, e.app = "Firefox";
        } else if (slot == 100) {
            e.type = RecordedEvent::Kind::key, e.combo = "⌃S", e.app = "Code";
        } else if (slot == 150) {
            e.type = RecordedEvent::Kind::scroll, e.x = x_, e.y = y_, e.scrollDX = 0, e.scrollDY = -3.5;
        } else if (line % 20000 == 7) {
            e.type = line % 40000 == 7 ? RecordedEvent::Kind::zoomIn : RecordedEvent::Kind::zoomOut;
            e.x = x_, e.y = y_;
        } else if (line % 9000 == 11) {
            e.type = RecordedEvent::Kind::appChange, e.app = "终端";
        } else {
            e.type = RecordedEvent::Kind::move, e.x = x_, e.y = y_;
        }
        return e;
    }

private:
    std::mt19937_64 random_{7};
    std::uniform_real_distribution<double> step_{-0.004, 0.004};
    double x_ = 0.5, y_ = 0.5;
    long long line_ = 0;
};

}  // namespace tavix::bench
