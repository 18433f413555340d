// The page's keys act only while it is shown and none of its popups (menus, dialogs, alerts) is open.
#include "editor/EditorPageModel.h"
#include "render/support/ControllerFixtures.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <memory>

namespace tavix {
namespace {

TEST(EditorPagePopupsTest, KeysRestWhileThePageIsHiddenOrAPopupIsOpen) {
    testing::ControllerRig rig;
    EditorUIState ui;
    EditorPageModel page;
    page.setController(rig.controller.get());
    page.setUi(&ui);
    QSignalSpy changes(&page, &EditorPageModel::keysActiveChanged);
    EXPECT_FALSE(page.keysActive()) << "not shown yet";
    page.show();
    EXPECT_TRUE(page.keysActive());

    QObject menu;
    auto dialog = std::make_unique<QObject>();
    page.setPopupOpen(&menu, true);
    EXPECT_FALSE(page.keysActive());
    page.setPopupOpen(dialog.get(), true);
    page.setPopupOpen(&menu, false);
    EXPECT_FALSE(page.keysActive()) << "the dialog is still open";
    page.setPopupOpen(&menu, false);  // closed twice: still closed
    dialog.reset();
    EXPECT_TRUE(page.keysActive()) << "a popup destroyed while open counts as closed";

    page.setPopupOpen(&menu, true);
    page.hide();
    page.setPopupOpen(&menu, false);
    EXPECT_FALSE(page.keysActive()) << "hidden";
    page.show();
    EXPECT_TRUE(page.keysActive());
    EXPECT_EQ(changes.count(), 6);
}

}  // namespace
}  // namespace tavix
