/*
 * Checks SettingsStore over an INI file. Each write reaches disk at once, so a second store on the
 * same file sees it. Booleans are read only from the exact texts true and false. Strings and bytes
 * round trip, and the default constructor uses $XDG_CONFIG_HOME/Tavix/Tavix.conf.
 */
#include "base/settings/SettingsStore.h"

#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <optional>

namespace tavix::settings {
namespace {

using tavix::testing::ScratchFolder;

// Gives each test its own settings.ini inside a fresh scratch folder.
QString iniPath(const ScratchFolder& folder) { return QString::fromStdString((folder / "settings.ini").string()); }

TEST(SettingsStoreTest, BooleansReadBackFromAFreshStoreAfterEachWrite) {
    ScratchFolder folder;
    SettingsStore writer(iniPath(folder));
    writer.setBool("capture.camera", false);
    writer.setBool("capture.keyboard", true);
    // No explicit sync and the writer is still alive: every write must already be on disk.
    SettingsStore reader(iniPath(folder));
    EXPECT_EQ(reader.boolValue("capture.camera"), false);
    EXPECT_EQ(reader.boolValue("capture.keyboard"), true);
    // A key that was never written reads as nullopt, not as false.
    EXPECT_EQ(reader.boolValue("capture.microphone"), std::nullopt);

    writer.setBool("capture.camera", true);
    // A fresh store is built for each read, so the value must come from disk, not from a cache.
    EXPECT_EQ(SettingsStore(iniPath(folder)).boolValue("capture.camera"), true);
    writer.remove("capture.camera");
    // After remove, contains and boolValue must both report the key as absent.
    EXPECT_FALSE(SettingsStore(iniPath(folder)).contains("capture.camera"));
    EXPECT_EQ(SettingsStore(iniPath(folder)).boolValue("capture.camera"), std::nullopt);
}

struct StoredText {
    const char* line;
    // The raw text written after "keyN=", and the boolean it must read back as.
    std::optional<bool> value;
};

TEST(SettingsStoreTest, OnlyTheExactTextsTrueAndFalseAreBooleans) {
    const std::array<StoredText, 8> cases{{
        {"true", true},
        {"false", false},
        {"1", std::nullopt},
        {"0", std::nullopt},
        {"True", std::nullopt},
        {"yes", std::nullopt},
        {"\" true\"", std::nullopt},
        {"", std::nullopt},
    }};
    ScratchFolder folder;
    {
        // The file is written directly, bypassing the store, so the store sees each text exactly
        // as given, under keys key0 to key7 in the [General] group.
        std::ofstream ini(folder / "settings.ini");
        ini << "[General]\n";
        // 1, 0, True, yes, a quoted " true" and an empty value must all read as nullopt.
        for (size_t i = 0; i < cases.size(); ++i) ini << "key" << i << "=" << cases[i].line << "\n";
    }
    SettingsStore store(iniPath(folder));
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(store.boolValue(QString("key%1").arg(i)), cases[i].value) << cases[i].line;
}

TEST(SettingsStoreTest, TextAndDataRoundTrip) {
    ScratchFolder folder;
    SettingsStore writer(iniPath(folder));
    writer.setString("cameraMode", QString::fromUtf8("3D 透视"));
    // The value contains a comma, which INI text can treat as a list separator, so it must come
    // back as one unchanged string.
    writer.setString("recordingLibraryPath", "/home/a, b/录制");
    const QByteArray shortcut = R"({"keyCode":18,"modifiers":524288})";
    writer.setData("shortcut.zoomIn", shortcut);

    SettingsStore reader(iniPath(folder));
    EXPECT_EQ(reader.stringValue("cameraMode"), QString::fromUtf8("3D 透视"));
    EXPECT_EQ(reader.stringValue("recordingLibraryPath"), QString::fromUtf8("/home/a, b/录制"));
    // Byte data must come back byte for byte; missing keys give nullopt for text and data alike.
    EXPECT_EQ(reader.dataValue("shortcut.zoomIn"), shortcut);
    EXPECT_EQ(reader.stringValue("missing"), std::nullopt);
    EXPECT_EQ(reader.dataValue("missing"), std::nullopt);
}

TEST(SettingsStoreTest, TheUserStoreLivesInTheXdgConfigFolder) {
    ScratchFolder folder;
    ::setenv("XDG_CONFIG_HOME", folder.path().c_str(), 1);  // before the first QSettings of this process
    SettingsStore().setBool("shortcut.manualMarksEnabled", false);
    // On failure, the folder listing is printed to show where the file actually went.
    EXPECT_TRUE(std::filesystem::exists(folder / "Tavix" / "Tavix.conf")) << folder.listing();
    EXPECT_EQ(SettingsStore().boolValue("shortcut.manualMarksEnabled"), false);
}

}  // namespace
}  // namespace tavix::settings
