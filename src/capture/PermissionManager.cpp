/*
 * Holds five access statuses and keeps them current by running injected probes. refresh starts the
 * three yes/no probes and the sound probe together, waits for each up to one shared deadline, and
 * stores the results in a fixed order. refreshSound and the screen-recording second opinion run on
 * detached threads and post their results back to the main thread. Sound looks are numbered, so an
 * older answer never overwrites a newer one, and a timer repeats the look while the server cannot
 * be reached. store is the one place a status changes, and it emits only on an actual change.
 */
#include "capture/PermissionManager.h"

#include "base/concurrency/DetachedAnswer.h"
#include "base/concurrency/HostClock.h"
#include "base/concurrency/MainThread.h"
#include "base/log/Log.h"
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

// A yes/no result maps to granted or denied; a probe that timed out arrives here as false, and so
// as denied.
Status statusOf(bool allowed) { return allowed ? Status::granted : Status::denied; }
// The sound server refuses nobody: what it does not offer is unavailable, not denied.
Status availabilityOf(bool offered) { return offered ? Status::granted : Status::unavailable; }

}  // namespace

PermissionManager::Probes PermissionManager::Probes::system() {
    Probes probes;
    probes.screenRecording = [] { return x11::displayCanBeRecorded(); };
    probes.accessibility = [] { return x11::displayHasXInput22(); };
    probes.camera = [] { return camera::cameraAccessAllowed(); };
    probes.sound = [] { return audio::probeSoundAccess(); };
    probes.shareableDisplays = [] { return x11::countRecordableMonitors(); };
    return probes;
}

PermissionManager::PermissionManager(QObject* parent) : PermissionManager(Probes::system(), parent) {}

PermissionManager::PermissionManager(Probes probes, QObject* parent) : QObject(parent), probes_(std::move(probes)) {
    // The timer is set up before refresh runs, since storeSound inside refresh may start it when
    // the server is unreachable.
    soundRetry_.setInterval(kSoundRetryInterval);
    connect(&soundRetry_, &QTimer::timeout, this, &PermissionManager::retrySound);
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
        case Status::unavailable:
            return "unavailable";
    }
    // Reached only for a value outside the enum.
    return "notDetermined";
}

void PermissionManager::refresh() {
    // All are asked at once, so the wait is that of the slowest, and stored in the fixed order.
    const std::array<std::pair<Kind, const std::function<bool()>*>, 3> order{{
        {Kind::screenRecording, &probes_.screenRecording},
        {Kind::accessibility, &probes_.accessibility},
        {Kind::camera, &probes_.camera},
    }};
    std::vector<DetachedAnswer<bool>> answers;
    for (const auto& [kind, probe] : order) answers.emplace_back(*probe);
    DetachedAnswer<audio::SoundAccess> sound(probes_.sound);
    // The number is taken here, so a background look begun earlier but answering later is dropped
    // by storeSound.
    const std::uint64_t soundLook = ++soundLooks_;
    // One deadline for all: each later wait gets only what is left, so the whole refresh waits
    // about kProbeTimeout at most, not four times that.
    const double deadline = hostNow() + kProbeTimeout;
    for (size_t i = 0; i < order.size(); ++i) {
        const std::optional<bool> answer = answers[i].waitUntil(deadline);
        if (!answer)
            TAVIX_LOG("permissions", error, "the %s probe did not answer within %.0f s; counted as denied",
                      QMetaEnum::fromType<Kind>().valueToKey(int(order[i].first)), kProbeTimeout);
        // A missing answer counts as false and is stored as denied.
        store(order[i].first, statusOf(answer.value_or(false)));
    }
    // Stored after the three yes/no statuses; it is nullopt when the sound probe missed the
    // deadline.
    storeSound(soundLook, sound.waitUntil(deadline));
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
        case Kind::systemAudio:
            return systemAudio_;
    }
    return Status::notDetermined;
}

