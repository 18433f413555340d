// What the picture panels' models decide (cursor and ripple, frame, lens, picture-in-picture) on the real
// editor controller: which tile, pill, swatch or preset shows selected, the lens's tilt check and preset
// match, the miniature's perspective and transform, the grids' columns, and what each direct write does and
// does not do (undo steps, autosave, cursor redraws, camera path).
#include "editor/CompositorSettings.h"
#include "editor/EditorPageModel.h"
#include "editor/inspector/RendererBinding.h"
#include "editor/inspector/UndoableBinding.h"
#include "editor/panels/CursorPanelModel.h"
#include "editor/panels/FramePanelModel.h"
#include "editor/panels/LensPanelModel.h"
#include "editor/panels/PictureChoices.h"
#include "editor/panels/PipBinding.h"
#include "editor/panels/PipPanelModel.h"
#include "render/support/ControllerFixtures.h"
#include "support/PackageFixture.h"

#include <QSignalSpy>
#include <QTransform>
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>

namespace tavix {
namespace {

namespace fs = std::filesystem;
using testing::ControllerRig;

// A page model on a controller with a scratch library; with or without a compositor and an open recording.
struct Page {
    // The rig is built first because the page model's timer factory and controller come from it.
    // The model gets the controller, the UI state and show() before any recording opens. With
    // camera set, an empty camera.mov is written into the package before it opens, and the
    // picture-in-picture test builds its camera page this way.
    explicit Page(bool rendererAvailable = true, bool openRecording = true, bool camera = false)
        : rig(rendererAvailable) {
        EditorPageModel::Services services;
        services.arguments = QStringList{"tavix"};
        // Timers come from the rig's hand-driven timing, so tests move time with
        // rig.timing.advance and never wait on a real clock.
        services.makeTimer = [this] { return rig.timing.makeTimer(); };
        page = std::make_unique<EditorPageModel>(std::move(services));
        page->setController(rig.controller.get());
        page->setUi(&ui);
        page->show();
        if (openRecording) {
            package = testing::writeRecording(rig.root, "a.recording", 10);
            if (camera) std::ofstream(package / "camera.mov") << "";
            controller().open(package);
        }
    }

    PreviewController& controller() { return *rig.controller; }
    // This dereferences the renderer, so only pages built with a compositor call it; the bare
    // pages in these tests are asked only through their panel models.
    const RendererSettings& settings() { return controller().renderer()->settings(); }
    size_t undoSteps() { return controller().undoStack().size(); }
    // Writes the compositor settings directly, outside any panel model, to set up the state that a
    // model is then asked about.
    void edit(const std::function<void(RendererSettings&)>& change) { controller().renderer()->editSettings(change); }

