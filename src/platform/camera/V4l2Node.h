// What every V4L2 user of platform/camera needs: the nodes of a device folder, ioctl calls that
// survive signals, and a node's capabilities.
// Thread: any.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tavix::camera {

// The "video<N>" entries of dir, in the order of their numbers (video2 before video10).
std::vector<std::filesystem::path> videoNodes(const std::filesystem::path& dir);

// An open node, closed when dropped.
class NodeFd {
public:
    NodeFd() = default;
    explicit NodeFd(int fd) : fd_(fd) {}
    NodeFd(NodeFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    NodeFd& operator=(NodeFd&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    ~NodeFd();
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// Opens a node for capture without waiting on it (O_RDWR | O_NONBLOCK | O_CLOEXEC); on failure the
// handle is empty and errno says why.
NodeFd openNode(const std::filesystem::path& path);

// ioctl, again while it is interrupted by a signal; -1 with errno set on failure.
int xioctl(int fd, unsigned long request, void* argument);

struct V4l2Capability {
    std::string card;     // the driver's name of the device
    std::string busInfo;  // "usb-0000:00:14.0-1", "platform:uvc", ...
    bool videoCapture = false;
    bool streaming = false;
};

// The capabilities of the node behind fd (those of the node itself, not of the whole device);
// nothing when fd is not a V4L2 node.
std::optional<V4l2Capability> queryCapability(int fd);

// The kind of connection in a bus description: the part before the first '-' or ':', in lower case
// ("usb-0000:00:14.0-1" → "usb", "platform:vivid-000" → "platform", "PCI:0000:01:00.0" → "pci");
// "unknown" when it is empty.
std::string busType(const std::string& busInfo);

}  // namespace tavix::camera
