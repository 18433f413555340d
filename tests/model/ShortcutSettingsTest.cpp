/*
 * Checks ShortcutSettings against a SettingsStore kept in an ini file inside a per-test scratch
 * folder: the defaults on an empty store, values read back by a second store, fallback on bad
 * stored values, change signals and resetting. A new store opened on the same path reads what an
 * earlier one wrote, which is how persistence is checked. Signals are counted only from the point
 * where count connects them, so changes made during setup are not counted.
 */
#include "model/shortcuts/ShortcutSettings.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

namespace tavix {
namespace {

class ShortcutSettingsTest : public ::testing::Test {
protected:
    // The file sits in the fixture's own folder, so each test starts without it and every store a
    // test opens on this path shares one file.
    QString iniFile() const { return QString::fromStdString((folder_.path() / "Tavix.conf").string()); }

    // Counts the change notifications of one settings object.
    struct Notifications {
        int zoomIn = 0, zoomOut = 0, manualMarks = 0;
    };
    // The lambdas hold notifications by reference, so the struct must live as long as settings can
    // emit; each test declares both in one scope.
    static void count(ShortcutSettings& settings, Notifications& notifications) {
        QObject::connect(&settings, &ShortcutSettings::zoomInChanged, [&] { ++notifications.zoomIn; });
        QObject::connect(&settings, &ShortcutSettings::zoomOutChanged, [&] { ++notifications.zoomOut; });
        QObject::connect(&settings, &ShortcutSettings::manualMarksEnabledChanged, [&] { ++notifications.manualMarks; });
    }

    testing::ScratchFolder folder_;
};

TEST_F(ShortcutSettingsTest, AnEmptyStoreGivesTheDefaultsAndIsNotWritten) {
    settings::SettingsStore store(iniFile());
    const ShortcutSettings settings(store);
    // Key code 18 with the Option flag reads as Alt+1, so the defaults are Alt+1 and Alt+2.
    EXPECT_EQ(settings.zoomIn(), (Shortcut{18, Shortcut::kOption}));
    EXPECT_EQ(settings.zoomOut(), (Shortcut{19, Shortcut::kOption}));
    EXPECT_TRUE(settings.manualMarksEnabled());
    // Only reading the defaults writes nothing: the keys appear only after a setter or persist
    // runs.
    EXPECT_FALSE(store.contains("shortcut.zoomIn"));
    EXPECT_FALSE(store.contains("shortcut.manualMarksEnabled"));
}

TEST_F(ShortcutSettingsTest, ChangesAreReadBackFromAFreshStore) {
    {
        settings::SettingsStore store(iniFile());
        ShortcutSettings settings(store);
        settings.setZoomIn({0, Shortcut::kCommand | Shortcut::kShift});
        settings.setZoomOut({53, Shortcut::kControl});
        settings.setManualMarksEnabled(false);
    }
    settings::SettingsStore freshStore(iniFile());
    // The raw stored form is compact JSON, with key code 53 and kControl written as 262144.
    EXPECT_EQ(freshStore.dataValue("shortcut.zoomOut"), QByteArray(R"({"keyCode":53,"modifierFlags":262144})"));
    const ShortcutSettings reloaded(freshStore);
    EXPECT_EQ(reloaded.zoomIn(), (Shortcut{0, Shortcut::kCommand | Shortcut::kShift}));
    EXPECT_EQ(reloaded.zoomOut(), (Shortcut{53, Shortcut::kControl}));
    EXPECT_FALSE(reloaded.manualMarksEnabled());
}

TEST_F(ShortcutSettingsTest, BadStoredValuesFallBackToDefaultsAndStayUntilTheNextWrite) {
    settings::SettingsStore store(iniFile());
    // Each of the three values is bad in its own way: a missing field, text that is not JSON, and
    // a string where a bool is expected.
    store.setData("shortcut.zoomIn", R"({"keyCode":0})");  // lacks modifierFlags
    store.setData("shortcut.zoomOut", "{broken");
    store.setString("shortcut.manualMarksEnabled", "no");
    ShortcutSettings settings(store);
    EXPECT_EQ(settings.zoomIn(), ShortcutSettings::kDefaultZoomIn);
    EXPECT_EQ(settings.zoomOut(), ShortcutSettings::kDefaultZoomOut);
    EXPECT_TRUE(settings.manualMarksEnabled());
    // Falling back does not overwrite the bad value in the store.
    EXPECT_EQ(store.dataValue("shortcut.zoomIn"), QByteArray(R"({"keyCode":0})"));

    // persist writes all three current values, which here are the defaults; kOption is stored as
    // 524288.
    settings.persist();
    EXPECT_EQ(store.dataValue("shortcut.zoomIn"), QByteArray(R"({"keyCode":18,"modifierFlags":524288})"));
    EXPECT_EQ(store.boolValue("shortcut.manualMarksEnabled"), true);
}

TEST_F(ShortcutSettingsTest, SettersNotifyOnlyOnChangeButAlwaysPersistAllThree) {
    settings::SettingsStore store(iniFile());
    ShortcutSettings settings(store);
    Notifications notifications;
    count(settings, notifications);

    // Setting the value already held emits nothing, yet the store now holds all three keys.
    settings.setZoomOut(settings.zoomOut());
    EXPECT_EQ(notifications.zoomOut, 0);
    EXPECT_TRUE(store.contains("shortcut.zoomIn"));
    EXPECT_TRUE(store.contains("shortcut.zoomOut"));
    EXPECT_TRUE(store.contains("shortcut.manualMarksEnabled"));

    settings.setZoomOut({20, Shortcut::kOption});
    // true is already the value, so only the change to false emits, giving one manualMarks signal.
    settings.setManualMarksEnabled(true);
    settings.setManualMarksEnabled(false);
    EXPECT_EQ(notifications.zoomOut, 1);
    EXPECT_EQ(notifications.manualMarks, 1);
    EXPECT_EQ(notifications.zoomIn, 0);
}

TEST_F(ShortcutSettingsTest, ResetRestoresBothShortcutsAndLeavesManualMarksAlone) {
    settings::SettingsStore store(iniFile());
    ShortcutSettings settings(store);
    settings.setZoomIn({1, Shortcut::kCommand});
    settings.setManualMarksEnabled(false);
    Notifications notifications;
    count(settings, notifications);

    // zoomIn differs from its default, so it emits once; zoomOut is already the default and stays
    // silent, and manualMarks keeps false.
    settings.resetToDefaults();
    EXPECT_EQ(settings.zoomIn(), ShortcutSettings::kDefaultZoomIn);
    EXPECT_EQ(settings.zoomOut(), ShortcutSettings::kDefaultZoomOut);
    EXPECT_FALSE(settings.manualMarksEnabled());
    EXPECT_EQ(notifications.zoomIn, 1);
    EXPECT_EQ(notifications.zoomOut, 0);
    // A new store on the same file shows that the reset was persisted.
    settings::SettingsStore freshStore(iniFile());
    EXPECT_EQ(ShortcutSettings(freshStore).zoomIn(), ShortcutSettings::kDefaultZoomIn);
}

}  // namespace
}  // namespace tavix
