#include "base/concurrency/HostClock.h"
#include "capture/PermissionManager.h"
#include "support/CoreApplication.h"
#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <array>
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

constexpr Status granted = Status::granted;
constexpr Status denied = Status::denied;

std::array<Status, 4> statuses(const PermissionManager& manager) {
    return {manager.status(Kind::screenRecording), manager.status(Kind::accessibility),
            manager.status(Kind::microphone), manager.status(Kind::camera)};
}

// Counts the change notifications of all four properties.
int* countChanges(PermissionManager& manager) {
    auto* count = new int(0);
    QObject::connect(&manager, &QObject::destroyed, [count] { delete count; });
    for (auto signal : {&PermissionManager::screenRecordingChanged, &PermissionManager::accessibilityChanged,
                        &PermissionManager::microphoneChanged, &PermissionManager::cameraChanged})
        QObject::connect(&manager, signal, [count] { ++*count; });
    return count;
}

// The real probes, in the test environment with parts of it taken away. The camera has no nodes
// to be refused here, so it is granted throughout.
TEST(PermissionManagerTest, EachStatusFollowsWhatTheSessionOffers) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::optional<std::string>>> environment;
        std::array<Status, 4> expected;  // screen recording, accessibility, microphone, camera
    };
    const std::vector<Case> cases{
        {"the test environment", {}, {granted, granted, granted, granted}},
        {"no display", {{"DISPLAY", std::nullopt}}, {denied, denied, granted, granted}},
        {"Wayland without X",
         {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", "wayland-0"}},
         {denied, denied, granted, granted}},
        {"a display that is not there", {{"DISPLAY", ":4093"}}, {denied, denied, granted, granted}},
        {"a sound server that is not there",
         {{"PULSE_SERVER", "unix:/nonexistent/tavix/pulse/native"}},
         {granted, granted, denied, granted}},
    };
    for (const Case& c : cases) {
        std::vector<std::unique_ptr<ScopedEnv>> changes;
        for (const auto& [name, value] : c.environment) changes.push_back(std::make_unique<ScopedEnv>(name, value));
        PermissionManager manager;
        EXPECT_EQ(statuses(manager), c.expected) << c.name;
    }
}

TEST(PermissionManagerTest, ARefreshThatFindsNothingNewNotifiesNothing) {
    PermissionManager manager;
    const int* changes = countChanges(manager);
    manager.refresh();
    manager.request(Kind::camera);
    EXPECT_EQ(*changes, 0);
    EXPECT_EQ(statuses(manager), (std::array{granted, granted, granted, granted}));
}

// Probes whose answers the test sets, for what the test environment cannot show.
struct FakeSystem {
    std::mutex mutex;
    bool screen = true;
    std::optional<size_t> displays = 1;
    std::condition_variable released;
    bool hangReleased = false;

    PermissionManager::Probes probes(const std::shared_ptr<FakeSystem>& self, bool hangMicrophone = false) {
        PermissionManager::Probes probes;
        probes.screenRecording = [self] {
            std::lock_guard lock(self->mutex);
            return self->screen;
        };
        probes.accessibility = [] { return true; };
        probes.camera = [] { return false; };
        probes.microphone = [self, hangMicrophone] {
            std::unique_lock lock(self->mutex);
            if (hangMicrophone) self->released.wait(lock, [&] { return self->hangReleased; });
            return true;
        };
        probes.shareableDisplays = [self] {
            std::lock_guard lock(self->mutex);
            return self->displays;
        };
        return probes;
    }
};

TEST(PermissionManagerTest, OnlyRealChangesNotifyAndAProbeThatHangsCountsAsDenied) {
    auto system = std::make_shared<FakeSystem>();
    PermissionManager manager(system->probes(system, /*hangMicrophone=*/true));
    // refresh came back although the microphone probe has not answered (it waits for the release below).
    EXPECT_EQ(statuses(manager), (std::array{granted, granted, denied, denied}));
    {
        std::lock_guard lock(system->mutex);
        system->hangReleased = true;
    }
    system->released.notify_all();

    const int* changes = countChanges(manager);
    int screenChanges = 0;
    QObject::connect(&manager, &PermissionManager::screenRecordingChanged, [&] { ++screenChanges; });
    {
        std::lock_guard lock(system->mutex);
        system->screen = false;
    }
    manager.refresh();
    EXPECT_EQ(manager.screenRecording(), denied);
    EXPECT_EQ(screenChanges, 1);
    EXPECT_EQ(*changes, 2);  // the microphone answers now, and is granted
    manager.refresh();
    EXPECT_EQ(*changes, 2);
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
