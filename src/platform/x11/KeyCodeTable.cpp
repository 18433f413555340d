#include "platform/x11/KeyCodeTable.h"

#include <utility>

namespace tavix::x11 {
namespace {

// X key codes are the kernel's evdev codes shifted by this offset.
constexpr int kEvdevOffset = 8;

// Virtual key code -> evdev code (linux/input-event-codes.h). One row per physical key, so the
// mapping is the same both ways.
constexpr std::pair<uint16_t, uint16_t> kVirtualToEvdev[] = {
    // letters
    {0, 30},   // A
    {11, 48},  // B
    {8, 46},   // C
    {2, 32},   // D
    {14, 18},  // E
    {3, 33},   // F
    {5, 34},   // G
    {4, 35},   // H
    {34, 23},  // I
    {38, 36},  // J
    {40, 37},  // K
    {37, 38},  // L
    {46, 50},  // M
    {45, 49},  // N
    {31, 24},  // O
    {35, 25},  // P
    {12, 16},  // Q
    {15, 19},  // R
    {1, 31},   // S
    {17, 20},  // T
    {32, 22},  // U
    {9, 47},   // V
    {13, 17},  // W
    {7, 45},   // X
    {16, 21},  // Y
    {6, 44},   // Z
    // digits
    {18, 2},   // 1
    {19, 3},   // 2
    {20, 4},   // 3
    {21, 5},   // 4
    {23, 6},   // 5
    {22, 7},   // 6
    {26, 8},   // 7
    {28, 9},   // 8
    {25, 10},  // 9
    {29, 11},  // 0
    // punctuation
    {27, 12},   // -
    {24, 13},   // =
    {33, 26},   // [
    {30, 27},   // ]
    {41, 39},   // ;
    {39, 40},   // '
    {50, 41},   // `
    {42, 43},   // backslash
    {43, 51},   // ,
    {47, 52},   // .
    {44, 53},   // /
    {10, 86},   // the extra key beside left shift on ISO keyboards
    {93, 124},  // yen
    {94, 89},   // ro (underscore on JIS keyboards)
    // editing and navigation
    {36, 28},    // return
    {48, 15},    // tab
    {49, 57},    // space
    {51, 14},    // backspace
    {53, 1},     // escape
    {117, 111},  // forward delete
    {114, 110},  // help / insert
    {115, 102},  // home
    {119, 107},  // end
    {116, 104},  // page up
    {121, 109},  // page down
    {123, 105},  // left
    {124, 106},  // right
    {125, 108},  // down
    {126, 103},  // up
    {110, 127},  // context menu
    {102, 123},  // alphanumeric (eisu)
    {104, 122},  // kana
    // modifiers
    {56, 42},   // shift
    {60, 54},   // right shift
    {59, 29},   // control
    {62, 97},   // right control
    {58, 56},   // option = alt
    {61, 100},  // right option
    {55, 125},  // command = super
    {54, 126},  // right command
    {57, 58},   // caps lock
    // function keys
    {122, 59},   // F1
    {120, 60},   // F2
    {99, 61},    // F3
    {118, 62},   // F4
    {96, 63},    // F5
    {97, 64},    // F6
    {98, 65},    // F7
    {100, 66},   // F8
    {101, 67},   // F9
    {109, 68},   // F10
    {103, 87},   // F11
    {111, 88},   // F12
    {105, 183},  // F13
    {107, 184},  // F14
    {113, 185},  // F15
    {106, 186},  // F16
    {64, 187},   // F17
    {79, 188},   // F18
    {80, 189},   // F19
    {90, 190},   // F20
    // keypad
    {82, 82},   // 0
    {83, 79},   // 1
    {84, 80},   // 2
    {85, 81},   // 3
    {86, 75},   // 4
    {87, 76},   // 5
    {88, 77},   // 6
    {89, 71},   // 7
    {91, 72},   // 8
    {92, 73},   // 9
    {65, 83},   // .
    {67, 55},   // *
    {69, 78},   // +
    {78, 74},   // -
    {75, 98},   // /
    {76, 96},   // enter
    {81, 117},  // =
    {71, 69},   // clear = num lock
    {95, 95},   // JIS keypad comma
    // media
    {72, 115},  // volume up
    {73, 114},  // volume down
    {74, 113},  // mute
};

}  // namespace

std::optional<uint8_t> xKeycodeForVirtualKey(uint16_t virtualKey) {
    for (const auto& [virtualCode, evdev] : kVirtualToEvdev)
        if (virtualCode == virtualKey) return uint8_t(evdev + kEvdevOffset);
    return std::nullopt;
}

std::optional<uint16_t> virtualKeyForXKeycode(uint8_t xKeycode) {
    for (const auto& [virtualCode, evdev] : kVirtualToEvdev)
        if (evdev + kEvdevOffset == xKeycode) return virtualCode;
    return std::nullopt;
}

}  // namespace tavix::x11
