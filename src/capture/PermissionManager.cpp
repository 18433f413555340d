#include "capture/PermissionManager.h"

#include "base/concurrency/DetachedAnswer.h"
#include "base/concurrency/HostClock.h"
#include "base/concurrency/MainThread.h"
#include "base/log/Log.h"
#include "platform/audio/MicrophoneProbe.h"
#include "platform/camera/V4l2Devices.h"
#include "platform/x11/ScreenAccessProbe.h"
#include "platform/x11/XInputProbe.h"

#include <QMetaEnum>
#include <QPointer>

#include <array>
#include <thread>

namespace tavix {
namespace {

using Status = PermissionManager::Status;
using Kind = PermissionManager::Kind;

Status statusOf(bool allowed) { return allowed ? Status::granted : Status::denied; }

}  // namespace

PermissionManager::Probes PermissionManager::Probes::system() {
    Probes probes;
    probes.screenRecording = [] { return x11::displayCanBeRecorded(); };
    probes.accessibility = [] { return x11::displayHasXInput22(); };
    probes.camera = [] { return camera::cameraAccessAllowed(); };
    probes.microphone = [] { return audio::hasReachableMicrophone(); };
    probes.shareableDisplays = [] { return x11::countRecordableMonitors(); };
    return probes;
}

PermissionManager::PermissionManager(QObject* parent) : PermissionManager(Probes::system(), parent) {}

PermissionManager::PermissionManager(Probes probes, QObject* parent) : QObject(parent), probes_(std::move(probes)) {
    refresh();
}

const char* PermissionManager::caseName(Status status) {
    switch (status) {
        case Status::granted:
            return "granted";
        case Status::denied:
            return "denied";
        case Status::notDetermined:
            return "notDetermined";
    }
    return "notDetermined";
}

void PermissionManager::refresh() {
    // All four are asked at once, so the wait is that of the slowest, and stored in the fixed order.
    const std::array<std::pair<Kind, const std::function<bool()>*>, 4> order{{
        {Kind::screenRecording, &probes_.screenRecording},
        {Kind::accessibility, &probes_.accessibility},
        {Kind::camera, &probes_.camera},
        {Kind::microphone, &probes_.microphone},
    }};
    std::vector<DetachedAnswer<bool>> answers;
    for (const auto& [kind, probe] : order) answers.emplace_back(*probe);
    const double deadline = hostNow() + kProbeTimeout;
    for (size_t i = 0; i < order.size(); ++i) {
        const std::optional<bool> answer = answers[i].waitUntil(deadline);
        if (!answer)
            TAVIX_LOG("permissions", error, "the %s probe did not answer within %.0f s; counted as denied",
                      QMetaEnum::fromType<Kind>().valueToKey(int(order[i].first)), kProbeTimeout);
        store(order[i].first, statusOf(answer.value_or(false)));
    }
}

Status PermissionManager::status(Kind kind) const {
    switch (kind) {
        case Kind::screenRecording:
            return screenRecording_;
        case Kind::accessibility:
            return accessibility_;
        case Kind::microphone:
            return microphone_;
        case Kind::camera:
            return camera_;
    }
    return Status::notDetermined;
}

void PermissionManager::refreshScreenRecordingViaShareableContent(std::function<void()> done) {
    std::thread([guard = QPointer<PermissionManager>(this), probe = probes_.shareableDisplays,
                 done = std::move(done)]() mutable {
        DetachedAnswer<std::optional<size_t>> displays(probe);
        const std::optional<size_t> count = displays.waitUntil(hostNow() + kProbeTimeout).value_or(std::nullopt);
        postToMain([guard = std::move(guard), count, done = std::move(done)] {
            if (guard) guard->store(Kind::screenRecording, statusOf(count.value_or(0) > 0));
            if (done) done();
        });
    }).detach();
}

void PermissionManager::request(Kind kind) {
    TAVIX_LOG("permissions", info, "request %s: probing again", QMetaEnum::fromType<Kind>().valueToKey(int(kind)));
    refresh();
}

std::optional<std::string> PermissionManager::settingsURL(Kind) { return std::nullopt; }

void PermissionManager::openSettings(Kind) {
    // settingsURL gives no pane to open on this desktop.
}

void PermissionManager::relaunch() {
    if (relauncher_) {
        relauncher_();
        return;
    }
    TAVIX_LOG("permissions", error, "relaunch asked, but nothing here can start the application again");
}

void PermissionManager::store(Kind kind, Status value) {
    Status* field = nullptr;
    void (PermissionManager::*changed)() = nullptr;
    switch (kind) {
        case Kind::screenRecording:
            field = &screenRecording_, changed = &PermissionManager::screenRecordingChanged;
            break;
        case Kind::accessibility:
            field = &accessibility_, changed = &PermissionManager::accessibilityChanged;
            break;
        case Kind::microphone:
            field = &microphone_, changed = &PermissionManager::microphoneChanged;
            break;
        case Kind::camera:
            field = &camera_, changed = &PermissionManager::cameraChanged;
            break;
    }
    if (!field || *field == value) return;
    *field = value;
    TAVIX_LOG("permissions", info, "%s: %s", QMetaEnum::fromType<Kind>().valueToKey(int(kind)), caseName(value));
    emit(this->*changed)();
}

}  // namespace tavix
