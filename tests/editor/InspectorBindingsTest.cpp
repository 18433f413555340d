// The inspector's edit bindings on the real editor controller and packages in a scratch library: what each
// kind shows and does with and without a compositor and a recording, how slider drags and switch clicks
// become undo steps, the field keys, and the volume rows' mute button and readout.
#include "editor/EditorPageModel.h"
#include "editor/inspector/InspectorText.h"
#include "editor/inspector/RendererBinding.h"
#include "editor/inspector/UndoableBinding.h"
#include "editor/inspector/VolumeControl.h"
#include "render/support/ControllerFixtures.h"

#include <QMetaProperty>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>

namespace tavix {
namespace {

namespace fs = std::filesystem;
using testing::ControllerRig;

// A page model on a controller with a scratch library; with or without a compositor and an open recording.
struct Inspector {
    // The page model gets a one-argument command line and timers from rig.timing. Time therefore
    // passes only through wait(), which keeps the slider-drag and undo tests deterministic.
    explicit Inspector(bool rendererAvailable = true, bool openRecording = true) : rig(rendererAvailable) {
        EditorPageModel::Services services;
        services.arguments = QStringList{"tavix"};
        services.makeTimer = [this] { return rig.timing.makeTimer(); };
        page = std::make_unique<EditorPageModel>(std::move(services));
        page->setController(rig.controller.get());
        page->setUi(&ui);
        // The scratch library gets a recording written with the argument 10, which is then opened.
        // Without it the controller has no project to take undo steps or saves.
        if (openRecording) {
            package = testing::writeRecording(rig.root, "a.recording", 10);
            controller().open(package);
        }
    }

    PreviewController& controller() { return *rig.controller; }
    size_t undoSteps() { return controller().undoStack().size(); }
    // Lets `seconds` pass on the controller's clock without reaching the autosave.
    void wait(double seconds) { rig.timing.advance(seconds); }

