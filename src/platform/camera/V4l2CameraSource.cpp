/*
 * Captures frames from one V4L2 node. open() runs the steps in order: it checks that the node can
 * capture and stream, configure() settles format and size, and mapBuffers() maps and queues the
 * driver's buffers; the first failure is returned as a CameraOpenError. startRunning() turns the
 * stream on and starts a thread that dequeues, converts, stamps and requeues each buffer before
 * handing the frame on. stopRunning() sets the shared stop flag, joins that thread and then turns
 * the stream off. The destructor stops before it unmaps the buffers the thread reads.
 */
#include "platform/camera/V4l2CameraSource.h"

#include "base/concurrency/HostClock.h"
#include "base/log/Log.h"

#include <linux/videodev2.h>
#include <poll.h>
#include <pthread.h>
#include <sys/mman.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

namespace tavix::camera {
namespace {

// How long the reading thread waits for a frame before it looks at the stop flag again.
constexpr int kPollMs = 100;

// A camera that cannot be used, for the reason given.
CameraOpenError refusal(const CameraDevice& device, const std::string& reason) {
    return {CameraOpenError::Reason::failed, "无法打开摄像头 " + device.path + "：" + reason};
}

// A system call on the node that failed; EBUSY means another program holds the camera.
CameraOpenError openError(const CameraDevice& device, const std::string& what, int code) {
    // EBUSY gets its own reason so callers can tell a camera held elsewhere from one that cannot
    // be used at all.
    if (code == EBUSY) return {CameraOpenError::Reason::busy, device.path + " " + what + ": " + std::strerror(code)};
    return refusal(device, what + ": " + std::strerror(code));
}

// The formats the node offers for single-planar capture, MJPEG preferred.
std::optional<std::pair<uint32_t, CameraPixelFormat>> chooseFormat(int fd) {
    bool yuyv = false;
    v4l2_fmtdesc description{};
    description.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    // The list ends when the driver rejects an index. MJPEG returns at once, while YUYV is only
    // remembered, so a later MJPEG entry still wins.
    for (description.index = 0; xioctl(fd, VIDIOC_ENUM_FMT, &description) == 0; ++description.index) {
        if (description.pixelformat == V4L2_PIX_FMT_MJPEG)
            return std::pair{uint32_t(V4L2_PIX_FMT_MJPEG), CameraPixelFormat::mjpeg};
        if (description.pixelformat == V4L2_PIX_FMT_YUYV) yuyv = true;
    }
    if (yuyv) return std::pair{uint32_t(V4L2_PIX_FMT_YUYV), CameraPixelFormat::yuyv};
    return std::nullopt;
}

}  // namespace

double captureTime(bool monotonicStamp, double stampSeconds, double dequeuedAt) {
    // A stamp of zero counts as unset. Monotonic with 0 gives dequeuedAt, and monotonic with 12.5
    // gives 12.5.
    return monotonicStamp && stampSeconds > 0 ? stampSeconds : dequeuedAt;
}

std::expected<std::unique_ptr<V4l2CameraSource>, CameraOpenError> V4l2CameraSource::open(const CameraDevice& device) {
    NodeFd fd = openNode(device.path);
    if (!fd) return std::unexpected(openError(device, "open", errno));
    const auto capability = queryCapability(fd.get());
    if (!capability || !capability->videoCapture || !capability->streaming)
        return std::unexpected(refusal(device, "它不是可以读取画面的视频采集设备"));
    // The constructor is private, hence new rather than std::make_unique. If a later step fails,
    // the source is dropped and its destructor unmaps whatever was already mapped.
    std::unique_ptr<V4l2CameraSource> source(new V4l2CameraSource(device, std::move(fd)));
    if (auto configured = source->configure(); !configured) return std::unexpected(configured.error());
    if (auto mapped = source->mapBuffers(); !mapped) return std::unexpected(mapped.error());
    TAVIX_LOG("camera", info, "%s opened: %dx%d %s", device.path.c_str(), source->width_, source->height_,
              source->format_ == CameraPixelFormat::mjpeg ? "MJPEG" : "YUYV");
    return source;
}

std::expected<void, CameraOpenError> V4l2CameraSource::configure() {
    const auto chosen = chooseFormat(fd_.get());
    if (!chosen) return std::unexpected(refusal(device_, "它不提供 MJPEG 或 YUYV 画面"));
    v4l2_format format{};
    format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    format.fmt.pix.width = kWantedWidth;
    format.fmt.pix.height = kWantedHeight;
    format.fmt.pix.pixelformat = chosen->first;
    format.fmt.pix.field = V4L2_FIELD_NONE;
    // S_FMT may rewrite the fields to what the driver supports, so the checks below read them
    // back.
    if (xioctl(fd_.get(), VIDIOC_S_FMT, &format) < 0) return std::unexpected(openError(device_, "set format", errno));
    // A different size is accepted, but not a different pixel format, because format_ and the
    // converter follow the chosen one.
    if (format.fmt.pix.pixelformat != chosen->first || format.fmt.pix.width < 2 || format.fmt.pix.height < 2)
        return std::unexpected(refusal(device_, "驱动不接受所选的画面格式"));
    width_ = int(format.fmt.pix.width);
    height_ = int(format.fmt.pix.height);
    // With bytesperline left at 0, two bytes a pixel are assumed: a 1280-wide picture gives 2560.
    bytesPerLine_ = format.fmt.pix.bytesperline ? int(format.fmt.pix.bytesperline) : width_ * 2;
    format_ = chosen->second;

    v4l2_streamparm parameters{};
    parameters.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    parameters.parm.capture.timeperframe = {1, kWantedFps};
    if (xioctl(fd_.get(), VIDIOC_S_PARM, &parameters) < 0)  // the camera's own rate then
        TAVIX_LOG("camera", info, "%s keeps its frame rate: %s", device_.path.c_str(), std::strerror(errno));
    return {};
}

std::expected<void, CameraOpenError> V4l2CameraSource::mapBuffers() {
    v4l2_requestbuffers request{};
    request.count = kBufferCount;
    request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    request.memory = V4L2_MEMORY_MMAP;
    if (xioctl(fd_.get(), VIDIOC_REQBUFS, &request) < 0)
        return std::unexpected(openError(device_, "request buffers", errno));
    // The driver may grant fewer than kBufferCount buffers. With fewer than two it could not fill
    // one while another is being converted.
    if (request.count < 2) return std::unexpected(refusal(device_, "驱动给的缓冲区不够"));
    for (uint32_t i = 0; i < request.count; ++i) {
        v4l2_buffer buffer{};
        buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        buffer.memory = V4L2_MEMORY_MMAP;
        buffer.index = i;
        if (xioctl(fd_.get(), VIDIOC_QUERYBUF, &buffer) < 0)
            return std::unexpected(openError(device_, "query buffer", errno));
        void* start = ::mmap(nullptr, buffer.length, PROT_READ | PROT_WRITE, MAP_SHARED, fd_.get(), buffer.m.offset);
        if (start == MAP_FAILED) return std::unexpected(openError(device_, "map buffer", errno));
        // Each mapping is recorded before queueing, so an early return below still leaves it for
        // the destructor to unmap.
        buffers_.push_back(Mapping{start, buffer.length});
        // Queueing every buffer now gives the driver all of them to fill as soon as the stream
        // starts.
        if (xioctl(fd_.get(), VIDIOC_QBUF, &buffer) < 0)
            return std::unexpected(openError(device_, "queue buffer", errno));
    }
    return {};
}

V4l2CameraSource::~V4l2CameraSource() {
    stopRunning();
    for (const Mapping& mapping : buffers_) ::munmap(mapping.start, mapping.length);
}

void V4l2CameraSource::startRunning(FrameHandler onFrame) {
    if (streaming_ || reader_.joinable()) return;
    v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (xioctl(fd_.get(), VIDIOC_STREAMON, &type) < 0) {
        TAVIX_LOG("camera", error, "%s does not start: %s", device_.path.c_str(), std::strerror(errno));
        return;
    }
    streaming_ = true;
    reader_ = std::thread([this, onFrame = std::move(onFrame)] { read(onFrame); });
    pthread_setname_np(reader_.native_handle(), "tavix.v4l2");
}

void V4l2CameraSource::stopRunning() {
    // The reading thread checks this flag between polls, so the join waits about one poll timeout
    // at most, plus the frame in hand.
    stopping_ = true;
    if (reader_.joinable()) reader_.join();
    if (streaming_) {
        v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        if (xioctl(fd_.get(), VIDIOC_STREAMOFF, &type) < 0)
            TAVIX_LOG("camera", error, "%s does not stop: %s", device_.path.c_str(), std::strerror(errno));
        streaming_ = false;
    }
}

// Runs on the reading thread until the stop flag is set. On a node failure it logs and returns,
// and no further frames are delivered.
void V4l2CameraSource::read(const FrameHandler& onFrame) {
    int brokenFrames = 0;
    while (!stopping_) {
        pollfd waiting{fd_.get(), POLLIN, 0};
        const int ready = ::poll(&waiting, 1, kPollMs);
        if (ready < 0 && errno == EINTR) continue;
        // POLLERR, POLLHUP or POLLNVAL mean the node can no longer deliver, as when the device
        // goes away.
        if (ready < 0 || (waiting.revents & (POLLERR | POLLHUP | POLLNVAL))) {
            TAVIX_LOG("camera", error, "%s stopped delivering: %s", device_.path.c_str(),
                      ready < 0 ? std::strerror(errno) : "the device went away");
            return;
        }
        if (ready == 0) continue;
        v4l2_buffer buffer{};
        buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        buffer.memory = V4L2_MEMORY_MMAP;
        if (xioctl(fd_.get(), VIDIOC_DQBUF, &buffer) < 0) {
            // The node was opened non-blocking, so a dequeue with nothing ready fails with EAGAIN
            // instead of waiting.
            if (errno == EAGAIN) continue;
            TAVIX_LOG("camera", error, "%s stopped delivering: %s", device_.path.c_str(), std::strerror(errno));
            return;
        }
        const double dequeuedAt = hostNow();
        std::shared_ptr<CameraFrame> frame = pool_.take(width_, height_);
        // A buffer flagged as errored, or with an index outside the mappings, is not converted,
        // and the pooled frame is then not passed on.
        const bool converted = !(buffer.flags & V4L2_BUF_FLAG_ERROR) && buffer.index < buffers_.size() &&
                               converter_.convert(format_, static_cast<const uint8_t*>(buffers_[buffer.index].start),
                                                  buffer.bytesused, bytesPerLine_, *frame);
        const bool monotonic = (buffer.flags & V4L2_BUF_FLAG_TIMESTAMP_MASK) == V4L2_BUF_FLAG_TIMESTAMP_MONOTONIC;
        // Seconds and microseconds are joined: tv_sec 12 and tv_usec 500000 give 12.5.
        frame->pts =
            captureTime(monotonic, double(buffer.timestamp.tv_sec) + buffer.timestamp.tv_usec / 1e6, dequeuedAt);
        // The buffer goes back to the driver before the handler runs, since its picture is already
        // in the frame. The driver can then refill it meanwhile.
        if (xioctl(fd_.get(), VIDIOC_QBUF, &buffer) < 0) {
            TAVIX_LOG("camera", error, "%s cannot take its buffer back: %s", device_.path.c_str(),
                      std::strerror(errno));
            return;
        }
        if (converted)
            onFrame(std::move(frame));
        else if (brokenFrames++ == 0)  // once per run: some cameras send a few broken pictures at start
            TAVIX_LOG("camera", notice, "%s sent a picture that cannot be read; dropped", device_.path.c_str());
    }
}

}  // namespace tavix::camera
