// A camera the system offers: a V4L2 capture node, or a synthetic camera in tests.
// Value type.
#pragma once

#include <string>

namespace tavix::camera {

struct CameraDevice {
    std::string path;  // "/dev/video0"; what opens it
    std::string name;  // the driver's name of the card ("Integrated Camera"), as the user knows it
    std::string bus;   // the kind of connection: "usb", "platform", "pci", ... ("unknown" when not said)

    bool operator==(const CameraDevice&) const = default;
};

}  // namespace tavix::camera