    // Members are destroyed in reverse order, so the page goes first, while the ui state and the
    // rig it points to still exist.
    ControllerRig rig;
    EditorUIState ui;
    std::unique_ptr<EditorPageModel> page;
    fs::path package;
};

// For each field key: the value to write, the value shown without a compositor, the undo steps and
// save expected when a recording is open, and the number of audio mixes a write applies.
struct KindCase {
    const char* field;
    QVariant fallback;  // the panel's, for a setting field
    QVariant written;
    QVariant shownWithoutCompositor;
    int snapshots;  // with a recording open: one set through the bare binding
    bool saves;
    int audioMixes;
};

TEST(InspectorBindingsTest, EachKindShowsAndWritesAsTheEditConventionSays) {
    const std::array<KindCase, 6> kinds{{
        {"cursorScale", 1.5, 2.25, 1.5, 1, true, 0},         // setting, Double
        {"rippleStroke", false, true, false, 1, true, 0},    // setting, Bool: a 0.5 s snapshot too
        {"lensYaw", 0.0, 12.0, 0.0, 1, true, 0},             // setting, degrees
        {"motionBlurStrength", 7.0, 0.4, 1.0, 0, false, 0},  // field: the panel's fallback is ignored
        {"manualZoom", true, true, false, 0, false, 0},      // field, Bool
        {"systemVolume", 0.0, 1.6, 1.0, 0, true, 1},         // volume
    }};
    // Each kind is tried with and without a compositor and with and without a recording. That
    // makes four fresh inspectors per key.
    for (const KindCase& kind : kinds) {
        for (bool compositor : {true, false}) {
            for (bool recording : {true, false}) {
                SCOPED_TRACE(::testing::Message() << kind.field << (compositor ? " with" : " without") << " compositor,"
                                                  << (recording ? " recording open" : " none"));
                Inspector inspector(compositor, recording);
                RendererBinding binding(*inspector.page, kind.field, kind.fallback);
                QSignalSpy mixes(&inspector.controller(), &PreviewController::audioMixApplied);
                QSignalSpy shown(&binding, &EditBinding::valueChanged);
                ASSERT_TRUE(binding.kind());
                if (!compositor) {
                    // Without a compositor, a setting field shows the panel's fallback. A field
                    // kind or volume ignores it: motionBlurStrength shows 1.0 despite the fallback
                    // of 7.
                    EXPECT_EQ(binding.value(), kind.shownWithoutCompositor);
                }

                binding.set(kind.written);
                // Without a compositor, a write is not kept and the value shown stays the same.
                EXPECT_EQ(binding.value(), compositor ? kind.written : kind.shownWithoutCompositor);
                if (compositor) {
                    EXPECT_EQ(inspector.page->renderer()->property(kind.field), kind.written);
                }
                // An undo step is taken only when both a recording and a compositor exist.
                EXPECT_EQ(inspector.undoSteps(), size_t(recording && compositor ? kind.snapshots : 0));
                // Volume goes through the audio mix, so with a recording open it saves even
                // without a compositor, while settings need the compositor.
                EXPECT_EQ(inspector.controller().hasPendingSave(),
                          recording && kind.saves && (compositor || kind.audioMixes));
                EXPECT_EQ(mixes.count(), kind.audioMixes);
                EXPECT_GE(shown.count(), 1) << "the control that moved is told to read the model's value again";
            }
        }
    }
}

TEST(InspectorBindingsTest, EveryFieldKeyNamesANotifyingValueOfTheCompositorAndUnknownKeysReadTheFallback) {
    const QMetaObject& adapter = CompositorSettings::staticMetaObject;
    int keys = 0;
    // propertyOffset skips the properties inherited from QObject. Each remaining property the
    // binding table recognises must be writable, must notify, and must be a Bool or a Double.
    for (int i = adapter.propertyOffset(); i < adapter.propertyCount(); ++i) {
        const QMetaProperty property = adapter.property(i);
        if (!RendererBinding::kindOf(property.name())) continue;
        ++keys;
        EXPECT_TRUE(property.hasNotifySignal() && property.isWritable()) << property.name();
        EXPECT_TRUE(property.metaType().id() == QMetaType::Bool || property.metaType().id() == QMetaType::Double)
            << property.name();
    }
    EXPECT_EQ(keys, 25) << "every key of the table is a property of the adapter";

    Inspector inspector;
    // A key the table does not know has no kind. It reads back the fallback and writes touch
    // neither undo nor save.
    RendererBinding unknown(*inspector.page, "cursorColour", 0.25);
    EXPECT_FALSE(unknown.kind());
    EXPECT_EQ(unknown.value().toDouble(), 0.25);
    unknown.set(0.9);
    EXPECT_EQ(inspector.undoSteps(), 0u);
    EXPECT_FALSE(inspector.controller().hasPendingSave());
}

TEST(InspectorBindingsTest, ASliderDragIsOneUndoStepAndUndoShowsTheValueFromBeforeIt) {
    Inspector inspector;
    RendererBinding base(*inspector.page, "cursorScale", 1.0);
    UndoableBinding slider(base);
    const double before = slider.value().toDouble();

    // Three seconds of moves, 0.4 s apart.
    for (int step = 1; step <= 8; ++step) {
        slider.set(before + 0.1 * step);
        inspector.wait(0.4);
    }
    EXPECT_EQ(inspector.undoSteps(), 1u);
    EXPECT_NEAR(slider.value().toDouble(), before + 0.8, 1e-9);

    QSignalSpy shown(&slider, &EditBinding::valueChanged);
    inspector.controller().undo();
    EXPECT_EQ(slider.value().toDouble(), before);
    EXPECT_GE(shown.count(), 1) << "the slider follows the undo";

    // Two more drags with a pause of 0.6 s before each.
    inspector.controller().redo();
    // A pause of 0.6 s before a move starts a new drag. The redone first step plus the two new
    // ones make three.
    inspector.wait(0.6);
    slider.set(2.0);
    inspector.wait(0.6);
    slider.set(2.5);
    EXPECT_EQ(inspector.undoSteps(), 3u) << "the first drag, then one step per later drag";
    EXPECT_FALSE(inspector.controller().canRedo()) << "a new step clears the redo history";
}

TEST(InspectorBindingsTest, EverySwitchClickIsAnUndoStepAndTheThirtyFirstDropsTheOldest) {
    Inspector inspector;
    RendererBinding base(*inspector.page, "rippleStroke", false);
    UndoableBinding toggle(base);
    ASSERT_TRUE(toggle.isBool());
    // Switch clicks are 0.2 s apart, yet each one is its own undo step.
    toggle.set(true);
    inspector.wait(0.2);
    toggle.set(false);
    EXPECT_EQ(inspector.undoSteps(), 2u);

    RendererBinding scale(*inspector.page, "cursorScale", 1.0);
    UndoableBinding slider(scale);
    // Thirty-one slider steps, each after a 0.6 s pause, come on top of the two switch steps, so
    // the stack fills to its cap.
    for (int step = 1; step <= 31; ++step) {
        inspector.wait(0.6);
        slider.set(1.0 + step * 0.01);
    }
    EXPECT_EQ(inspector.undoSteps(), PreviewController::kMaxUndoSnapshots);
    for (size_t i = 0; i < PreviewController::kMaxUndoSnapshots; ++i) inspector.controller().undo();
    // Undoing the full cap ends at 1.01, the value after the first slider step. The snapshot of
    // 1.0 from before that step has been dropped.
    EXPECT_NEAR(slider.value().toDouble(), 1.01, 1e-9) << "the oldest step, before the first value, is gone";
}

// For each starting gain: the readout text, whether the gain counts as audible, the button's help
// text, and the gain after one click.
struct MuteCase {
    double gain;
    const char* readout;
    bool audible;
    const char* help;
    double afterClick;
};

TEST(InspectorBindingsTest, TheMuteButtonSilencesOrRestoresExactlyOneHundredPercentAsAStepOfItsOwn) {
    // A gain of 0.004 reads as 0% but still counts as audible, so the click mutes it. Only a gain
    // of exactly 0 makes the click restore 1.0.
    const std::array<MuteCase, 4> cases{{
        {0.004, "0%", true, "静音", 0.0},
        {1.6, "160%", true, "静音", 0.0},
        {0.0, "0%", false, "恢复到 100%", 1.0},
        {1.5, "150%", true, "静音", 0.0},
    }};
    for (const MuteCase& c : cases) {
        SCOPED_TRACE(c.gain);
        Inspector inspector;
        VolumeControl volume(*inspector.page, "systemVolume");
        volume.sliderBinding()->set(c.gain);
        EXPECT_EQ(volume.readout().toStdString(), c.readout);
        EXPECT_EQ(volume.audible(), c.audible);
        EXPECT_EQ(volume.muteHelp().toStdString(), c.help);
        QSignalSpy mixes(&inspector.controller(), &PreviewController::audioMixApplied);
        const size_t steps = inspector.undoSteps();
        volume.toggleMute();
        EXPECT_EQ(volume.gain(), c.afterClick);
        EXPECT_EQ(inspector.undoSteps(), steps + 1) << "a click right after the slider is still its own step";
        EXPECT_EQ(mixes.count(), 1);
    }

    Inspector inspector;
    VolumeControl volume(*inspector.page, "micVolume");
    volume.sliderBinding()->set(1.6);
    // Muting 1.6 gives 0 and unmuting gives 1.0. The two undos go back through 0 to 1.6, and each
    // one applies the audio mix again.
    volume.toggleMute();
    volume.toggleMute();
    EXPECT_EQ(volume.gain(), 1.0) << "unmuting restores 100 %, not the level before muting";
    QSignalSpy mixes(&inspector.controller(), &PreviewController::audioMixApplied);
    inspector.controller().undo();
    inspector.controller().undo();
    EXPECT_EQ(volume.gain(), 1.6);
    EXPECT_EQ(mixes.count(), 2) << "playback follows each undo step";
}

TEST(InspectorBindingsTest, ValueTextsFollowThePrintfFormatInTheCLocale) {
    EXPECT_EQ(InspectorText::number("%.2f", 1.23456), "1.23");
    EXPECT_EQ(InspectorText::number("%.0f°", 29.6), "30°");
    // printf's %.1f turns 0.25 into 0.2, and a %s directive is kept as literal text and not filled
    // in.
    EXPECT_EQ(InspectorText::number("%s%.1f", 0.25), "%s0.2");
}

TEST(InspectorBindingsTest, AMarkedNoteShowsItsPairsBoldAndEverythingElseAsItIs) {
    const std::array<std::pair<const char*, const char*>, 6> cases{{
        {"四角只是快捷跳转。**在预览里直接拖那个小窗**就能放到任意位置",
         "四角只是快捷跳转。<b>在预览里直接拖那个小窗</b>就能放到任意位置"},
        {"**一**和**二**", "<b>一</b>和<b>二</b>"},
        {"没有标记", "没有标记"},
        {"**只有开头", "**只有开头"},
        {"**成对** 与 ** 落单", "<b>成对</b> 与 ** 落单"},
        {"<i>标签</i> & **\"引号\"**", "&lt;i&gt;标签&lt;/i&gt; &amp; <b>&quot;引号&quot;</b>"},
    }};
    for (const auto& [marked, styled] : cases) EXPECT_EQ(InspectorText::emphasised(marked), styled) << marked;
}

}  // namespace
}  // namespace tavix
