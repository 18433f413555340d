/*
 * Holds the V4L2 helpers the camera code shares: finding video nodes in number order, opening them
 * into self-closing handles, retrying interrupted ioctls, and reading a node's capabilities and
 * bus kind.
 */
#include "platform/camera/V4l2Node.h"

#include <fcntl.h>
#include <linux/videodev2.h>
#include <unistd.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <charconv>
#include <cstring>
#include <system_error>

namespace tavix::camera {
namespace {

std::optional<unsigned> nodeNumber(const std::string& name) {
    constexpr std::string_view kPrefix = "video";
    // A bare "video" has no number and is rejected before from_chars is given an empty range.
    if (!name.starts_with(kPrefix) || name.size() == kPrefix.size()) return std::nullopt;
    unsigned number = 0;
    const char* first = name.data() + kPrefix.size();
    const char* last = name.data() + name.size();
    auto [end, error] = std::from_chars(first, last, number);
    // The whole rest must be digits: "video10" gives 10, while "video1a" or "video-1" give
    // nothing.
    if (error != std::errc() || end != last) return std::nullopt;
    return number;
}

template <size_t N>
std::string fixedText(const __u8 (&field)[N]) {
    const char* text = reinterpret_cast<const char*>(field);
    // The kernel may fill every byte of these fixed arrays, so the length stops at N when no
    // terminator is found.
    return std::string(text, strnlen(text, N));
}

}  // namespace

std::vector<std::filesystem::path> videoNodes(const std::filesystem::path& dir) {
    std::vector<std::pair<unsigned, std::filesystem::path>> found;
    std::error_code error;
    // An error opening or stepping through the folder ends the loop, and the nodes found before it
    // are kept.
    for (std::filesystem::directory_iterator it(dir, error), end; !error && it != end; it.increment(error))
        if (auto number = nodeNumber(it->path().filename().string())) found.emplace_back(*number, it->path());
    // Pairs sort by number first, so video2 comes before video10, which a sort by name would
    // reverse.
    std::sort(found.begin(), found.end());
    std::vector<std::filesystem::path> nodes;
    for (auto& [number, path] : found) nodes.push_back(std::move(path));
    return nodes;
}

NodeFd::~NodeFd() {
    if (fd_ >= 0) ::close(fd_);
}

NodeFd openNode(const std::filesystem::path& path) {
    return NodeFd(::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC));
}

int xioctl(int fd, unsigned long request, void* argument) {
    int result;
    do result = ::ioctl(fd, request, argument);
    while (result == -1 && errno == EINTR);
    return result;
}

std::optional<V4l2Capability> queryCapability(int fd) {
    v4l2_capability capability{};
    if (xioctl(fd, VIDIOC_QUERYCAP, &capability) < 0) return std::nullopt;
    const uint32_t caps =
        capability.capabilities & V4L2_CAP_DEVICE_CAPS ? capability.device_caps : capability.capabilities;
    V4l2Capability result;
    result.card = fixedText(capability.card);
    result.busInfo = fixedText(capability.bus_info);
    result.videoCapture = caps & V4L2_CAP_VIDEO_CAPTURE;
    result.streaming = caps & V4L2_CAP_STREAMING;
    return result;
}

std::string busType(const std::string& busInfo) {
    // Without '-' or ':', npos makes the whole text the kind. A text starting with either gives an
    // empty kind, so "unknown".
    const std::string kind = busInfo.substr(0, busInfo.find_first_of("-:"));
    if (kind.empty()) return "unknown";
    std::string lower;
    for (char c : kind) lower += char(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

}  // namespace tavix::camera
