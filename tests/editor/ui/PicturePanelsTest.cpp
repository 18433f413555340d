// The picture panels of the inspector under real input, each hosted alone at the inspector's width: the
// cursor and ripple panel (its grid wraps with the width, tiles and pills write at once without an undo
// step), the frame panel on and off, the lens panel with its presets and messages, the camera preset tiles'
// breathing loop and turn, the picture-in-picture panel with and without a camera, and the fallbacks of the
// cursor, frame and lens panels without a compositor; with screenshots.
#include "editor/EditorPageModel.h"
#include "editor/panels/PictureChoices.h"
#include "editor/ui/EditorPageHarness.h"
#include "support/ui/PropertyWatch.h"

#include <gtest/gtest.h>

#include <QMatrix4x4>
#include <fstream>

namespace tavix::testing {
namespace {

// shoot waits this long after the pointer leaves so that any hover fade has finished before the
// screenshot is taken.
constexpr int kHoverSettledMs = 400;  // Motion.hover is 160 ms
// The panel is inset by 11 on each side, so this width gives it 288 - 22 = 266 pt; the cursor grid
// test expects three columns at that width.
constexpr int kInspectorWidth = 288;

// One panel in a scene that stands in for the edit page (its model, controller and colours).
QByteArray panelScene(const char* panel) {
    // The panel's type name is spliced between the scene head and the panel body, so one scene
    // hosts any panel. The scene offers the page model, controller and colours that the panel
    // reads through `view`. As required properties, controller, ui and exportController must be
    // set when the scene is created.
    return QByteArray(R"(
import QtQuick
import Tavix
import Tavix.Editor
import Tavix.Look as Look

Rectangle {
    id: scene
    required property PreviewController controller
    required property EditorUIState ui
    required property ExportController exportController
    readonly property EditorPageModel page: pageModel
    readonly property color t1: EditorLook.t1
    readonly property color t2: EditorLook.t2
    readonly property color t3: EditorLook.t3
    readonly property color border: EditorLook.border
    color: Look.Palette.panel

    EditorPageModel { id: pageModel; controller: scene.controller; ui: scene.ui; Component.onCompleted: show() }

    )") + panel +
           R"( {
        objectName: "panel"
        view: scene
        x: 11; y: 11; width: scene.width - 22
    }
}
)";
}

// Each test hosts one panel through the harness; the constructor flag picks whether that harness
// has a compositor.
class PicturePanelsTest : public ::testing::Test {
protected:
    // Defaults to a compositor; the subclass without one passes false.
    explicit PicturePanelsTest(bool rendererAvailable = true) : page(rendererAvailable) {}

    // The default width is the inspector's, so layouts match the real page unless a test narrows
    // them.
    void load(const char* panel, int width = kInspectorWidth, int height = 900) {
        ASSERT_TRUE(page.loadText(panelScene(panel), {width, height}));
    }
    // With `camera`, an empty camera.mov is written into the package before opening, so the panel
    // sees a recording with a camera file.
    void openRecording(bool camera = false) {
        const auto package = page.record("20250314-093015.recording", "2025-03-14T09:30:15Z");
        if (camera) std::ofstream(package / "camera.mov") << "";
        page.controller().open(package);
    }
    QQuickItem* item(const QString& name) { return page.window().item(name); }
    // Waits for frames first, so bindings and layout have settled and the click lands where the
    // item now is.
    void click(QQuickItem* target) {
        page.window().waitFrames();
        page.window().click(target);
    }
    // The panel at its full height; the pointer leaves first unless `hovering`.
    void shoot(const char* name, bool hovering = false) {
        if (!hovering) page.window().leave();
        page.window().waitMs(kHoverSettledMs);
        QQuickItem* panel = item("panel");
        // Sizes both the root and the window to the panel's implicit height plus the two 11 pt
        // margins, so the screenshot holds the whole panel without clipping.
        page.window().root()->setHeight(panel->implicitHeight() + 22);
        page.window().window().resize(page.window().window().width(), int(panel->implicitHeight() + 22));
        page.window().waitFrames(3);
        page.window().screenshot("editor", name);
    }
    // The text of the "valueText" child inside the named row.
    QString valueText(const QString& row) {
        return item(row)->findChild<QQuickItem*>("valueText")->property("text").toString();
    }
    // Reads what the renderer holds, not what the panel shows, so these checks confirm that a
    // click actually wrote through.
    const RendererSettings& settings() { return page.controller().renderer()->settings(); }
    // The page model's renderer side, reached through the scene's "page" property. Tests set lens
    // values through it as the panel would, bypassing clicks.
    CompositorSettings& adapter() {
        return *page.window().root()->property("page").value<EditorPageModel*>()->renderer();
    }

