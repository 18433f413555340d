// Two monitors side by side on a test display, as `xrandr --setmonitor LEFT <left half> <output>` and
// `xrandr --setmonitor RIGHT <right half> none` make them: LEFT, primary, holds the display's output; RIGHT has
// none (its display ID is its name's). The display's own monitor comes back when the object goes.
// Thread: the test's. Owns its helper client.
#pragma once

#include "support/X11HelperClient.h"

#include <cstdint>
#include <string>

namespace tavix::testing {

class TwoMonitors {
public:
    // `display`: the X display; `widthPx` x `heightPx`: its screen, split in the middle.
    TwoMonitors(const std::string& display, int widthPx, int heightPx);
    ~TwoMonitors();
    TwoMonitors(const TwoMonitors&) = delete;
    TwoMonitors& operator=(const TwoMonitors&) = delete;

    // Removes RIGHT, as `xrandr --delmonitor RIGHT` does (a monitor unplugged): LEFT alone stays, on the left half.
    void unplugRight();
    // Gives the display its own monitor back, as the destructor does; once.
    void restore();

    uint32_t leftID() const { return leftID_; }    // the output's XID
    uint32_t rightID() const { return rightID_; }  // kOutputlessMonitorBit | the atom "RIGHT"
    Rect leftPixels() const { return {0, 0, double(half_), double(height_)}; }
    Rect rightPixels() const { return {double(half_), 0, double(half_), double(height_)}; }

private:
    X11HelperClient helper_;
    int half_;
    int height_;
    uint32_t leftID_ = 0;
    uint32_t rightID_ = 0;
    bool rightPlugged_ = true;
    bool restored_ = false;
};

}  // namespace tavix::testing