    // Members are destroyed in reverse order, so the page model goes before the UI state and the
    // rig it was given pointers into.
    ControllerRig rig;
    EditorUIState ui;
    std::unique_ptr<EditorPageModel> page;
    fs::path package;
};

// Each call makes a new model bound to the page. One made inside a single expression, as in the
// bare checks, lives only until that expression ends.
template <class Model>
std::unique_ptr<Model> modelOn(Page& page) {
    auto model = std::make_unique<Model>();
    model->setPage(page.page.get());
    return model;
}

// A missing "selected" key reads as false, since an empty QVariant converts to false.
std::vector<bool> selections(const QVariantList& entries) {
    std::vector<bool> selected;
    for (const QVariant& entry : entries) selected.push_back(entry.toMap()["selected"].toBool());
    return selected;
}

// Example: {false, true, false} gives 1. {true, true} sets found to 0 and then -2, and a third
// true keeps -2 because found is no longer -1.
int selectedIndex(const QVariantList& entries) {
    const std::vector<bool> selected = selections(entries);
    int found = -1;
    for (size_t i = 0; i < selected.size(); ++i)
        if (selected[i]) found = found == -1 ? int(i) : -2;  // -2: more than one
    return found;
}

// Swatches and palettes are picked by colour, each channel within 0.01 of the choice. The expected
// indices pin which entry each colour lands on, so reordering the swatch or palette lists changes
// them.
TEST(PicturePanelsTest, ColourSwatchesAndPalettesAreSelectedWithinOneHundredthPerChannel) {
    struct Case {
        Rgba color;
        int swatch;  // index of the selected ripple swatch, -1 none
    };
    const std::array<Case, 5> cases{{{{0.995f, 0.85f, 0.005f, 1}, 0},  // 金
                                     {{1, 0.843f, 0, 0.2f}, 0},        // alpha is not compared
                                     {{0.5f, 0.5f, 0.5f, 1}, -1},
                                     {{0.42f, 0.372f, 0.906f, 1}, -1},  // just over 0.01 off
                                     {{0.995f, 0.995f, 0.995f, 1}, 4}}};
    Page page;
    auto cursor = modelOn<CursorPanelModel>(page);
    for (const Case& c : cases) {
        page.edit([&](RendererSettings& s) { s.rippleSettings.color = c.color; });
        EXPECT_EQ(selectedIndex(cursor->swatches()), c.swatch) << c.color.r << " " << c.color.g << " " << c.color.b;
    }
    // A page without a compositor still offers the swatches: white, index 4, shows selected while
    // no cursor or ripple tile does.
    Page bare(false);
    EXPECT_EQ(selectedIndex(modelOn<CursorPanelModel>(bare)->swatches()), 4) << "no compositor: white";
    EXPECT_EQ(selectedIndex(modelOn<CursorPanelModel>(bare)->cursorTiles()), -1);
    EXPECT_EQ(selectedIndex(modelOn<CursorPanelModel>(bare)->rippleTiles()), -1);

    auto frame = modelOn<FramePanelModel>(page);
    // Only colour A decides the palette: colour B is set far from all of them and palette 9 is
    // still the one selected.
    page.edit([](RendererSettings& s) {
        s.frameStyle.colorA = {0.05f, 0.11f, 0.13f, 1};  // 石青's colour A within 0.01
        s.frameStyle.colorB = {1, 0, 0, 1};              // far from every colour B
    });
    EXPECT_EQ(selectedIndex(frame->palettes()), 9);
    EXPECT_EQ(frame->palettes()[9].toMap()["name"], "石青");
    page.edit([](RendererSettings& s) { s.frameStyle.colorA = {0.5f, 0, 0.5f, 1}; });
    EXPECT_EQ(selectedIndex(frame->palettes()), -1);
    // A fresh model lists twelve palettes, so index 9 above is within range.
    EXPECT_EQ(modelOn<FramePanelModel>(page)->palettes().size(), 12);
}

struct TiltCase {
    double fov, yaw, pitch;
    double maxTilt, tilt;
    const char* message;  // its start, "" for none
};

// Between the last two cases only the field of view changes. The tilt stays 54.60° while the limit
// moves from 27.00° to 69.90°, and the message switches from the limit warning to the wide-angle
// advice. The third case, 38.29° against a 38.43° limit, shows the limit warning already below the
// limit, which appears in the text as a whole number of degrees.
TEST(PicturePanelsTest, TheTiltCheckWarnsNearTheLimitAndAboutWideAnglesOtherwise) {
    const char* warning38 = "这个视角下机位最多斜 38°，再大画幅就填不满了，已自动压回。想斜得更多就把视角调小。";
    const char* warning27 = "这个视角下机位最多斜 27°，再大画幅就填不满了，已自动压回。想斜得更多就把视角调小。";
    const char* wide = "广角 + 大角度会让远端文字读不了。教学讲解段落建议视角 ≤ 30°、方位角 ≤ 15°。";
    const std::array<TiltCase, 5> cases{{{28, 0, 0, 55.04, 0, ""},
                                         {52, 20, 10, 37.15, 22.27, wide},
                                         {50, 30, 25, 38.43, 38.29, warning38},
                                         {70, 45, 35, 27.00, 54.60, warning27},
                                         {12, 45, 35, 69.90, 54.60, wide}}};
    for (const TiltCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.fov << " " << c.yaw << " " << c.pitch);
        const panels::TiltCheck check = panels::tiltCheck(c.fov, c.yaw, c.pitch);
        EXPECT_NEAR(check.maxTilt, c.maxTilt, 0.005);
        EXPECT_NEAR(check.tilt, c.tilt, 0.005);
        EXPECT_EQ(check.message, c.message);
    }
    Page page;
    auto lens = modelOn<LensPanelModel>(page);
    // The edit made after the model was created is what its message reflects.
    page.edit([](RendererSettings& s) { s.camera3D = {true, 70, 45, 35, 0}; });
    EXPECT_EQ(lens->tiltMessage(), warning27);
    Page bare(false);
    EXPECT_EQ(modelOn<LensPanelModel>(bare)->tiltMessage(), "") << "no compositor, no message";
}

TEST(PicturePanelsTest, APresetMatchesWithinHalfADegreeInEveryAngleAndOnlyOneAtATime) {
    const Camera3DSettings tele = panels::cameraPresets()[3].settings;  // 长焦电影 16 / 22 / 8 / 0
    Camera3DSettings near = {false, 16.4, 21.6, 8.4, -0.4};
    EXPECT_TRUE(panels::presetMatches(near, tele)) << "0.4° off everywhere, `enabled` ignored";
    // Each angle is pushed 0.5° off on its own, and that is not close enough, while 0.4° above
    // was; the tolerance lies between them for every angle.
    for (double Camera3DSettings::*angle :
         {&Camera3DSettings::fov, &Camera3DSettings::yaw, &Camera3DSettings::pitch, &Camera3DSettings::roll}) {
        Camera3DSettings off = tele;
        off.*angle += 0.5;
        EXPECT_FALSE(panels::presetMatches(off, tele));
    }
    Page page;
    auto lens = modelOn<LensPanelModel>(page);
    page.edit([&](RendererSettings& s) { s.camera3D = near; });
    // The result is index 3 and not -2, so settings near preset 3 match no other preset at the
    // same time.
    EXPECT_EQ(selectedIndex(lens->presets()), 3);
    EXPECT_EQ(lens->presets()[3].toMap()["tint"].value<QColor>(), QColor::fromRgbF(0.83f, 0.6f, 0.31f));
}

TEST(PicturePanelsTest, TheMiniatureTakesItsPerspectiveFromTheFieldOfViewAndTurnsByHalfTheRoll) {
    // Each value is checked within 0.0005, and the listed values grow with the field of view from
    // 5° to 90°.
    for (auto [fov, p] : std::array<std::pair<double, double>, 6>{
             {{16, 0.229}, {28, 0.467}, {34, 0.586}, {52, 0.943}, {5, 0.15}, {90, 1.3}}})
        EXPECT_NEAR(panels::tilePerspective(fov), p, 0.0005) << fov;

    // The roll is the last, flat turn about the centre, the same at every phase.
    const Camera3DSettings desk = panels::cameraPresets()[2].settings;  // 桌面俯拍, roll -3
    // The same preset with its roll zeroed is the reference the rolled plate is compared against.
    Camera3DSettings flat = desk;
    flat.roll = 0;
    for (double phase : {0.0, 0.3, 1.0}) {
        QTransform roll;
        // -1.5° is half the preset's -3° roll, turned about (40, 25), the centre of the 80 × 50
        // plate.
        roll.translate(40, 25).rotate(-1.5).translate(-40, -25);
        // Left multiplication applies the roll after the flat plate transform, so the roll is the
        // last step at every phase.
        const QMatrix4x4 expected = QMatrix4x4(roll) * panels::plateTransform(80, 50, flat, phase);
        const QMatrix4x4 turned = panels::plateTransform(80, 50, desk, phase);
        for (QPointF corner : {QPointF(0, 0), QPointF(80, 0), QPointF(80, 50), QPointF(0, 50)}) {
            const QPointF a = turned.map(corner), b = expected.map(corner);
            EXPECT_NEAR(a.x(), b.x(), 1e-3) << phase;
            EXPECT_NEAR(a.y(), b.y(), 1e-3) << phase;
        }
    }
    // At rest 60 % of the turn, at full swing all of it and 1.2 times the size; "正面" stays flat.
    const Camera3DSettings front = panels::cameraPresets()[0].settings;
    // The front preset at phase 0 leaves the far corner where it is, so at rest the plate is
    // neither scaled nor turned.
    EXPECT_EQ(panels::plateTransform(80, 50, front, 0).map(QPointF(80, 50)), QPointF(80, 50));
    // At phase 1 the same corner ends at (88, 55), that is 40 + 1.2 × 40 and 25 + 1.2 × 25: the
    // plate is scaled 1.2 times about its centre.
    const QPointF grown = panels::plateTransform(80, 50, front, 1).map(QPointF(80, 50));
    EXPECT_NEAR(grown.x(), 40 + 48, 1e-4);
    EXPECT_NEAR(grown.y(), 25 + 30, 1e-4);
    const Camera3DSettings side{true, 28, 30, 0, 0};
    const QMatrix4x4 rest = panels::plateTransform(80, 50, side, 0);
    EXPECT_LT(rest.map(QPointF(80, 0)).y(), rest.map(QPointF(0, 0)).y() + 1e-9 + 50)
        << "sanity: the plate stays a plate";
    // Each value is the drawn height of one vertical edge. The right edge drawing shorter than the
    // left is the perspective of a positive yaw.
    const double nearEdge = rest.map(QPointF(0, 50)).y() - rest.map(QPointF(0, 0)).y();
    const double farEdge = rest.map(QPointF(80, 50)).y() - rest.map(QPointF(80, 0)).y();
    EXPECT_GT(nearEdge, farEdge) << "a positive yaw takes the right edge away";
}

// Every case agrees with the largest n for which n × minimum + (n − 1) × spacing fits the width,
// and never fewer than one column. So 288 takes 3 (238 fits, 319 does not), 403 takes 5 (exactly
// 400), and widths of 40 or 0 still give one column.
TEST(PicturePanelsTest, AdaptiveGridsFitAsManyColumnsOfTheirMinimumAsTheWidthHolds) {
    struct Case {
        double width, minimum, spacing;
        int columns;
    };
    for (const Case& c : std::array<Case, 8>{{{288, 76, 5, 3},
                                              {160, 76, 5, 2},
                                              {76, 76, 5, 1},
                                              {40, 76, 5, 1},
                                              {0, 76, 5, 1},
                                              {403, 76, 5, 5},
                                              {256, 58, 6, 4},
                                              {256, 78, 7, 3}}})
        EXPECT_EQ(panels::adaptiveColumns(c.width, c.minimum, c.spacing), c.columns) << c.width << " " << c.minimum;
}

// Panel choices write the compositor directly, with no undo step and no autosave, unlike the
// binding at the end of the test.
TEST(PicturePanelsTest, TilesAndSwatchesWriteTheCompositorWithoutUndoOrSaveAndTheSameStyleRedrawsNothing) {
    Page page;
    auto cursor = modelOn<CursorPanelModel>(page);
    QSignalSpy changed(cursor.get(), &PanelModelBase::changed);
    // The cursorStyle version counts cursor redraws, and it must not move when the chosen style
    // equals the current one.
    const uint64_t redraws = page.controller().renderer()->versions().cursorStyle;
    cursor->chooseCursorStyle(0);  // 箭头, the style already set
    EXPECT_EQ(page.controller().renderer()->versions().cursorStyle, redraws);
    cursor->chooseCursorStyle(3);  // 描边环
    const uint64_t once = page.controller().renderer()->versions().cursorStyle;
    EXPECT_NE(once, redraws);
    EXPECT_EQ(page.settings().cursorSettings.style, CursorStyle::ring);
    EXPECT_EQ(selectedIndex(cursor->cursorTiles()), 3);

    // A ripple style choice also writes its duration: 0.4 s for style 1 and 0.2 s for style 2.
    cursor->chooseRippleStyle(1);  // ring
    EXPECT_EQ(page.settings().rippleSettings.style, RippleStyle::ring);
    EXPECT_DOUBLE_EQ(page.settings().rippleSettings.duration, 0.4);
    cursor->chooseRippleStyle(2);
    EXPECT_DOUBLE_EQ(page.settings().rippleSettings.duration, 0.2);
    cursor->chooseRippleColor(3);  // 紫
    EXPECT_NEAR(page.settings().rippleSettings.color.b, 0.906, 1e-4);
    // At least five changed signals fire for the writes above, while the cursorStyle version moved
    // only once, so ripple writes do not redraw the cursor.
    EXPECT_GE(changed.count(), 5) << "every write shows";
    EXPECT_EQ(page.controller().renderer()->versions().cursorStyle, once) << "one redraw in all";

    auto frame = modelOn<FramePanelModel>(page);
    frame->setEnabled(true);
    EXPECT_TRUE(frame->showsDetails());
    // The background kind and the palette are separate settings. Picking a palette after 无 leaves
    // the background at none and changes only the colours.
    frame->chooseBackground(0);  // 无
    frame->choosePalette(6);     // 赤陶
    EXPECT_EQ(page.settings().frameStyle.background, FrameStyle::Background::none) << "a palette keeps the kind";
    EXPECT_NEAR(page.settings().frameStyle.colorB.r, 0.33, 1e-4);
    const FrameStyle on = page.settings().frameStyle;
    // Switching the frame off flips only enabled, and every other field keeps its value.
    frame->setEnabled(false);
    EXPECT_FALSE(frame->showsDetails());
    FrameStyle expected = on;
    expected.enabled = false;
    EXPECT_EQ(page.settings().frameStyle, expected) << "off keeps every value";

    // None of the direct writes so far left an undo step or a pending save.
    EXPECT_EQ(page.undoSteps(), 0u);
    EXPECT_FALSE(page.controller().hasPendingSave());

    // A slider afterwards is one undo step that already holds the choices, and saves 0.6 s later.
    RendererBinding size(*page.page, "rippleSize", 0);
    UndoableBinding undoable(size);
    undoable.set(0.03);
    EXPECT_EQ(page.undoSteps(), 1u);
    EXPECT_TRUE(page.controller().hasPendingSave());
    // The snapshot stores the ripple style as a number, and 2.0 matches the index passed to
    // chooseRippleStyle(2) above.
    EXPECT_EQ(page.controller().undoStack().back().ripple.style, 2.0) << "dot";

    // Without a compositor the choices have nowhere to go, so the frame switch stays off and its
    // details stay hidden.
    Page bare(false);
    auto none = modelOn<CursorPanelModel>(bare);
    none->chooseCursorStyle(3);
    none->chooseRippleColor(0);
    auto noFrame = modelOn<FramePanelModel>(bare);
    noFrame->setEnabled(true);
    EXPECT_FALSE(noFrame->enabled());
    EXPECT_FALSE(noFrame->showsDetails());
}

// Unlike the cursor choices, the lens switch rebuilds the camera track and so schedules the
// autosave, still without an undo step.
TEST(PicturePanelsTest, TheLensSwitchAndPresetsRebuildTheCameraPathWithoutAnUndoStep) {
    Page page;
    auto lens = modelOn<LensPanelModel>(page);
    EXPECT_FALSE(lens->showsDetails());
    const auto track = page.controller().renderer()->settings().cameraTrack;
    lens->setEnabled(true);
    EXPECT_TRUE(lens->showsDetails());
    EXPECT_NE(page.controller().renderer()->settings().cameraTrack, track) << "rebuilt";
    EXPECT_TRUE(page.controller().hasPendingSave()) << "the rebuild schedules the autosave";
    const auto afterSwitch = page.controller().renderer()->settings().cameraTrack;
    // lensChanged counts writes to the compositor's lens fields, and timelineChanged counts
    // camera-path rebuilds. Both spies are armed after the switch, so only the preset is measured.
    QSignalSpy lensWrites(page.page->renderer(), &CompositorSettings::lensChanged);
    QSignalSpy rebuilds(&page.controller(), &PreviewController::timelineChanged);
    lens->applyPreset(4);  // 强透视
    // Preset 4 sets all four angles, roll included, and keeps the lens enabled.
    EXPECT_EQ(page.settings().camera3D, (Camera3DSettings{true, 52, 20, 10, 4}));
    EXPECT_EQ(lensWrites.count(), 1) << "the five fields are one change";
    EXPECT_EQ(rebuilds.count(), 1) << "one rebuild, one autosave restart";
    EXPECT_NE(page.controller().renderer()->settings().cameraTrack, afterSwitch);
    EXPECT_EQ(selectedIndex(lens->presets()), 4);
    EXPECT_EQ(page.undoSteps(), 0u);

    // Without a compositor the switch cannot turn on, and no preset shows selected.
    Page bare(false);
    auto none = modelOn<LensPanelModel>(bare);
    none->setEnabled(true);
    EXPECT_FALSE(none->enabled());
    EXPECT_EQ(selectedIndex(none->presets()), -1);
}

// The picture-in-picture settings live on the UI state and the page passes them to the compositor.
// These writes, like the other panels', take no undo step.
TEST(PicturePanelsTest, ThePictureInPicturePanelEditsTheInterfaceStateAndTheSameCornerChangesNothing) {
    Page noCamera;
    // The default page writes no camera.mov, so the panel reports no camera and hides its details.
    auto without = modelOn<PipPanelModel>(noCamera);
    EXPECT_FALSE(without->hasCamera());
    EXPECT_FALSE(without->showsDetails()) << "the notice stands alone, even with the picture on";

    Page page(true, true, true);
    auto pip = modelOn<PipPanelModel>(page);
    ASSERT_TRUE(pip->hasCamera());
    EXPECT_TRUE(pip->showsDetails());
    EXPECT_FALSE(pip->showsCornerRadius()) << "a circle has no corner radius";
    pip->chooseShape(1);
    EXPECT_TRUE(pip->showsCornerRadius());
    EXPECT_EQ(page.settings().pip.shape, PiPSettings::Shape::rounded) << "the page passes it on";
    EXPECT_EQ(page.undoSteps(), 0u);

    // Saving first clears the pending save, so the check below tells whether moving to the same
    // corner schedules one.
    QSignalSpy pipChanged(&page.ui, &EditorUIState::pipChanged);
    page.controller().save();
    ASSERT_FALSE(page.controller().hasPendingSave());
    // Corner 3 is where the picture already sits, so the move changes nothing: no pipChanged
    // signal and no save.
    pip->moveCenter(pip->cornerCenter(3));  // 右下, the centre already
    EXPECT_EQ(pipChanged.count(), 0);
    EXPECT_FALSE(page.controller().hasPendingSave());
    EXPECT_EQ(pip->cornerCenter(0), QPointF(0.155f, 0.2f));

    // A "大小" drag is one snapshot; two "镜像" clicks are two.
    PipBinding size;
    size.setPage(page.page.get());
    size.setField("pipSize");
    UndoableBinding sizeSlider(size);
    // Three slider values 0.1 s apart on the rig's clock give a single undo step. Its snapshot
    // holds the size from before the drag.
    for (double value : {0.25, 0.3, 0.35}) {
        sizeSlider.set(value);
        page.rig.timing.advance(0.1);
    }
    EXPECT_EQ(page.undoSteps(), 1u);
    EXPECT_DOUBLE_EQ(page.settings().pip.size, 0.35);
    EXPECT_EQ(page.controller().undoStack().back().pip.size, 0.22) << "the snapshot holds the earlier size";
    PipBinding mirrored;
    mirrored.setPage(page.page.get());
    mirrored.setField("pipMirrored");
    UndoableBinding mirror(mirrored);
    // Two clicks make two steps, three in all. Two toggles return the value to where it started,
    // so it was already mirrored before them.
    mirror.set(!mirror.value().toBool());
    mirror.set(!mirror.value().toBool());
    EXPECT_EQ(page.undoSteps(), 3u);
    EXPECT_TRUE(page.settings().pip.mirrored);
}

}  // namespace
}  // namespace tavix
