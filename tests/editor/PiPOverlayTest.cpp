// The stage's picture-in-picture handles: their layout over the compositor's picture-in-picture, the clamps
// of a move and a resize (a collapsed stage included), the hover and resize states, and undo of a drag on
// the real editor controller with a hand-moved clock.
#include "editor/EditorPageModel.h"
#include "editor/stage/PiPOverlayGeometry.h"
#include "editor/stage/PiPOverlayModel.h"
#include "render/support/ControllerFixtures.h"
#include "support/PackageFixture.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>

namespace tavix {
namespace {

PiPSettings pipAt(float cx, float cy, double size, PiPSettings::Shape shape = PiPSettings::Shape::circle) {
    PiPSettings pip;
    pip.center = {cx, cy};
    pip.size = size;
    pip.shape = shape;
    return pip;
}

TEST(PiPOverlayGeometryTest, TheBoxLiesOverTheDrawnPictureAndTheHandleAtItsLowerRight) {
    // A 1000 × 500 stage: aspect 2.
    const PiPOverlayGeometry circle = PiPOverlayGeometry::of(1000, 500, pipAt(0.5f, 0.5f, 0.2));
    EXPECT_DOUBLE_EQ(circle.aspect, 2);
    EXPECT_DOUBLE_EQ(circle.halfHeight, 0.1);
    EXPECT_DOUBLE_EQ(circle.halfWidth, 0.05);
    EXPECT_EQ(circle.box, (Rect{450, 200, 100, 100})) << "a circle size × H across";
    EXPECT_NEAR(circle.handle.x, 500 + 50 * std::sqrt(0.5), 1e-9);
    EXPECT_NEAR(circle.handle.y, 250 + 50 * std::sqrt(0.5), 1e-9);

    const PiPOverlayGeometry rounded =
        PiPOverlayGeometry::of(1000, 500, pipAt(0.5f, 0.5f, 0.18, PiPSettings::Shape::rounded));
    EXPECT_NEAR(rounded.box.width, 0.18 * 500 * 16 / 9, 1e-9) << "a 16:9 box size × H high";
    EXPECT_NEAR(rounded.box.height, 90, 1e-9);
    EXPECT_NEAR(rounded.handle.x, 500 + 80 * std::sqrt(0.5), 1e-9);
}

TEST(PiPOverlayGeometryTest, AMoveFollowsThePointerButKeepsTheBoxOnTheStage) {
    const PiPOverlayGeometry g = PiPOverlayGeometry::of(1000, 500, pipAt(0.5f, 0.5f, 0.2));  // w 0.05, h 0.1
    struct Case {
        const char* name;
        Point pointer;
        Float2 center;
    };
    for (const Case& c : std::array<Case, 6>{{
             {"inside", {300, 100}, {0.3f, 0.2f}},
             {"left edge", {-80, 250}, {0.05f, 0.5f}},
             {"right edge", {990, 250}, {0.95f, 0.5f}},
             {"top edge", {500, 10}, {0.5f, 0.1f}},
             {"bottom edge", {500, 900}, {0.5f, 0.9f}},
             {"corner", {2000, -300}, {0.95f, 0.1f}},
         }})
        EXPECT_EQ(g.movedCenter(c.pointer), c.center) << c.name;

    // A box wider than the stage (w > 0.5) lands with its right edge on the stage's right edge.
    const PiPOverlayGeometry wide =
        PiPOverlayGeometry::of(100, 500, pipAt(0.5f, 0.5f, 0.4, PiPSettings::Shape::rounded));
    ASSERT_GT(wide.halfWidth, 0.5);
    EXPECT_FLOAT_EQ(wide.movedCenter({10, 250}).x, float(1 - wide.halfWidth));
    EXPECT_FLOAT_EQ(wide.movedCenter({90, 250}).x, float(1 - wide.halfWidth));
}

TEST(PiPOverlayGeometryTest, AResizeBringsTheHandleUnderThePointerWithinItsLimits) {
    const PiPOverlayGeometry g = PiPOverlayGeometry::of(1000, 500, pipAt(0.5f, 0.5f, 0.2));
    EXPECT_NEAR(g.resizedSize(0.2, g.handle), 0.2, 1e-12) << "the pointer on the handle keeps the size";
    const Point twiceAsFar{500 + 2 * (g.handle.x - 500), 250 + 2 * (g.handle.y - 250)};
    EXPECT_NEAR(g.resizedSize(0.2, twiceAsFar), 0.4, 1e-12);
    EXPECT_EQ(g.resizedSize(0.2, {5000, 5000}), 0.45) << "stops at 0.45";
    EXPECT_EQ(g.resizedSize(0.2, {500, 250}), 0.1) << "stops at 0.1";
}

TEST(PiPOverlayGeometryTest, ACollapsedStageGivesFiniteValues) {
    for (auto [width, height] : std::array<std::pair<double, double>, 3>{{{0, 0}, {0, 400}, {600, 0}}}) {
        SCOPED_TRACE(::testing::Message() << width << " × " << height);
        const PiPOverlayGeometry g = PiPOverlayGeometry::of(width, height, pipAt(0.5f, 0.5f, 0.2));
        EXPECT_TRUE(std::isfinite(g.halfWidth) && std::isfinite(g.handle.x) && std::isfinite(g.handle.y));
        const Float2 center = g.movedCenter({0, 0});
        EXPECT_TRUE(std::isfinite(center.x) && std::isfinite(center.y));
        const double size = g.resizedSize(0.2, {0, 0});
        EXPECT_TRUE(size >= 0.1 && size <= 0.45) << size;
    }
    // Even a picture of no size: the handle distance has a floor.
    const PiPOverlayGeometry dot = PiPOverlayGeometry::of(800, 450, pipAt(0.5f, 0.5f, 0));
    EXPECT_EQ(dot.resizedSize(0, {800, 450}), 0.1);
}

// A shown page on a controller with an open recording, and the overlay on a 1000 × 500 stage.
struct Overlay {
    Overlay() {
        page.setController(rig.controller.get());
        page.setUi(&ui);
        page.show();
        const auto package = testing::writeRecording(rig.root, "a.recording", 10);
        testing::writeFile(package / "camera.mov", "");  // the overlay shows only with a camera file
        rig.controller->open(package);
        settle();
        model = std::make_unique<PiPOverlayModel>();
        model->setPage(&page);
        model->setStageWidth(1000);
        model->setStageHeight(500);
    }
    void settle() { QCoreApplication::sendPostedEvents(); }
    PreviewController& controller() { return *rig.controller; }

