#include "platform/x11/KeyCodeTable.h"
#include "platform/x11/XkbKeyLayout.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace tavix::x11 {
namespace {

TEST(KeyCodeTableTest, MapsTheStoredCodesToEvdevKeycodesAndBack) {
    const std::map<uint16_t, uint8_t> known{
        {18, 10},   // 1 (evdev 2)
        {19, 11},   // 2
        {0, 38},    // A (evdev 30)
        {49, 65},   // space
        {53, 9},    // escape
        {36, 36},   // return
        {55, 133},  // command = left super
        {58, 64},   // option = left alt
        {122, 67},  // F1
        {90, 198},  // F20
    };
    for (const auto& [virtualKey, xKeycode] : known) {
        EXPECT_EQ(xKeycodeForVirtualKey(virtualKey), xKeycode) << virtualKey;
        EXPECT_EQ(virtualKeyForXKeycode(xKeycode), virtualKey) << virtualKey;
    }
    EXPECT_EQ(xKeycodeForVirtualKey(63), std::nullopt);  // fn has no X key code
    EXPECT_EQ(xKeycodeForVirtualKey(65535), std::nullopt);
    EXPECT_EQ(virtualKeyForXKeycode(0), std::nullopt);
    EXPECT_EQ(virtualKeyForXKeycode(255), std::nullopt);

    // Both directions agree for every key the table knows.
    int knownKeys = 0;
    for (int code = 0; code < 256; ++code) {
        if (auto virtualKey = virtualKeyForXKeycode(uint8_t(code))) {
            EXPECT_EQ(xKeycodeForVirtualKey(*virtualKey), code);
            ++knownKeys;
        }
    }
    EXPECT_GT(knownKeys, 100);
}

// What each key of an ANSI keyboard types in the US layout: checks the table row by row against the
// real keymap.
TEST(KeyCodeTableTest, EveryCharacterKeyTypesItsUsCharacter) {
    const std::map<uint16_t, std::string> usCharacters{
        {0, "a"},
        {1, "s"},
        {2, "d"},
        {3, "f"},
        {4, "h"},
        {5, "g"},
        {6, "z"},
        {7, "x"},
        {8, "c"},
        {9, "v"},
        {11, "b"},
        {12, "q"},
        {13, "w"},
        {14, "e"},
        {15, "r"},
        {16, "y"},
        {17, "t"},
        {18, "1"},
        {19, "2"},
        {20, "3"},
        {21, "4"},
        {22, "6"},
        {23, "5"},
        {24, "="},
        {25, "9"},
        {26, "7"},
        {27, "-"},
        {28, "8"},
        {29, "0"},
        {30, "]"},
        {31, "o"},
        {32, "u"},
        {33, "["},
        {34, "i"},
        {35, "p"},
        {37, "l"},
        {38, "j"},
        {39, "'"},
        {40, "k"},
        {41, ";"},
        {42, "\\"},
        {43, ","},
        {44, "/"},
        {45, "n"},
        {46, "m"},
        {47, "."},
        {50, "`"},
        {49, " "},
        // the keypad types digits, as on a keyboard without num lock
        {82, "0"},
        {83, "1"},
        {84, "2"},
        {85, "3"},
        {86, "4"},
        {87, "5"},
        {88, "6"},
        {89, "7"},
        {91, "8"},
        {92, "9"},
        {65, "."},
        {67, "*"},
        {69, "+"},
        {78, "-"},
        {75, "/"},
        {81, "="},
    };
    const XkbKeyLayout usLayout(nullptr);
    ASSERT_FALSE(usLayout.readsServerLayout());
    for (const auto& [virtualKey, expected] : usCharacters)
        EXPECT_EQ(usLayout.characters(virtualKey), expected) << virtualKey;
    for (uint16_t silent : {56, 59, 122, 106, 123, 63})  // shift, control, F1, F16, left arrow, fn
        EXPECT_EQ(usLayout.characters(silent), std::nullopt) << silent;
}

}  // namespace
}  // namespace tavix::x11
