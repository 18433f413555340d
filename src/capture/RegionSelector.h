// Lets the user drag out the rectangle of a display that a region recording captures: an overlay over
// every monitor, dimmed, with the dragged rectangle clear and its size in pixels. One shared instance.
//
// Thread: main thread only; the completion runs on the main thread, exactly once per accepted begin.
#pragma once

#include "model/CaptureScope.h"

#include <functional>
#include <optional>

namespace tavix {

class RegionSelector {
public:
    using Completion = std::function<void(std::optional<CaptureScope>)>;

    static RegionSelector& shared();

    // Starts a selection; ignored (the completion dropped) while one is on screen. The completion gets a
    // region (display and rectangle in global points) or nothing when the user cancels or drew too small.
    void begin(Completion completion);
    bool isActive() const;

private:
    RegionSelector() = default;

    Completion completion_;
};

}  // namespace tavix
