#include "base/concurrency/HostClock.h"
#include "capture/PermissionManager.h"
#include "support/CoreApplication.h"
#include "support/EventLoopWaits.h"
#include "support/PrivateAudioServer.h"
#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <array>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tavix {
namespace {

using Status = PermissionManager::Status;
using Kind = PermissionManager::Kind;
using tavix::testing::ScopedEnv;
using Wait = tavix::testing::PrivateAudioServer::Wait;

constexpr Status granted = Status::granted;
constexpr Status denied = Status::denied;
constexpr Status unavailable = Status::unavailable;

// Screen recording, accessibility, microphone, camera, system audio.
std::array<Status, 5> statuses(const PermissionManager& manager) {
    return {manager.status(Kind::screenRecording), manager.status(Kind::accessibility),
            manager.status(Kind::microphone), manager.status(Kind::camera), manager.status(Kind::systemAudio)};
}

// Counts the change notifications of every property.
int* countChanges(PermissionManager& manager) {
    auto* count = new int(0);
    QObject::connect(&manager, &QObject::destroyed, [count] { delete count; });
    for (auto signal : {&PermissionManager::screenRecordingChanged, &PermissionManager::accessibilityChanged,
                        &PermissionManager::microphoneChanged, &PermissionManager::cameraChanged,
                        &PermissionManager::systemAudioChanged, &PermissionManager::soundServerReachableChanged})
        QObject::connect(&manager, signal, [count] { ++*count; });
    return count;
}

// The real probes, in the test environment with parts of it taken away. The camera has no nodes
// to be refused here, so it is granted throughout; without a sound server nothing is refused either.
TEST(PermissionManagerTest, EachStatusFollowsWhatTheSessionOffers) {
    testing::coreApplication();
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::optional<std::string>>> environment;
        std::array<Status, 5> expected;
        bool soundServerReachable = true;
    };
    const std::vector<Case> cases{
        {"the test environment", {}, {granted, granted, granted, granted, granted}},
        {"no display", {{"DISPLAY", std::nullopt}}, {denied, denied, granted, granted, granted}},
        {"Wayland without X",
         {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", "wayland-0"}},
         {denied, denied, granted, granted, granted}},
        {"a display that is not there", {{"DISPLAY", ":4093"}}, {denied, denied, granted, granted, granted}},
        {"a sound server that is not there",
         {{"PULSE_SERVER", "unix:/nonexistent/tavix/pulse/native"}},
         {granted, granted, unavailable, granted, unavailable},
         false},
    };
    for (const Case& c : cases) {
        std::vector<std::unique_ptr<ScopedEnv>> changes;
        for (const auto& [name, value] : c.environment) changes.push_back(std::make_unique<ScopedEnv>(name, value));
        PermissionManager manager;
        EXPECT_EQ(statuses(manager), c.expected) << c.name;
        EXPECT_EQ(manager.soundServerReachable(), c.soundServerReachable) << c.name;
    }
}

TEST(PermissionManagerTest, ARefreshThatFindsNothingNewNotifiesNothing) {
    testing::coreApplication();
    PermissionManager manager;
    const int* changes = countChanges(manager);
    manager.refresh();
    manager.request(Kind::camera);
    bool looked = false;
    manager.refreshSound([&] { looked = true; });
    ASSERT_TRUE(testing::processEventsUntil([&] { return looked; }, 10000));
    EXPECT_EQ(*changes, 0);
    EXPECT_EQ(statuses(manager), (std::array{granted, granted, granted, granted, granted}));
}

// The sound server crashes, with Tavix running or before it starts, and comes back at the same address: the
// microphone and the system audio are unavailable (never denied) meanwhile and granted again once it is
// back, without anyone asking. A server that answers but has no microphone makes only that unavailable.
TEST(PermissionManagerTest, WithoutTheSoundServerNothingIsDeniedAndItsReturnIsNoticedUnasked) {
    testing::coreApplication();
    auto server = testing::PrivateAudioServer::start();
    ASSERT_TRUE(server) << server.error();
    {
        PermissionManager manager;
        ASSERT_EQ(manager.microphone(), granted);
        for (const char* module : {"module-loopback", "module-remap-source", "module-null-source"})
            (*server)->pactl(std::string("unload-module ") + module);
        manager.refresh();
        EXPECT_EQ(manager.microphone(), unavailable);
        EXPECT_EQ(manager.systemAudio(), granted);
        EXPECT_TRUE(manager.soundServerReachable());
        ASSERT_TRUE((*server)->restart(Wait::acceptingClients));  // as it was, microphone and all
    }
    for (bool goneBeforeTheManager : {false, true}) {
        SCOPED_TRACE(goneBeforeTheManager ? "gone before the manager was made" : "gone while it runs");
        if (goneBeforeTheManager) (*server)->crash();
        PermissionManager manager;
        if (!goneBeforeTheManager) {
            ASSERT_EQ(manager.microphone(), granted);
            ASSERT_EQ(manager.systemAudio(), granted);
            (*server)->crash();
            manager.refresh();
        }
        EXPECT_EQ(manager.microphone(), unavailable);
        EXPECT_EQ(manager.systemAudio(), unavailable);
        EXPECT_FALSE(manager.soundServerReachable());
        testing::processEventsFor(500);  // a look or two for a server that is still away change nothing
        EXPECT_EQ(manager.microphone(), unavailable);

        ASSERT_TRUE((*server)->restart(Wait::acceptingClients));
        const double back = hostNow();
        EXPECT_TRUE(testing::processEventsUntil(
            [&] { return manager.microphone() == granted && manager.systemAudio() == granted; }, 10000));
        EXPECT_TRUE(manager.soundServerReachable());
        EXPECT_LT(hostNow() - back,
                  std::chrono::duration<double>(PermissionManager::kSoundRetryInterval).count() + 1.5);
    }
}

// Probes whose answers the test sets, for what the test environment cannot show.
struct FakeSystem {
    std::mutex mutex;
    bool screen = true;
    std::optional<size_t> displays = 1;
    audio::SoundAccess sound{true, true, true};
    bool soundHangs = false;
    std::atomic<int> soundLooks = 0;
    std::condition_variable released;

