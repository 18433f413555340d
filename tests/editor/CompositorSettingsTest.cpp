/*
 * Checks the editor's compositor settings object on a controller rig: setters write into the
 * controller's renderer state and emit their change signal on every call, unknown or refused
 * values leave the stored ones in place, the cursor bitmap version moves only for a different
 * style, applying an opened document notifies the views, and without a renderer the getters return
 * the default picture.
 */
#include "editor/CompositorSettings.h"
#include "render/support/ControllerFixtures.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <limits>

namespace tavix {
namespace {

using testing::ControllerRig;

TEST(CompositorSettingsTest, WritesGoThroughTheRendererStateAndNotifyEveryTime) {
    ControllerRig rig;
    CompositorSettings settings(*rig.controller);
    const RendererState& state = *rig.controller->renderer();
    QSignalSpy cursor(&settings, &CompositorSettings::cursorChanged);
    QSignalSpy frame(&settings, &CompositorSettings::frameChanged);

    settings.setCursorScale(2);
    // Writing the same value twice gives two cursorChanged signals, so views are told even when
    // nothing changed.
    settings.setCursorScale(2);
    EXPECT_EQ(state.settings().cursorSettings.scale, 2);
    EXPECT_EQ(cursor.count(), 2) << "equal writes notify too";

    settings.setFrameBackground("纯色");
    settings.setFrameColorA(QColor::fromRgbF(0.25f, 0.5f, 0.75f, 1.0f));
    settings.setFrameBackground("花纹");  // unknown: stored value kept, views told to read it again
    EXPECT_EQ(state.settings().frameStyle.background, FrameStyle::Background::solid);
    EXPECT_EQ(settings.frameBackground(), "纯色");
    EXPECT_NEAR(state.settings().frameStyle.colorA.b, 0.75, 1e-4);
    // Three frameChanged signals: the unknown background name notifies too, so views reread the
    // kept solid value.
    EXPECT_EQ(frame.count(), 3);

    settings.setSystemVolume(std::numeric_limits<double>::infinity());  // refused by the state
    EXPECT_EQ(state.settings().systemVolume, 1.0);
    settings.setTransitionEase("电影");
    EXPECT_EQ(state.settings().transitionEase, CameraEase::cinema);
    settings.setRippleStyle(2);
    // 7 is not taken, so the style read back stays 2.
    settings.setRippleStyle(7);
    EXPECT_EQ(settings.rippleStyle(), 2);
}

TEST(CompositorSettingsTest, TheCursorBitmapIsRedrawnOnlyForADifferentStyle) {
    ControllerRig rig;
    CompositorSettings settings(*rig.controller);
    const RendererState& state = *rig.controller->renderer();
    // Setting the style already in use and changing only the scale leave this version as it is; a
    // different style moves it.
    const uint64_t arrow = state.versions().cursorStyle;
    settings.setCursorStyle("箭头");
    settings.setCursorScale(1.8);
    EXPECT_EQ(state.versions().cursorStyle, arrow);
    settings.setCursorStyle("准星");
    EXPECT_NE(state.versions().cursorStyle, arrow);
    EXPECT_EQ(settings.cursorStyle(), "准星");
}

TEST(CompositorSettingsTest, AnAppliedDocumentTellsEveryView) {
    ControllerRig rig;
    CompositorSettings settings(*rig.controller);
    const auto package = testing::writeRecording(rig.root, "a.recording", 5);
    EditDocument document;
    document.micVolume = 0.4;
    testing::writeEditFile(package, document);
    QSignalSpy volume(&settings, &CompositorSettings::volumeChanged);
    QSignalSpy lens(&settings, &CompositorSettings::lensChanged);
    // Opening applies the package's edit document once, giving exactly one volumeChanged and one
    // lensChanged, and its mic volume becomes readable.
    rig.controller->open(package);
    EXPECT_EQ(volume.count(), 1);
    EXPECT_EQ(lens.count(), 1);
    EXPECT_EQ(settings.micVolume(), 0.4);
}

TEST(CompositorSettingsTest, WithoutARendererTheViewsReadTheDefaultPicture) {
    ControllerRig rig(/*rendererAvailable=*/false);
    CompositorSettings settings(*rig.controller);
    EXPECT_FALSE(settings.hasRenderer());
    // With no renderer the zoom write has nowhere to go, so the getter keeps returning the default
    // 1.0.
    settings.setZoomLevel(3);
    EXPECT_EQ(settings.zoomLevel(), 1.0);
    EXPECT_EQ(settings.cursorStyle(), "箭头");
    EXPECT_EQ(settings.frameColorA(), QColor::fromRgbF(0.075f, 0.082f, 0.11f, 1.0f));
}

}  // namespace
}  // namespace tavix
