// The transport bar's arithmetic: the time labels' text, the frame step and the keycap's side room.
#include "editor/transport/Keycap.h"
#include "editor/transport/TransportTime.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

namespace tavix {
namespace {

TEST(TransportTimeTest, FormatTimeShowsMinutesSecondsAndTruncatedHundredths) {
    struct Case {
        double seconds;
        const char* text;
    };
    constexpr double inf = std::numeric_limits<double>::infinity();
    for (auto [seconds, text] : std::array<Case, 12>{{
             {0, "00:00.00"},
             {75.5, "01:15.50"},
             {125.25, "02:05.25"},
             {0.999, "00:00.99"},
             {0.29, "00:00.28"},  // 0.29 × 100 is 28.999...: truncated, not rounded
             {5999.5, "99:59.50"},
             {6000, "100:00.00"},  // from 100 minutes on the minutes take more digits
             {6125.5, "102:05.50"},
             {std::nan(""), "00:00.00"},
             {inf, "00:00.00"},
             {-inf, "00:00.00"},
             // A corrupt duration beyond the integer range is clamped to it instead of overflowing.
             {1e300, "153722867280912913:04.00"},
         }})
        EXPECT_EQ(formatTime(seconds), text) << seconds;
}

TEST(TransportTimeTest, AFrameStepFollowsTheStoredRateAndShiftMakesItOneSecond) {
    struct Case {
        int64_t fps;
        bool oneSecond;
        double step;
    };
    for (auto [fps, oneSecond, step] : std::array<Case, 6>{{
             {30, false, 1.0 / 30},
             {60, false, 1.0 / 60},
             {30, true, 1.0},
             {24, true, 1.0},
             // A stored rate that is not positive counts as 60 instead of giving an infinite step.
             {0, false, 1.0 / 60},
             {-25, false, 1.0 / 60},
         }})
        EXPECT_EQ(frameStep(fps, oneSecond), step) << fps << (oneSecond ? " with Shift" : "");
}

TEST(TransportTimeTest, AKeycapGetsSideRoomOnlyAboveTwoUserPerceivedCharacters) {
    struct Case {
        const char* label;
        int characters;
        double padding;
    };
    for (auto [label, characters, padding] : std::array<Case, 9>{{
             {"▶", 1, 0},
             {"❚❚", 2, 0},
             {"◀|", 2, 0},
             {"＋段", 2, 0},
             {"🗑", 1, 0},
             {"🗑️", 1, 0},   // with the emoji variation selector: still one character
             {"e\u0301x", 2, 0},  // e + combining acute: one character
             {"⌫⇧M", 3, 4},
             {"", 0, 0},
         }}) {
        const QString text = QString::fromUtf8(label);
        EXPECT_EQ(graphemeCount(text), characters) << label;
        EXPECT_EQ(keycapSidePadding(text), padding) << label;
    }
}

}  // namespace
}  // namespace tavix