    PermissionManager::Probes probes(const std::shared_ptr<FakeSystem>& self) {
        PermissionManager::Probes probes;
        probes.screenRecording = [self] {
            std::lock_guard lock(self->mutex);
            return self->screen;
        };
        probes.accessibility = [] { return true; };
        probes.camera = [] { return false; };
        probes.sound = [self] {
            ++self->soundLooks;
            std::unique_lock lock(self->mutex);
            self->released.wait(lock, [&] { return !self->soundHangs; });
            return self->sound;
        };
        probes.shareableDisplays = [self] {
            std::lock_guard lock(self->mutex);
            return self->displays;
        };
        return probes;
    }
    void set(const std::function<void()>& change) {
        {
            std::lock_guard lock(mutex);
            change();
        }
        released.notify_all();
    }
};

TEST(PermissionManagerTest, OnlyRealChangesNotifyAndASoundServerThatHangsCountsAsUnreachable) {
    testing::coreApplication();
    auto system = std::make_shared<FakeSystem>();
    system->soundHangs = true;
    PermissionManager manager(system->probes(system));
    // refresh came back although the sound probe has not answered (it waits for the release below).
    EXPECT_EQ(statuses(manager), (std::array{granted, granted, unavailable, denied, unavailable}));
    EXPECT_FALSE(manager.soundServerReachable());
    system->set([&] { system->soundHangs = false; });

    const int* changes = countChanges(manager);
    int screenChanges = 0;
    QObject::connect(&manager, &PermissionManager::screenRecordingChanged, [&] { ++screenChanges; });
    system->set([&] { system->screen = false; });
    manager.refresh();
    EXPECT_EQ(manager.screenRecording(), denied);
    EXPECT_EQ(screenChanges, 1);
    EXPECT_EQ(*changes, 4);  // the sound answers now: reachable, with a microphone and system audio
    manager.refresh();
    EXPECT_EQ(*changes, 4);
}

// While the server cannot be reached it is looked for every kSoundRetryInterval, one look at a time (a look
// that hangs holds the next ones back), and no more once it answers.
TEST(PermissionManagerTest, AnUnreachableSoundServerIsLookedForOneLookAtATimeUntilItAnswers) {
    testing::coreApplication();
    auto system = std::make_shared<FakeSystem>();
    system->sound = audio::SoundAccess{};
    PermissionManager manager(system->probes(system));
    ASSERT_FALSE(manager.soundServerReachable());
    ASSERT_EQ(system->soundLooks.load(), 1);
    system->set([&] { system->soundHangs = true; });
    const int interval = int(PermissionManager::kSoundRetryInterval.count());
    testing::processEventsFor(2 * interval + 300);
    EXPECT_EQ(system->soundLooks.load(), 2) << "the look that hangs holds the next ones back";
    system->set([&] {
        system->soundHangs = false;
        system->sound = audio::SoundAccess{true, true, true};
    });
    EXPECT_TRUE(testing::processEventsUntil([&] { return manager.microphone() == granted; }, 5000));
    EXPECT_TRUE(manager.soundServerReachable());
    testing::processEventsFor(interval + 300);
    EXPECT_EQ(system->soundLooks.load(), 2) << "a server that answers is not looked for";
}

TEST(PermissionManagerTest, TheShareableContentCheckGrantsScreenRecordingOnlyWithADisplay) {
    testing::coreApplication();
    auto system = std::make_shared<FakeSystem>();
    PermissionManager manager(system->probes(system));
    ASSERT_EQ(manager.screenRecording(), granted);
    const auto check = [&](std::optional<size_t> displays) {
        {
            std::lock_guard lock(system->mutex);
            system->displays = displays;
        }
        bool done = false;
        manager.refreshScreenRecordingViaShareableContent([&] { done = true; });
        const double giveUp = hostNow() + 20;
        while (!done && hostNow() < giveUp) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        EXPECT_TRUE(done);
        return manager.screenRecording();
    };
    EXPECT_EQ(check(0), denied);  // granted, but the capture would offer no display
    EXPECT_EQ(check(2), granted);
    EXPECT_EQ(check(std::nullopt), denied);  // the question failed
}

TEST(PermissionManagerTest, ThereIsNoSettingsPaneToOpen) {
    for (Kind kind : {Kind::screenRecording, Kind::accessibility, Kind::microphone, Kind::camera})
        EXPECT_FALSE(PermissionManager::settingsURL(kind));
}

}  // namespace
}  // namespace tavix
