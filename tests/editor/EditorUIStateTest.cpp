/*
 * Tests the editor's UI state on its own: what it starts with, how the command line's --open flag
 * picks a category, and how each setter signals. A setter emits its change signal only when the
 * stored value really changes. Setting the same value again, or giving text it does not know,
 * emits nothing. An empty or unknown text given to the selection or category setters clears that
 * value instead.
 */
#include "editor/EditorUIState.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <array>

namespace tavix {
namespace {

// The starting state has no selected segment and no open category, a scale of 24 px per second,
// and a circular, mirrored picture-in-picture. categoryTitles() lists eight titles in a fixed
// order.
TEST(EditorUIStateTest, StartsWithNothingSelectedOrOpenAndTheDefaultPicture) {
    const EditorUIState ui;
    EXPECT_FALSE(ui.selectedSegmentID());
    EXPECT_FALSE(ui.openCategory());
    EXPECT_EQ(ui.pxPerSec(), 24);
    const PiPSettings& pip = ui.pip();
    EXPECT_TRUE(pip.enabled);
    EXPECT_EQ(pip.shape, PiPSettings::Shape::circle);
    EXPECT_EQ(pip.size, 0.22);
    EXPECT_EQ(pip.center, (Float2{0.845f, 0.8f}));
    EXPECT_EQ(pip.cornerRadius, 0.18);
    EXPECT_EQ(pip.border, 0.018);
    EXPECT_EQ(pip.shadow, 0);
    EXPECT_TRUE(pip.mirrored);
    EXPECT_EQ(EditorUIState::categoryTitles(),
              (QStringList{"鼠标", "视角", "运镜", "声音", "画中画", "画框", "片段", "素材"}));
}

TEST(EditorUIStateTest, TheOpenFlagOpensTheCategoryItNames) {
    struct Case {
        QStringList arguments;
        std::optional<EditorUIState::Category> open;
    };
    // Only the first --open is used, so the second case opens audio and not the later title. An
    // English name, a flag with no value, or a title with no flag opens nothing.
    for (const auto& [arguments, open] : std::array<Case, 5>{{
             {{"tavix", "--open", "画中画"}, EditorUIState::Category::pip},
             {{"tavix", "--edit", "--open", "声音", "--open", "画框"}, EditorUIState::Category::audio},
             {{"tavix", "--open", "Audio"}, std::nullopt},
             {{"tavix", "--open"}, std::nullopt},
             {{"tavix", "声音"}, std::nullopt},
         }}) {
        EXPECT_EQ(EditorUIState(arguments).openCategory(), open) << arguments.join(' ').toStdString();
    }
}

TEST(EditorUIStateTest, SettersNotifyOnlyRealChanges) {
    EditorUIState ui;
    QSignalSpy selection(&ui, &EditorUIState::selectedSegmentIDChanged);
    QSignalSpy category(&ui, &EditorUIState::openCategoryChanged);
    QSignalSpy scale(&ui, &EditorUIState::pxPerSecChanged);
    QSignalSpy pip(&ui, &EditorUIState::pipChanged);

    // Selecting seg_1 by text and then by ID signals once, and clearing it with the empty text
    // signals a second time.
    ui.setSelectedSegmentIDText("seg_1");
    ui.setSelectedSegmentID("seg_1");
    ui.setSelectedSegmentIDText("");
    EXPECT_EQ(selection.count(), 2);
    EXPECT_FALSE(ui.selectedSegmentID()) << "an empty text is no selection";

    // The title and the enum name the same category, so the second call is silent. An unknown
    // title clears the category and signals.
    ui.setOpenCategoryText("运镜");
    ui.setOpenCategory(EditorUIState::Category::motion);
    ui.setOpenCategoryText("nothing");
    EXPECT_EQ(category.count(), 2);
    EXPECT_FALSE(ui.openCategory());

    // 24 is already the scale, so only the change to 48 signals.
    ui.setPxPerSec(24);
    ui.setPxPerSec(48);
    EXPECT_EQ(scale.count(), 1);

    // None of the next four calls signals. The center converts to the floats already stored, 圆形
    // matches the current shape, and an unknown shape or a NaN size is dropped. The two calls
    // after them each change one setting.
    ui.setPipCenter({0.845, 0.8});  // the same floats
    ui.setPipShapeText("圆形");
    ui.setPipShapeText("方形");                               // unknown: ignored
    ui.setPipSize(std::numeric_limits<double>::quiet_NaN());  // edit.json could not hold it
    EXPECT_EQ(pip.count(), 0);
    ui.setPipShapeText("圆角");
    ui.setPipMirrored(false);
    EXPECT_EQ(pip.count(), 2);
    EXPECT_EQ(ui.pipShapeText(), "圆角");
}

}  // namespace
}  // namespace tavix
