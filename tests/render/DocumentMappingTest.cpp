/*
 * Checks the two-way mapping between the edit document's texts, numbers and colour lists and the
 * renderer's typed settings. applyDocumentSettings turns texts into enum values and lists into
 * colours, and writeDocumentSettings turns them back. A round trip must give an equal document. An
 * unknown text falls back to a fixed value. A colour list shorter than four leaves the renderer's
 * colour in place. documentSensitivity maps its text with the same fallback.
 */
#include "render/controller/DocumentMapping.h"

#include <gtest/gtest.h>

namespace tavix {
namespace {

// Every renderer-backed field away from its default, with values a float holds exactly.
EditDocument editedDocument() {
    EditDocument d;
    d.ripple = {.style = 1,
                .size = 0.05,
                .duration = 0.5,
                .color = {0.25, 0.5, 0.75, 1},
                .opacity = 0.5,
                .stroke = false,
                .enabled = false};
    d.cursor = {
        .visible = false, .style = "准星", .scale = 2, .smoothing = 0.25, .smoothingWindow = 0.3, .clickShrink = 0.2};
    d.camera3D = {.enabled = true, .fov = 35, .yaw = -8, .pitch = 4, .roll = 2};
    d.transitionEase = "轻弹";
    d.pip = {.enabled = false,
             .shape = "圆角",
             .size = 0.3,
             .centerX = 0.25,
             .centerY = 0.75,
             .cornerRadius = 0.1,
             .border = 0.02,
             .shadow = 0.4,
             .mirrored = false};
    d.frame = {.enabled = true,
               .background = "纯色",
               .padding = 0.1,
               .cornerRadius = 0.05,
               .shadow = 0.25,
               .colorA = {0.5, 0.25, 0, 1},
               .colorB = {0, 0.5, 0.25, 1}};
    d.motionBlurEnabled = false;
    d.motionBlurStrength = 0.5;
    // 0.37 and 1.62 are not exact in a float, so the round trip holds only if the volumes are not
    // narrowed to float on the way.
    d.systemVolume = 0.37;
    d.micVolume = 1.62;
    return d;
}

TEST(DocumentMappingTest, SettingsGoIntoTheRendererAndComeBackUnchanged) {
    const EditDocument document = editedDocument();
    RendererSettings settings;
    applyDocumentSettings(document, settings);
    // Each text selects one enum value, checked here; the numbers are covered by the round trip
    // below.
    EXPECT_EQ(settings.rippleSettings.style, RippleStyle::ring);
    EXPECT_EQ(settings.cursorSettings.style, CursorStyle::crosshair);
    EXPECT_EQ(settings.pip.shape, PiPSettings::Shape::rounded);
    EXPECT_EQ(settings.frameStyle.background, FrameStyle::Background::solid);
    EXPECT_EQ(settings.transitionEase, CameraEase::springy);
    EXPECT_EQ(settings.systemVolume, 0.37);

    EditDocument back;
    writeDocumentSettings(settings, back);
    // Equality compares the whole document, so every field must survive the round trip.
    EXPECT_EQ(back, document);
}

TEST(DocumentMappingTest, UnknownTextsAndShortColourListsFallBack) {
    EditDocument document;
    document.sensitivity = "很多";
    document.cursor.style = "手形";
    document.pip.shape = "方形";
    document.transitionEase = "弹跳";
    document.ripple.color = {0.1, 0.2, 0.3};
    document.frame.colorA = {};
    RendererSettings settings;
    // Settings start away from the fallbacks so a fallback can be told apart from a value left in
    // place. The colours are expected to stay, while style, shape and ease are reset.
    settings.rippleSettings.color = {0.5f, 0.5f, 0.5f, 1};
    settings.frameStyle.colorA = {0.25f, 0.25f, 0.25f, 1};
    settings.cursorSettings.style = CursorStyle::dot;
    settings.pip.shape = PiPSettings::Shape::rounded;
    settings.transitionEase = CameraEase::cinema;
    applyDocumentSettings(document, settings);
    EXPECT_EQ(settings.cursorSettings.style, CursorStyle::arrow);
    EXPECT_EQ(settings.pip.shape, PiPSettings::Shape::circle);
    EXPECT_EQ(settings.transitionEase, CameraEase::smooth);
    EXPECT_EQ(settings.rippleSettings.color, (Rgba{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_EQ(settings.frameStyle.colorA, (Rgba{0.25f, 0.25f, 0.25f, 1}));

    struct Case {
        const char* text;
        Sensitivity expected;
    };
    // The last text is none of the three known ones and falls back to standard.
    for (const Case& c : {Case{"保守", Sensitivity::conservative}, Case{"标准", Sensitivity::standard},
                          Case{"密集", Sensitivity::dense}, Case{"很多", Sensitivity::standard}}) {
        document.sensitivity = c.text;
        EXPECT_EQ(documentSensitivity(document), c.expected) << c.text;
    }
}

}  // namespace
}  // namespace tavix
