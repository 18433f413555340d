// Where the compositor gets screen frames from: the preview player's video output, or a decoder.
// A frame is RGBA 8-bit, top row first; `owner` keeps its pixels alive (a decoder's frame buffer, say)
// until the renderer has uploaded it, and with them the picture's mip levels when the source made them
// (on its own thread, so that the drawing thread only uploads them).
// Thread: asked on the thread that draws.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

namespace tavix {

class MipLevels;

struct RgbaFrame {
    int width = 0;
    int height = 0;
    int strideBytes = 0;  // distance between rows; a multiple of 4, at least width * 4
    const uint8_t* pixels = nullptr;
    std::shared_ptr<const void> owner;
    const MipLevels* levels = nullptr;  // levels 1.. of this picture (see MipLevels), kept alive by owner
};

class VideoFrameSource {
public:
    virtual ~VideoFrameSource() = default;
    // The frame for item time `seconds` when it differs from the one handed out last; nothing when there
    // is nothing new (the renderer keeps showing its last frame).
    virtual std::optional<RgbaFrame> newFrame(double seconds) = 0;
    // The next newFrame hands out the frame for its time even when it was handed out already: a renderer
    // that binds this source anew has no frame yet (a preview item in a reopened window, say), or took
    // only the levels of a picture now drawn larger (a source that makes levels hands out again).
    virtual void handOutAgain() {}
    // Whether newFrame would give a frame for the time now; hands nothing out. A source that cannot tell
    // answers yes.
    virtual bool hasNewFrame(double seconds) const {
        (void)seconds;
        return true;
    }
};

}  // namespace tavix