    EditorPageHarness page;
};

TEST_F(PicturePanelsTest, TheCursorGridWrapsWithTheWidthAndTilesPillsAndSwatchesWriteAtOnce) {
    // After the tiles, the ripple style pill and the swatch write at once, none of the three adds
    // an undo step or a pending save. Only the switch rows add steps.
    load("CursorPanel");
    openRecording();
    QQuickItem* first = item("cursorStyle:箭头");
    QQuickItem* fourth = item("cursorStyle:描边环");
    page.window().waitFrames();
    // 266 pt comes from 288 minus the two 11 pt insets.
    EXPECT_EQ(item("cursorGrid")->property("columns").toInt(), 3) << "at 266 pt";
    EXPECT_GT(fourth->y(), first->y()) << "the fourth tile starts the second row";
    EXPECT_EQ(fourth->x(), first->x()) << "leading-aligned";
    EXPECT_GE(first->width(), 76);
    shoot("cursor-panel");

    // PropertyWatch records each value "fading" takes, so count(true) counts how many times the
    // fade started.
    PropertyWatch fourthFades(fourth, "fading");
    PropertyWatch firstFades(first, "fading");
    click(fourth);
    EXPECT_EQ(settings().cursorSettings.style, CursorStyle::ring);
    EXPECT_GE(fourthFades.count(true), 1) << "the chosen tile takes its colours with Motion.hover";
    EXPECT_GE(firstFades.count(true), 1) << "and the one it replaces gives them back the same way";
    EXPECT_TRUE(fourth->property("selected").toBool());
    EXPECT_FALSE(first->property("selected").toBool());
    click(item("rippleStyle:ring"));
    EXPECT_DOUBLE_EQ(settings().rippleSettings.duration, 0.4);
    QQuickItem* duration = item("rippleDurationRow")->findChild<QQuickItem*>("valueText");
    // Waits rather than checks at once, since the row's text follows the setting through a
    // binding.
    EXPECT_TRUE(page.window().waitUntil([&] { return duration->property("text").toString() == "0.40s"; }));
    click(item("swatch:绿"));
    EXPECT_EQ(settings().rippleSettings.color.g, 1.0f);
    EXPECT_TRUE(page.controller().undoStack().empty()) << "tiles, pills and swatches are no undo steps";
    EXPECT_FALSE(page.controller().hasPendingSave());

    QQuickItem* ripples = item("rippleEnabledRow")->findChild<QQuickItem*>("switch");
    // Two clicks turn ripples off and back on, leaving the setting as it was but with two separate
    // steps on the stack.
    click(ripples);
    click(ripples);
    EXPECT_EQ(page.controller().undoStack().size(), 2u) << "switch rows do not coalesce";
    EXPECT_TRUE(settings().rippleSettings.enabled);
    shoot("cursor-panel-chosen");

    // 160 pt of inspector minus the insets leaves 138 pt, where the grid drops to two columns.
    item("panel")->setWidth(160 - 22);
    page.window().waitFrames();
    EXPECT_EQ(item("cursorGrid")->property("columns").toInt(), 2) << "at 138 pt";
    // With two columns, this tile moves to the second row while the next check keeps another on
    // the first.
    EXPECT_GT(item("cursorStyle:光点")->y(), first->y());
    EXPECT_EQ(item("cursorStyle:深色箭头")->y(), first->y());
}