void PermissionManager::refreshSound(std::function<void()> done) {
    // Numbered before the thread starts, from the same counter that refresh uses.
    const std::uint64_t look = ++soundLooks_;
    ++soundLooksRunning_;
    // Nobody waits for this look, so it takes as long as the probe does (the sound server's own timeouts
    // bound it); counted as running until then, so that the retries never run two at once.
    std::thread([guard = QPointer<PermissionManager>(this), probe = probes_.sound, look,
                 done = std::move(done)]() mutable {
        const audio::SoundAccess answer = probe();
        postToMain([guard = std::move(guard), look, answer, done = std::move(done)] {
            if (guard) {
                --guard->soundLooksRunning_;
                guard->storeSound(look, answer);
            }
            // done runs even when the manager is already gone.
            if (done) done();
        });
    }).detach();
}

void PermissionManager::retrySound() {
    // While a look is still out, this tick is skipped; the timer keeps running, so the next tick
    // tries again.
    if (soundLooksRunning_ == 0) refreshSound();  // one look at a time: a server that hangs piles up nothing
}

void PermissionManager::storeSound(std::uint64_t look, const std::optional<audio::SoundAccess>& answer) {
    // Example: looks 3 and 4 both begin; if 4 is stored first, soundStored_ becomes 4 and look 3's
    // later answer is dropped.
    if (look <= soundStored_) return;  // a later look was stored already
    soundStored_ = look;
    if (!answer)
        TAVIX_LOG("permissions", error,
                  "the sound probe did not answer within %.0f s; the server counts as unreachable", kProbeTimeout);
    // A missed deadline falls back to a default-constructed SoundAccess.
    const audio::SoundAccess access = answer.value_or(audio::SoundAccess{});
    // The reachability signal and its log line come only on a change, not on every retry.
    if (access.serverReachable != soundServerReachable_) {
        soundServerReachable_ = access.serverReachable;
        if (access.serverReachable)
            TAVIX_LOG("permissions", info, "the sound server answers again");
        else
            TAVIX_LOG("permissions", notice, "the sound server cannot be reached; it is looked for every %lld ms",
                      static_cast<long long>(kSoundRetryInterval.count()));
        emit soundServerReachableChanged();
    }
    store(Kind::microphone, availabilityOf(access.microphone));
    store(Kind::systemAudio, availabilityOf(access.systemAudio));
    // Only reachability drives the timer: a reachable server without devices is not retried, and
    // an unreachable one starts the timer only if it is not already running.
    if (access.serverReachable)
        soundRetry_.stop();
    else if (!soundRetry_.isActive())
        soundRetry_.start();
}

void PermissionManager::refreshScreenRecordingViaShareableContent(std::function<void()> done) {
    std::thread([guard = QPointer<PermissionManager>(this), probe = probes_.shareableDisplays,
                 done = std::move(done)]() mutable {
        // The probe runs on yet another thread behind the deadline, so this thread waits at most
        // kProbeTimeout; a timeout and the probe's own nullopt both become nullopt.
        DetachedAnswer<std::optional<size_t>> displays(probe);
        const std::optional<size_t> count = displays.waitUntil(hostNow() + kProbeTimeout).value_or(std::nullopt);
        postToMain([guard = std::move(guard), count, done = std::move(done)] {
            // No count, or a count of zero displays, stores denied.
            if (guard) guard->store(Kind::screenRecording, statusOf(count.value_or(0) > 0));
            if (done) done();
        });
    }).detach();
}

void PermissionManager::request(Kind kind) {
    TAVIX_LOG("permissions", info, "request %s: probing again", QMetaEnum::fromType<Kind>().valueToKey(int(kind)));
    // Every status is probed again, whatever kind was asked for; the kind only names the log line.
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
    // Member pointer to the signal that matches the field; it is emitted below through `this`.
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
        case Kind::systemAudio:
            field = &systemAudio_, changed = &PermissionManager::systemAudioChanged;
            break;
    }
    // field stays null only for a kind outside the enum; an equal value changes nothing and emits
    // nothing.
    if (!field || *field == value) return;
    *field = value;
    TAVIX_LOG("permissions", info, "%s: %s", QMetaEnum::fromType<Kind>().valueToKey(int(kind)), caseName(value));
    emit(this->*changed)();
}

}  // namespace tavix