    testing::ControllerRig rig;
    EditorUIState ui;
    EditorPageModel page;
    std::unique_ptr<PiPOverlayModel> model;
};

TEST(PiPOverlayModelTest, ADragIsOneUndoStepAndUndoPutsThePictureBackOnStageAndPanel) {
    Overlay overlay;
    ASSERT_TRUE(overlay.page.showsPiPOverlay());
    const PiPSettings before = overlay.ui.pip();
    const QRectF boxBefore = overlay.model->box();
    const size_t steps = overlay.controller().undoStack().size();

    // A move drag without a pause: one step.
    for (int i = 0; i < 10; ++i) {
        overlay.model->move({300.0 + i * 10, 200});
        overlay.rig.timing.advance(0.1);
    }
    EXPECT_EQ(overlay.controller().undoStack().size(), steps + 1);
    EXPECT_EQ(overlay.ui.pip().center, (Float2{0.39f, 0.4f}));
    EXPECT_EQ(overlay.controller().renderer()->settings().pip.center, (Float2{0.39f, 0.4f}))
        << "the page passes the change on to the compositor";

    overlay.controller().undo();
    overlay.settle();
    EXPECT_EQ(overlay.ui.pip(), before) << "the panel reads the interface state";
    EXPECT_EQ(overlay.model->box(), boxBefore) << "the stage's box";

    // A resize drag paused for 0.5 s on the way: two steps.
    const QPointF handle = overlay.model->handle();
    overlay.model->resize(handle + QPointF(10, 10));
    overlay.rig.timing.advance(0.2);
    overlay.model->resize(handle + QPointF(20, 20));
    overlay.rig.timing.advance(0.5);
    overlay.model->resize(handle + QPointF(30, 30));
    overlay.model->endResize();
    EXPECT_EQ(overlay.controller().undoStack().size(), steps + 2);
    EXPECT_GT(overlay.ui.pip().size, before.size);
    overlay.controller().undo();
    overlay.controller().undo();
    overlay.settle();
    EXPECT_EQ(overlay.ui.pip(), before);
}

TEST(PiPOverlayModelTest, HoverAndResizeShowTheHandlesAndTheOverlayTakesItsStatesAlong) {
    Overlay overlay;
    EXPECT_FALSE(overlay.model->hovering());
    EXPECT_FALSE(overlay.model->resizing());
    overlay.model->setHovering(true);
    EXPECT_TRUE(overlay.page.pipHovering());

    // A resize enters resizing at its first change; its end (released or cancelled) leaves it, while the
    // pointer may have left the box.
    overlay.model->resize(overlay.model->handle() + QPointF(40, 40));
    EXPECT_TRUE(overlay.model->resizing());
    overlay.model->setHovering(false);
    EXPECT_TRUE(overlay.model->resizing());
    overlay.model->endResize();
    EXPECT_FALSE(overlay.page.pipResizing());

    // A move changes no flag.
    overlay.model->setHovering(true);
    overlay.model->move({100, 100});
    EXPECT_TRUE(overlay.page.pipHovering());
    EXPECT_FALSE(overlay.page.pipResizing());

    // The overlay goes away (picture-in-picture off): its states go with it.
    overlay.model->resize(overlay.model->handle() + QPointF(5, 5));
    overlay.model.reset();
    EXPECT_FALSE(overlay.page.pipHovering());
    EXPECT_FALSE(overlay.page.pipResizing());
}

TEST(PiPOverlayModelTest, TheBoxFollowsTheShapeAtOnce) {
    Overlay overlay;
    overlay.ui.setPip(pipAt(0.5f, 0.5f, 0.2));
    EXPECT_TRUE(overlay.model->isCircle());
    EXPECT_EQ(overlay.model->box(), QRectF(450, 200, 100, 100));
    overlay.ui.setPipShapeText("圆角");
    EXPECT_FALSE(overlay.model->isCircle());
    EXPECT_NEAR(overlay.model->box().width(), 100 * 16.0 / 9, 1e-9);
}

}  // namespace
}  // namespace tavix