// Switching the frame off hides its rows but must not reset the palette or background chosen while
// it was on.
TEST_F(PicturePanelsTest, TheFramePanelShowsItsRowsOnlyWhileOnAndKeepsTheirValues) {
    load("FramePanel");
    openRecording();
    shoot("frame-off");
    EXPECT_FALSE(item("paletteGrid")->isVisible());
    click(item("frameEnableRow")->findChild<QQuickItem*>("switch"));
    EXPECT_TRUE(settings().frameStyle.enabled);
    page.window().waitFrames();
    EXPECT_TRUE(item("paletteGrid")->isVisible());
    shoot("frame-on");
    click(item("palette:落日"));
    click(item("background:纯色"));
    EXPECT_EQ(settings().frameStyle.background, FrameStyle::Background::solid);
    EXPECT_NEAR(settings().frameStyle.colorA.r, 0.155, 1e-4);
    EXPECT_TRUE(page.controller().undoStack().empty());
    shoot("frame-chosen");
    // A copy taken before the switch goes off, to compare against afterwards.
    const FrameStyle chosen = settings().frameStyle;
    click(item("frameEnableRow")->findChild<QQuickItem*>("switch"));
    page.window().waitFrames();
    EXPECT_FALSE(item("paletteGrid")->isVisible());
    EXPECT_EQ(settings().frameStyle.colorA, chosen.colorA);
    EXPECT_EQ(settings().frameStyle.background, chosen.background);
}

TEST_F(PicturePanelsTest, TheLensPanelShowsEachPresetSelectedAndBothMessages) {
    load("LensPanel");
    openRecording();
    shoot("lens-off");
    click(item("lensEnableRow")->findChild<QQuickItem*>("switch"));
    page.window().waitFrames();
    ASSERT_TRUE(item("presetGrid")->isVisible());
    shoot("lens-on");
    // Numbers the screenshots lens-preset-0, lens-preset-1 and so on, in the order cameraPresets()
    // lists them.
    int index = 0;
    for (const panels::CameraPreset& preset : panels::cameraPresets()) {
        const QString name = QString::fromUtf8(preset.name);
        click(item("preset:" + name));
        EXPECT_EQ(settings().camera3D, preset.settings) << name.toStdString();
        EXPECT_TRUE(item("preset:" + name)->property("selected").toBool());
        shoot(QString("lens-preset-%1").arg(index++).toUtf8().constData());
    }
    EXPECT_TRUE(page.controller().undoStack().empty()) << "presets are no undo steps";
    // Checked after the loop, so this is the message for the last preset clicked.
    EXPECT_TRUE(item("tiltMessage")->isVisible()) << "强透视: the wide-angle note";
    EXPECT_TRUE(item("tiltMessage")->property("text").toString().startsWith("广角"));

    // Set through the adapter, not through tiles, so the panel's message must follow values that
    // no preset holds.
    adapter().setLensFov(50);
    adapter().setLensYaw(30);
    adapter().setLensPitch(25);
    page.window().waitFrames();
    EXPECT_TRUE(item("tiltMessage")->property("text").toString().contains("最多斜 38°"));
    EXPECT_TRUE(item("followNote")->findChild<QQuickItem*>("footnoteText")->property("text").toString().contains(
        "<b>只上下跟光标</b>"));
    shoot("lens-tilt-warning");
}

