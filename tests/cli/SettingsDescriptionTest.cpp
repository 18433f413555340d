/*
 * Checks that describe() gives each settings struct a text that changes whenever any single field
 * changes, and that numbers and other values are described so they read back alike.
 * expectEveryFieldShows copies the default settings, applies one change at a time and compares the
 * text with the default text.
 */
#include "cli/SettingsDescription.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace tavix::cli {
namespace {

// Every field changed alone must change the description, and an equal value must describe alike.
template <class Settings>
void expectEveryFieldShows(const std::vector<std::function<void(Settings&)>>& changes) {
    const Settings base;
    // A copy must describe exactly like its original, so the text depends only on field values.
    EXPECT_EQ(describe(base), describe(Settings(base)));
    for (size_t i = 0; i < changes.size(); ++i) {
        Settings changed = base;
        changes[i](changed);
        // The index names the lambda whose field failed to show, in the order given at the call.
        EXPECT_NE(describe(changed), describe(base)) << "field " << i << " of " << describe(base);
    }
}

TEST(SettingsDescriptionTest, EveryFieldOfEverySettingShowsInItsText) {
    // A change of 1e-12 in size must still show, so numbers are written with all the digits needed
    // to read them back.
    expectEveryFieldShows<RippleSettings>(
        {[](auto& s) { s.style = RippleStyle::dot; }, [](auto& s) { s.size += 1e-12; },
         [](auto& s) { s.duration = 0.44; }, [](auto& s) { s.color.g = 0.5f; }, [](auto& s) { s.opacity = 0.31; },
         [](auto& s) { s.stroke = !s.stroke; }, [](auto& s) { s.enabled = !s.enabled; }});
    expectEveryFieldShows<CursorSettings>(
        {[](auto& s) { s.visible = !s.visible; }, [](auto& s) { s.style = CursorStyle::ring; },
         [](auto& s) { s.scale = 2.9; }, [](auto& s) { s.smoothing = 0.21; }, [](auto& s) { s.smoothingWindow = 0.33; },
         [](auto& s) { s.clickShrink = 0.27; }});
    expectEveryFieldShows<FrameStyle>(
        {[](auto& s) { s.enabled = !s.enabled; }, [](auto& s) { s.background = FrameStyle::Background::solid; },
         [](auto& s) { s.padding = 0.11; }, [](auto& s) { s.cornerRadius = 0.055; }, [](auto& s) { s.shadow = 0.77; },
         [](auto& s) { s.colorA.a = 0.5f; }, [](auto& s) { s.colorB.r = 0.5f; }});
    expectEveryFieldShows<Camera3DSettings>({[](auto& s) { s.enabled = !s.enabled; }, [](auto& s) { s.fov = 41; },
                                             [](auto& s) { s.yaw = 19; }, [](auto& s) { s.pitch = -8; },
                                             [](auto& s) { s.roll = 3; }});
    expectEveryFieldShows<PiPSettings>(
        {[](auto& s) { s.enabled = !s.enabled; }, [](auto& s) { s.shape = PiPSettings::Shape::rounded; },
         [](auto& s) { s.size = 0.39; }, [](auto& s) { s.center.x = 0.23f; }, [](auto& s) { s.center.y = 0.61f; },
         [](auto& s) { s.cornerRadius = 0.29; }, [](auto& s) { s.border = 0.044; }, [](auto& s) { s.shadow = 0.66; },
         [](auto& s) { s.mirrored = !s.mirrored; }});
}

TEST(SettingsDescriptionTest, NumbersReadBackToTheSameValue) {
    EXPECT_EQ(describe(0.42), "0.42");
    // The double sum keeps its full round-trip digits, while the float 0.23 prints as 0.23 and not
    // as its wider double value.
    EXPECT_EQ(describe(0.1 + 0.2), "0.30000000000000004");
    EXPECT_EQ(describe(0.23f), "0.23");
    EXPECT_EQ(describe(Float2{0.18f, 0.82f}), "(0.18, 0.82)");
    EXPECT_EQ(describe(true), "true");
    EXPECT_EQ(describe(CameraEase::springy), "轻弹");
}

}  // namespace
}  // namespace tavix::cli
