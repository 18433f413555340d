// A running camera: delivers frames while it runs. Sources are made by a CameraCatalog, which also
// lists the cameras there are: the system's V4L2 nodes, or synthetic cameras in tests.
//
// Thread: startRunning and stopRunning from one thread at a time; frames reach the handler on the
// source's own thread, one at a time, in the order they were taken. Owns: the open device and its
// thread; dropping a source stops it.
#pragma once

#include "platform/camera/CameraDevice.h"
#include "platform/camera/CameraFrame.h"

#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tavix::camera {

class CameraSource {
public:
    using FrameHandler = std::function<void(std::shared_ptr<const CameraFrame>)>;

    virtual ~CameraSource() = default;

    // Starts the capture; frames come to onFrame until stopRunning. Once per source. A camera that
    // fails now delivers nothing (the failure is logged).
    virtual void startRunning(FrameHandler onFrame) = 0;
    // When it returns, onFrame is not running and is not called again. Also before or without a start,
    // and more than once.
    virtual void stopRunning() = 0;
};

// Why a camera could not be opened.
struct CameraOpenError {
    enum class Reason {
        busy,    // another program holds the camera
        failed,  // anything else (gone, not allowed, not a camera we can read); message says what
    };
    Reason reason = Reason::failed;
    std::string message;  // for the user, as "无法打开摄像头 /dev/video0：Permission denied"
};

class CameraCatalog {
public:
    virtual ~CameraCatalog() = default;
    // The cameras there are now, in the system's order.
    virtual std::vector<CameraDevice> devices() const = 0;
    // Opens the camera and readies its capture (size and format settled, buffers held), without
    // starting it: a camera that another program holds fails here, as busy.
    virtual std::expected<std::unique_ptr<CameraSource>, CameraOpenError> open(const CameraDevice& device) = 0;
};

}  // namespace tavix::camera