// The tiles' phase drives both the breathing and the plate's turn. The selected tile animates from
// its first show, and a hovered tile rises. When the pointer leaves, the phase returns to zero and
// stays there.
TEST_F(PicturePanelsTest, APresetTileBreathesOnlyWhileActiveAndTurnsByHalfItsRollAtEveryPhase) {
    load("LensPanel");
    openRecording();
    adapter().setLensEnabled(true);
    adapter().setLensFov(28);  // 正面 is selected
    adapter().setLensYaw(0);
    adapter().setLensPitch(0);
    page.window().waitFrames();
    QQuickItem* front = item("preset:正面");
    QQuickItem* desk = item("preset:桌面俯拍");
    ASSERT_TRUE(front->property("selected").toBool());
    // 600 ms is long enough for a running phase to pass 0.05.
    page.window().waitMs(600);
    EXPECT_GT(front->property("phase").toDouble(), 0.05) << "the selected tile breathes from its first show";
    EXPECT_EQ(desk->property("phase").toDouble(), 0) << "a tile at rest does not";
    shoot("preset-tiles-selected");

    page.window().hover(desk);
    QList<double> phases;
    // Eight samples 150 ms apart span about 1.2 s of hover. Each sample checks the matrix at the
    // phase read in that same pass.
    for (int i = 0; i < 8; ++i) {
        page.window().waitMs(150);
        phases.append(desk->property("phase").toDouble());
        // The plate's turn is the hovered preset's, rolled by -1.5° about its centre, whatever the phase.
        QQuickItem* plate = desk->findChild<QQuickItem*>("plate");
        QObject* turn = page.window().object(desk, "turn");
        const QMatrix4x4 shown = turn->property("matrix").value<QMatrix4x4>();
        const double phase = desk->property("phase").toDouble();
        const QMatrix4x4 expected =
            panels::plateTransform(plate->width(), plate->height(), panels::cameraPresets()[2].settings, phase);
        // A corner away from the centre, so a roll or tilt shows up in both coordinates.
        const QPointF corner(plate->width(), 0);
        EXPECT_NEAR(shown.map(corner).x(), expected.map(corner).x(), 0.05);
        EXPECT_NEAR(shown.map(corner).y(), expected.map(corner).y(), 0.05);
    }
    EXPECT_GT(phases.last(), phases.first()) << "rising while hovered";
    EXPECT_TRUE(desk->findChild<QQuickItem*>("card")->scale() > 1.0) << "lifted: hovered, not selected";
    // `true` keeps the pointer on the tile, so the shot shows the hovered lift.
    shoot("preset-tiles-hovered", true);
    page.window().leave();
    EXPECT_TRUE(page.window().waitUntil([&] { return desk->property("phase").toDouble() == 0; }, 1000))
        << "back to rest once the pointer leaves";
    // The extra wait confirms that the phase rests at zero instead of only passing through it.
    page.window().waitMs(300);
    EXPECT_EQ(desk->property("phase").toDouble(), 0);
    shoot("preset-tiles-rest");
}

TEST_F(PicturePanelsTest, ThePictureInPicturePanelNeedsACameraAndShowsTheCornerRadiusForRoundedOnly) {
    load("PipPanel");
    openRecording(false);
    page.window().waitFrames();
    EXPECT_TRUE(item("noCamera")->isVisible());
    EXPECT_FALSE(item("pipEnabledRow")->isVisible());
    shoot("pip-no-camera");

    // Reopens with a camera.mov present, so the panel switches from its no-camera note to its
    // controls.
    openRecording(true);
    page.window().waitFrames();
    EXPECT_FALSE(item("noCamera")->isVisible());
    EXPECT_TRUE(item("pipSizeRow")->isVisible());
    EXPECT_FALSE(item("pipCornerRadiusRow")->isVisible());
    // The note on dragging shows its emphasis in bold, not as asterisks.
    QQuickItem* dragNote = item("dragNote")->findChild<QQuickItem*>("footnoteText");
    EXPECT_NE(dragNote->property("textFormat").toInt(), Qt::PlainText) << "styled text";
    EXPECT_TRUE(dragNote->property("text").toString().contains("<b>在预览里直接拖那个小窗</b>"));
    shoot("pip-circle");
    // Watching starts before the click, so any fade the shape tile ran would be counted.
    PropertyWatch roundedFades(item("shape:圆角"), "fading");
    click(item("shape:圆角"));
    EXPECT_TRUE(item("pipCornerRadiusRow")->isVisible()) << "at once";
    EXPECT_EQ(roundedFades.count(true), 0) << "a shape tile takes its selected look without an animation";
    EXPECT_EQ(settings().pip.shape, PiPSettings::Shape::rounded);
    QQuickItem* border = item("pipBorderRow")->findChild<QQuickItem*>("valueText");
    EXPECT_EQ(border->property("text").toString(), "0.018");
    shoot("pip-rounded");
    click(item("shape:圆形"));
    EXPECT_FALSE(item("pipCornerRadiusRow")->isVisible());

    click(item("corner:左上"));
    // The centre animates towards the corner, so it is polled for up to 2 s. The renderer's value
    // is checked after it arrives.
    EXPECT_TRUE(page.window().waitUntil([&] { return page.state.pipCenter() == QPointF(0.155f, 0.2f); }, 2000))
        << "springs to the corner";
    EXPECT_EQ(settings().pip.center.x, 0.155f);
    EXPECT_TRUE(page.controller().undoStack().empty());
}

