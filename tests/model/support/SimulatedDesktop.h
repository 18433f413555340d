// A desktop made of plain values for the geometry tests: monitors, a scale and windows in root pixels.
#pragma once

#include "model/geometry/WindowSystem.h"

#include <map>

namespace tavix::testing {

struct SimulatedDesktop final : WindowSystem {
    DesktopLayout desktop;
    std::map<uint32_t, Rect> windowAreas;                  // what windowPixels answers
    std::optional<std::vector<DesktopWindow>> windowList;  // what windows answers

    DesktopLayout layout() const override { return desktop; }
    std::optional<Rect> windowPixels(uint32_t windowID) const override {
        const auto it = windowAreas.find(windowID);
        return it == windowAreas.end() ? std::nullopt : std::optional<Rect>(it->second);
    }
    std::optional<std::vector<DesktopWindow>> windows() const override { return windowList; }
};

}  // namespace tavix::testing
