// The library page's texts and grid: what a card, the header and the trash question say for a recording,
// as the cards' roles carry them, and how many columns of which width fit a page.
#include "app/library/LibraryCardText.h"
#include "app/library/LibraryCards.h"
#include "app/library/LibraryGridLayout.h"
#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <array>
#include <ctime>

namespace tavix::app {
namespace {

using testing::ScopedEnv;

// The local time zone for one test (dates are shown in it).
class ScopedTimeZone {
public:
    // TZ is set before tzset() runs, so the C library rereads the zone and localtime() follows it
    // for the rest of the test.
    explicit ScopedTimeZone(const char* zone) : env_("TZ", zone) { ::tzset(); }
    ~ScopedTimeZone() { ::tzset(); }

private:
    ScopedEnv env_;
};

// The baseline card for every case. 45.25 s reads "45.2s" on a card and 85,200,000 bytes reads
// "85.2 MB", so MB here means 10^6 bytes with one decimal.
RecordingLibraryItem makeItem() {
    RecordingLibraryItem item;
    item.url = "/library/20250514-093012.recording";
    item.createdAt = std::chrono::sys_seconds(std::chrono::seconds(1747215012));  // 2025-05-14 09:30:12 UTC
    item.duration = 45.25;
    item.pixelSize = {2880, 1800};
    item.fps = 60;
    item.bytes = 85'200'000;
    return item;
}

// Reads the role from a one-row LibraryCards model rather than calling the text functions
// directly, so each expectation goes through the same data() path the page's cards use.
QVariant role(const RecordingLibraryItem& item, LibraryCards::Role role) {
    LibraryCards cards;
    cards.setItems({item});
    return cards.data(cards.index(0), role);
}

TEST(LibraryCardTextTest, CardRolesCarryTheTextsOfTheRecording) {
    // In UTC, the card date of createdAt reads the same as its UTC time: 2025-05-14 09:30:12 shows
    // as "05-14 09:30:12", with no year.
    const ScopedTimeZone utc("UTC");
    struct Case {
        const char* name;
        void (*change)(RecordingLibraryItem&);
        LibraryCards::Role role;
        QVariant expected;
    };
    // Worked examples in this table: 45.25 s stays under a minute and shows seconds with one
    // decimal, while 65 s shows as minutes and seconds, "1:05". While countsPending is set, three
    // marks still read "… 标记" and are not flagged. A zero-length interrupted recording reads "…"
    // while its length is pending and "无画面" when it has no picture.
    const std::vector<Case> cases = {
        {"duration under a minute", [](RecordingLibraryItem&) {}, LibraryCards::DurationRole, "45.2s"},
        {"duration of 65 s", [](RecordingLibraryItem& i) { i.duration = 65; }, LibraryCards::DurationRole, "1:05"},
        {"date", [](RecordingLibraryItem&) {}, LibraryCards::DateRole, "05-14 09:30:12"},
        {"size line", [](RecordingLibraryItem&) {}, LibraryCards::SizeLineRole, "2880×1800 · 60fps · 85.2 MB"},
        {"fractional pixels truncate",
         [](RecordingLibraryItem& i) {
             // Truncation rather than rounding: 1919.9 × 1079.5 shows as 1919×1079, where rounding
             // would give 1920×1080.
             i.pixelSize = {1919.9, 1079.5};
         },
         LibraryCards::SizeLineRole, "1919×1079 · 60fps · 85.2 MB"},
        {"no marks", [](RecordingLibraryItem&) {}, LibraryCards::MarksRole, "0 标记"},
        {"no marks are not flagged", [](RecordingLibraryItem&) {}, LibraryCards::MarksFlaggedRole, false},
        {"three marks", [](RecordingLibraryItem& i) { i.markCount = 3; }, LibraryCards::MarksRole, "3 标记"},
        {"marks are flagged", [](RecordingLibraryItem& i) { i.markCount = 3; }, LibraryCards::MarksFlaggedRole, true},
        {"clicks", [](RecordingLibraryItem& i) { i.clickCount = 12; }, LibraryCards::ClicksRole, "12 点击"},
        {"no audio", [](RecordingLibraryItem&) {}, LibraryCards::AudioSourcesRole, QStringList{}},
        {"system audio only", [](RecordingLibraryItem& i) { i.hasSystemAudio = true; }, LibraryCards::AudioSourcesRole,
         QStringList{"系统音"}},
        {"both sources, microphone first", [](RecordingLibraryItem& i) { i.hasSystemAudio = i.hasMic = true; },
         LibraryCards::AudioSourcesRole, QStringList{"麦克风", "系统音"}},
        {"complete recording", [](RecordingLibraryItem&) {}, LibraryCards::InterruptionRole, ""},
        {"interrupted recording", [](RecordingLibraryItem& i) { i.interrupted = true; }, LibraryCards::InterruptionRole,
         "录制被中断，素材可能不完整"},
        {"counts still read", [](RecordingLibraryItem& i) { i.markCount = 3, i.countsPending = true; },
         LibraryCards::MarksRole, "… 标记"},
        {"counts still read: not flagged", [](RecordingLibraryItem& i) { i.markCount = 3, i.countsPending = true; },
         LibraryCards::MarksFlaggedRole, false},
        {"clicks still read", [](RecordingLibraryItem& i) { i.clickCount = 12, i.countsPending = true; },
         LibraryCards::ClicksRole, "… 点击"},
        {"crashed recording's length still read",
         [](RecordingLibraryItem& i) { i.duration = 0, i.interrupted = i.lengthPending = true; },
         LibraryCards::DurationRole, "…"},
        {"crashed recording without a picture",
         [](RecordingLibraryItem& i) { i.duration = 0, i.interrupted = i.noPicture = true; },
         LibraryCards::DurationRole, "无画面"},
        {"crashed recording without a picture: its note",
         [](RecordingLibraryItem& i) { i.duration = 0, i.interrupted = i.noPicture = true; },
         LibraryCards::InterruptionRole, "录制中断得太早，画面没有保存下来，这段录制打不开"},
        {"zoom", [](RecordingLibraryItem&) {}, LibraryCards::CameraModeRole, "放大"},
        {"perspective", [](RecordingLibraryItem& i) { i.cameraMode = CameraMode::perspective; },
         LibraryCards::CameraModeRole, "3D 透视"},
        {"package path", [](RecordingLibraryItem&) {}, LibraryCards::UrlRole, "/library/20250514-093012.recording"},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh item, so a change made for one case never carries into the
        // next.
        RecordingLibraryItem item = makeItem();
        c.change(item);
        // The case name is streamed onto the failure message, because the loop itself gives no
        // hint of which row failed.
        EXPECT_EQ(role(item, c.role), c.expected) << c.name;
    }
}

TEST(LibraryCardTextTest, DatesAreLocalTime) {
    const RecordingLibraryItem item = makeItem();
    {
        // In POSIX TZ strings the offset is the time to add to local time to reach UTC, so "-8" is
        // eight hours east. 09:30:12 UTC shows as 17:30:12.
        const ScopedTimeZone shanghai("CST-8");  // eight hours east of UTC, without daylight saving
        EXPECT_EQ(cardDateText(item.createdAt), "05-14 17:30:12");
    }
    {
        // Ten hours west: 09:30:12 UTC minus 10 h is 23:30:12 on the day before, so the date part
        // follows the zone as well as the time.
        const ScopedTimeZone west("XST+10");
        EXPECT_EQ(cardDateText(item.createdAt), "05-13 23:30:12");
    }
}

TEST(LibraryCardTextTest, HeaderSummaryAndTrashQuestion) {
    // 3,400,000,000 bytes gives "3.40 GB": decimal units, with two decimals in the header, against
    // one decimal for MB on a card.
    EXPECT_EQ(librarySummaryText(12, 3'400'000'000), "12 份 · 3.40 GB");
    // Below a kilobyte the plain byte count is shown.
    EXPECT_EQ(librarySummaryText(1, 532), "1 份 · 532 bytes");

    // The trash question repeats the card's date, so it needs a known zone as well.
    const ScopedTimeZone utc("UTC");
    EXPECT_EQ(trashMessage(makeItem()), "05-14 09:30:12 · 85.2 MB。可以从回收站恢复。");
}

TEST(LibraryCardTextTest, GridColumnsFitThePageWidth) {
    struct Case {
        double pageWidth;
        int columns;
        double cardWidth;
    };
    const std::array<Case, 7> cases{{
        {860, 3, 266},   // the window's narrowest
        {1060, 3, 333},  // its default
        {1200, 4, 281},
        {2000, 7, 269},
        {500, 1, 340},  // one column, at most 340 wide
        {300, 1, 268},  // narrower than a column: as wide as the room
        {0, 1, 0},
    }};
    for (const Case& c : cases) {
        const LibraryGridLayout grid = libraryGridLayout(c.pageWidth);
        EXPECT_EQ(grid.columns, c.columns) << c.pageWidth;
        EXPECT_EQ(grid.cardWidth, c.cardWidth) << c.pageWidth;
        // A zero-wide page still gets one column, of width 0. The margin checks are skipped for
        // it.
        if (c.pageWidth == 0) continue;
        // A cell is a card plus one gap, so the column count times the cell width includes one
        // trailing gap, which the right margin is left to absorb.
        const double cell = grid.cardWidth + LibraryGridLayout::kGap;
        const double used = grid.columns * grid.cardWidth + (grid.columns - 1) * LibraryGridLayout::kGap;
        EXPECT_EQ(grid.leftMargin + grid.columns * cell + grid.rightMargin, c.pageWidth)
            << "the grid's cells fill the width between its margins exactly: " << c.pageWidth;
        EXPECT_GE(grid.leftMargin, LibraryGridLayout::kPadding) << c.pageWidth;
        // `used` leaves out that trailing gap. So the visible space on each side of the cards
        // matches to within 1 px, which allows for rounding of the margins.
        EXPECT_NEAR(grid.leftMargin, c.pageWidth - grid.leftMargin - used, 1) << "centred: " << c.pageWidth;
    }
}

}  // namespace
}  // namespace tavix::app