// A machine where the compositor cannot run: each panel shows its fallbacks and its controls change nothing.
class PicturePanelsWithoutACompositorTest : public PicturePanelsTest {
protected:
    // `false` builds the harness without a compositor; the test asserts that first.
    PicturePanelsWithoutACompositorTest() : PicturePanelsTest(false) {}

    bool switchIsOn(const QString& row) {
        return item(row)->findChild<QQuickItem*>("switch")->property("checked").toBool();
    }
    void clickSwitch(const QString& row) { click(item(row)->findChild<QQuickItem*>("switch")); }
    // A swatch counts as selected when its background's border has a width above zero.
    bool swatchSelected(const QString& name) {
        auto* background = item("swatch:" + name)->property("background").value<QQuickItem*>();
        return background->property("border").value<QObject*>()->property("width").toInt() > 0;
    }
};

// The cursor panel is checked control by control, then the frame and lens panels in turn. Each
// click is then shown to leave the display as it was.
TEST_F(PicturePanelsWithoutACompositorTest, ThePanelsShowTheirFallbacksAndTheirControlsChangeNothing) {
    ASSERT_FALSE(page.controller().hasRenderer());
    load("CursorPanel");
    openRecording();
    page.window().waitFrames();
    for (const char* style : {"箭头", "描边环"})
        EXPECT_FALSE(item(QString("cursorStyle:") + style)->property("selected").toBool()) << style;
    for (const char* style : {"ripple", "ring", "dot"})
        EXPECT_FALSE(item(QString("rippleStyle:") + style)->property("selected").toBool()) << style;
    // Without a renderer the rows show zero values in their usual formats instead of stale or
    // default settings.
    EXPECT_EQ(valueText("cursorScaleRow"), "0.00×");
    EXPECT_EQ(valueText("rippleSizeRow"), "0.000");
    EXPECT_EQ(valueText("rippleDurationRow"), "0.00s");
    EXPECT_FALSE(switchIsOn("cursorVisibleRow"));
    EXPECT_FALSE(switchIsOn("rippleEnabledRow"));
    EXPECT_TRUE(swatchSelected("白")) << "the colour falls back to white";
    EXPECT_FALSE(swatchSelected("红"));
    click(item("cursorStyle:描边环"));
    click(item("rippleStyle:ring"));
    click(item("swatch:绿"));
    page.window().waitFrames();
    EXPECT_FALSE(item("cursorStyle:描边环")->property("selected").toBool());
    EXPECT_EQ(valueText("rippleDurationRow"), "0.00s");
    EXPECT_TRUE(swatchSelected("白"));
    shoot("cursor-panel-no-compositor");

    // The frame and the lens: a click on "启用" leaves it off and the rows under it hidden.
    struct Switched {
        const char* panel;
        const char* row;
        const char* details;
        const char* screenshot;
    };
    for (const Switched& panel : {Switched{"FramePanel", "frameEnableRow", "paletteGrid", "frame-panel-no-compositor"},
                                  Switched{"LensPanel", "lensEnableRow", "presetGrid", "lens-panel-no-compositor"}}) {
        // Labels any failure inside the loop with the panel it came from.
        SCOPED_TRACE(panel.panel);
        // Loads a fresh scene with the next panel; no recording is reopened before the switch is
        // clicked.
        load(panel.panel);
        clickSwitch(panel.row);
        page.window().waitFrames();
        EXPECT_FALSE(switchIsOn(panel.row)) << "the switch shows off again";
        EXPECT_FALSE(item(panel.details)->isVisible());
        shoot(panel.screenshot);
    }
    // Across all three panels, nothing clicked without a compositor added an undo step.
    EXPECT_TRUE(page.controller().undoStack().empty());
}

}  // namespace
}  // namespace tavix::testing
