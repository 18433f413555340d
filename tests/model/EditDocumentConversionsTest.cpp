/*
 * Checks the conversions between EditDocument's stored form and the model's ZoomSegment,
 * RippleSettings and FrameStyle. In the stored form numbers are doubles, colours are number lists,
 * and choices are numbers or strings; the model uses floats and enums. Reading into a settings
 * object replaces only what the document holds validly and leaves the rest as it was. Writing a
 * style and reading it back must give the same style.
 */
#include "model/document/EditDocument.h"

#include <gtest/gtest.h>

namespace tavix {
namespace {

TEST(EditDocumentConversionsTest, SegmentsConvertFieldByFieldWithFocusInSinglePrecision) {
    ZoomSegment segment;
    segment.id = "seg_2000";
    segment.start = 2;
    segment.end = 5.5;
    segment.enabled = false;
    segment.sourceClickTime = 2.25;
    segment.level = 2.6;
    segment.focus = {0.1f, 0.9f};
    segment.followCursor = false;
    segment.deadzone = 0.5;
    segment.followSpeed = 0.45;
    segment.isManual = true;
    segment.endsWithExplicitReset = true;
    segment.easeIn = 0.3;
    segment.easeOut = 0.7;
    segment.holdMin = 1.1;
    segment.motionBlur = 0.2;
    segment.waypoints = {{3.0, {0.3f, 0.35f}}, {4.0, {0.7f, 0.25f}}};
    segment.panDuration = 0.9;

    // Focus and waypoint coordinates widen from float, so the stored value is double(0.1f), not
    // 0.1, and converting back gives a segment equal field for field.
    const EditDocument::Segment doc = EditDocument::makeSegmentDoc(segment);
    EXPECT_EQ(doc.focusX, double(0.1f));
    EXPECT_EQ(doc.waypoints.back().y, double(0.25f));
    EXPECT_EQ(doc.sourceClickTime, 2.25);
    EXPECT_EQ(EditDocument::makeZoomSegment(doc), segment);

    EditDocument::Segment precise;
    precise.focusX = 0.1;
    precise.waypoints = {{1, 0.2, 0.3}};
    // The reverse narrows doubles to float, and a document without a source click time gives a
    // segment without one.
    const ZoomSegment narrowed = EditDocument::makeZoomSegment(precise);
    EXPECT_EQ(narrowed.focus.x, 0.1f);
    EXPECT_EQ(narrowed.waypoints.front().focus, (Float2{0.2f, 0.3f}));
    EXPECT_FALSE(narrowed.sourceClickTime.has_value());
}

struct RippleStyleCase {
    double style;
    RippleStyle expected;
};

TEST(EditDocumentConversionsTest, RippleStyleComparesInSinglePrecisionAndFallsBackToRipple) {
    // The style number is compared after narrowing to float: 2.0000000001 rounds to 2.0f and picks
    // dot, while 1.5, −1 and 1e300 match no style and give ripple.
    const RippleStyleCase cases[] = {
        {0, RippleStyle::ripple},         {1, RippleStyle::ring},     {2, RippleStyle::dot},
        {2.0000000001, RippleStyle::dot}, {1.5, RippleStyle::ripple}, {-1, RippleStyle::ripple},
        {1e300, RippleStyle::ripple},
    };
    for (const auto& [style, expected] : cases) {
        EditDocument document;
        document.ripple.style = style;
        RippleSettings settings;
        // Starting at dot makes a fallback show up as a change to ripple rather than as a kept
        // value.
        settings.style = RippleStyle::dot;
        EditDocument::rippleSettings(document, settings);
        EXPECT_EQ(settings.style, expected) << style;
    }
}

TEST(EditDocumentConversionsTest, ColoursAreReplacedOnlyByExactlyFourNumbers) {
    RippleSettings settings;
    settings.color = {0.5f, 0.5f, 0.5f, 0.5f};
    EditDocument document;
    document.ripple.color = {0.1, 0.2, 0.3};
    document.ripple.size = 0.05;
    document.ripple.stroke = false;
    // Three numbers leave the colour as it was, yet size and stroke are still applied.
    EditDocument::rippleSettings(document, settings);
    EXPECT_EQ(settings.color, (Rgba{0.5f, 0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(settings.size, 0.05);
    EXPECT_FALSE(settings.stroke);

    document.ripple.color = {0.1, 0.2, 0.3, 0.4};
    EditDocument::rippleSettings(document, settings);
    EXPECT_EQ(settings.color, (Rgba{0.1f, 0.2f, 0.3f, 0.4f}));

    FrameStyle style;
    style.colorB = {1, 0, 0, 1};
    document.frame.colorA = {0.9, 0.8, 0.7, 1};
    // Five numbers are refused just as three are, while colorA's four numbers replace it.
    document.frame.colorB = {0.1, 0.2, 0.3, 0.4, 0.5};
    EditDocument::frameStyle(document, style);
    EXPECT_EQ(style.colorA, (Rgba{0.9f, 0.8f, 0.7f, 1}));
    EXPECT_EQ(style.colorB, (Rgba{1, 0, 0, 1}));
}

TEST(EditDocumentConversionsTest, FrameBackgroundFallsBackToGradientAndTheReverseRoundTrips) {
    // Each of the three stored names maps to its background; any other text, even the English
    // word, gives gradient rather than the none the style started with.
    const std::pair<const char*, FrameStyle::Background> cases[] = {
        {"无", FrameStyle::Background::none},
        {"纯色", FrameStyle::Background::solid},
        {"渐变", FrameStyle::Background::gradient},
        {"solid", FrameStyle::Background::gradient},
    };
    for (const auto& [raw, expected] : cases) {
        EditDocument document;
        document.frame.background = raw;
        FrameStyle style;
        style.background = FrameStyle::Background::none;
        EditDocument::frameStyle(document, style);
        EXPECT_EQ(style.background, expected) << raw;
    }

    FrameStyle style;
    style.enabled = true;
    style.background = FrameStyle::Background::solid;
    style.padding = 0.1;
    style.cornerRadius = 0.04;
    style.shadow = 0.2;
    style.colorA = {0.93f, 0.93f, 0.94f, 1};
    style.colorB = {0.86f, 0.87f, 0.9f, 0.5f};
    EditDocument document;
    // Writing turns solid back into its stored name and each float into the double of that float,
    // which is why the expected list is written with float literals.
    EditDocument::setFrameStyle(document, style);
    EXPECT_EQ(document.frame.background, "纯色");
    EXPECT_EQ(document.frame.colorB, (std::vector<double>{0.86f, 0.87f, 0.9f, 0.5f}));
    FrameStyle back;
    EditDocument::frameStyle(document, back);
    EXPECT_EQ(back, style);
}

}  // namespace
}  // namespace tavix
