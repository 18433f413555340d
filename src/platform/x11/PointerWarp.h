// Moving the real mouse pointer of an X display, as the smoke recording does to probe its capture.
// Positions are root-window pixels (origin top left, y down).
// Thread: the owner's. Owns a connection of its own.
#pragma once

#include "model/Geometry.h"

#include <expected>
#include <memory>
#include <optional>
#include <string>

namespace tavix::x11 {

class XConnection;

class PointerWarp {
public:
    // Connects to `display` ($DISPLAY when empty); the error says why it cannot.
    static std::expected<std::unique_ptr<PointerWarp>, std::string> open(const std::string& display = {});
    ~PointerWarp();
    PointerWarp(const PointerWarp&) = delete;
    PointerWarp& operator=(const PointerWarp&) = delete;

    // The pointer now; nothing when the display does not answer.
    std::optional<Point> position() const;
    // Moves the pointer there (rounded to whole pixels) and waits until the server has done it.
    void moveTo(const Point& rootPixels);

private:
    explicit PointerWarp(std::unique_ptr<XConnection> connection);
    std::unique_ptr<XConnection> connection_;
};

}  // namespace tavix::x11
