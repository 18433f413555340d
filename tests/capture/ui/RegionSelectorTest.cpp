// The region selector on a real display: an overlay over the monitor showing its still, dimmed around the
// rectangle dragged with the pointer (xdotool's XTest input), which is delivered as a region in global
// points when the button is released; Escape, a click and a second begin; no monitors.
#include "capture/RegionSelector.h"
#include "capture/PanelEngine.h"
#include "model/support/SimulatedDesktop.h"
#include "support/EventLoopWaits.h"
#include "support/TestWindowProcess.h"
#include "support/ui/QtTwoMonitors.h"
#include "support/ui/RealInput.h"
#include "support/ui/UiWindow.h"

#include <QPainter>
#include <QQuickView>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace tavix {
namespace {

using testing::processEventsFor;
using testing::processEventsUntil;
using testing::TestWindowProcess;

// What a selection delivered, and how often.
struct Outcome {
    int calls = 0;
    std::optional<CaptureScope> result;
    RegionSelector::Completion completion() {
        return [this](std::optional<CaptureScope> scope) {
            ++calls;
            result = scope;
        };
    }
};

bool near(QColor colour, QColor expected, int tolerance = 12) {
    return std::abs(colour.red() - expected.red()) <= tolerance &&
           std::abs(colour.green() - expected.green()) <= tolerance &&
           std::abs(colour.blue() - expected.blue()) <= tolerance;
}

QColor dimmed(uint32_t rgb) {
    const double keep = 1 - 0.42;
    return QColor(int(((rgb >> 16) & 0xff) * keep), int(((rgb >> 8) & 0xff) * keep), int((rgb & 0xff) * keep));
}

class RegionSelectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Another program's four-coloured window over the whole screen: what the still shows.
        pattern_ =
            std::make_unique<TestWindowProcess>(std::getenv("DISPLAY"), Rect{0, 0, 1280, 720}, "Pattern", "TestWindow");
    }
    void TearDown() override {
        RegionSelector::shared().useWindowSystem(nullptr);
        if (RegionSelector::shared().isActive()) {
            input_.keys({"Escape"});
            processEventsUntil([] { return !RegionSelector::shared().isActive(); }, 5000);
        }
    }

    // Begins and waits until the overlay is on screen and holds the keyboard.
    RegionOverlay* beginAndWait(Outcome& outcome) {
        RegionSelector::shared().begin(outcome.completion());
        const bool shown = processEventsUntil(
            [] {
                const auto overlays = RegionSelector::shared().overlays();
                return !overlays.empty() && overlays.front()->window().isExposed();
            },
            10000);
        EXPECT_TRUE(shown) << "no overlay came";
        if (!shown) return nullptr;
        RegionOverlay* overlay = RegionSelector::shared().overlays().front();
        input_.settle(overlay->window());
        processEventsFor(100);  // the keyboard grab and the first frame
        return overlay;
    }

    uint32_t primaryDisplay() const { return *panelDesktop().windows().layout().monitors.front().displayID; }

    std::unique_ptr<TestWindowProcess> pattern_;
    testing::RealInput input_;
};

TEST_F(RegionSelectorTest, ADragDeliversTheRegionAndClosesTheOverlays) {
    Outcome outcome;
    RegionOverlay* overlay = beginAndWait(outcome);
    ASSERT_TRUE(overlay);
    ASSERT_EQ(RegionSelector::shared().overlays().size(), 1u) << "one overlay for the one monitor";
    EXPECT_EQ(overlay->window().geometry(), QRect(0, 0, 1280, 720));
    EXPECT_EQ(overlay->window().cursor().shape(), Qt::CrossCursor);

    input_.movePointer({100, 100});
    input_.pressButton(1);
    for (int step = 1; step <= 10; ++step) input_.movePointer({100 + 20 * step, 100 + 15 * step});
    input_.settle(overlay->window());
    ASSERT_TRUE(processEventsUntil([&] { return overlay->hasSelection(); }, 5000));
    EXPECT_EQ(overlay->labelText(), "200 × 150");
    EXPECT_EQ(overlay->selectionRect(), QRectF(100, 100, 200, 150));

    // Mid-drag: dimmed around the rectangle, clear inside, the label box above it at the left.
    processEventsFor(100);
    const QImage picture = overlay->window().grabWindow();
    picture.save(testing::screenshotPath("capture", "region-selector-mid-drag"));
    const auto at = [&](int x, int y) { return picture.pixelColor(x, y); };
    EXPECT_TRUE(near(at(200, 170), QColor(0xe0, 0x20, 0x20))) << "clear inside: the pattern's red";
    EXPECT_TRUE(near(at(50, 50), dimmed(TestWindowProcess::kTopLeft))) << "dimmed outside";
    EXPECT_TRUE(near(at(1000, 600), dimmed(TestWindowProcess::kBottomRight))) << "dimmed elsewhere";
    const QRectF label = overlay->labelBox();
    EXPECT_NEAR(label.bottom(), 100 - 6, 1) << "the label sits 6 points above the rectangle";
    EXPECT_EQ(label.left(), 100);
    const QColor labelBackground = at(int(label.left()) + 2, int(label.center().y()));
    EXPECT_LT(labelBackground.red(), dimmed(TestWindowProcess::kTopLeft).red() / 2) << "the dark label box";
    EXPECT_TRUE(near(at(99, 150), QColor(0x7d, 0xd4, 0xfc), 40)) << "the sky outline";

    input_.releaseButton(1);
    ASSERT_TRUE(processEventsUntil([&] { return outcome.calls > 0; }, 5000));
    processEventsFor(50);
    EXPECT_EQ(outcome.calls, 1);
    // 720 points high at scale 1: the rectangle's bottom at y 250 from the top is 470 from the bottom.
    EXPECT_EQ(outcome.result, CaptureScope::region(primaryDisplay(), Rect{100, 470, 200, 150}));
    EXPECT_FALSE(RegionSelector::shared().isActive());
    EXPECT_TRUE(RegionSelector::shared().overlays().empty());
}

// Two monitors (LEFT with the display's output, RIGHT without one): an overlay on each; a drag that runs from one
// onto the other is held to the monitor it began on: its outline and label there, none on the other, and the
// region delivered is that same rectangle on that monitor, in both directions.
TEST_F(RegionSelectorTest, ADragAcrossTwoMonitorsStaysOnTheOneItBeganOn) {
    testing::QtTwoMonitors monitors(std::getenv("DISPLAY"), 1280, 720);
    struct AcrossCase {
        const char* name;
        QPoint from, to;
        size_t overlay;  // the one the drag began on
        const char* label;
        std::optional<CaptureScope> result;
    };
    const AcrossCase cases[] = {
        {"LEFT to RIGHT",
         {500, 100},
         {900, 300},
         0,
         "140 × 200",
         CaptureScope::region(monitors.leftID(), {500, 420, 140, 200})},
        {"RIGHT to LEFT",
         {900, 300},
         {500, 100},
         1,
         "260 × 200",
         CaptureScope::region(monitors.rightID(), {640, 420, 260, 200})},
    };
    for (const AcrossCase& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome outcome;
        ASSERT_TRUE(beginAndWait(outcome));
        const std::vector<RegionOverlay*> overlays = RegionSelector::shared().overlays();
        ASSERT_EQ(overlays.size(), 2u) << "one overlay per monitor";
        EXPECT_EQ(overlays[0]->window().geometry(), QRect(0, 0, 640, 720));
        EXPECT_EQ(overlays[1]->window().geometry(), QRect(640, 0, 640, 720));

        input_.movePointer(c.from);
        input_.pressButton(1);
        for (int step = 1; step <= 10; ++step) input_.movePointer(c.from + (c.to - c.from) * step / 10);
        RegionOverlay& began = *overlays[c.overlay];
        input_.settle(began.window());
        ASSERT_TRUE(processEventsUntil([&] { return began.labelText() == c.label; }, 5000))
            << began.labelText().toStdString();
        EXPECT_FALSE(overlays[1 - c.overlay]->hasSelection()) << "no outline on the other monitor";
        const QRectF label = began.labelBox();
        EXPECT_TRUE(QRectF(0, 0, 640, 720).contains(label)) << "the label stays on its monitor";
        processEventsFor(100);
        if (c.overlay == 0) {
            QImage both(1280, 720, QImage::Format_RGB32);
            QPainter painter(&both);
            painter.drawImage(0, 0, overlays[0]->window().grabWindow());
            painter.drawImage(640, 0, overlays[1]->window().grabWindow());
            painter.end();
            both.save(testing::screenshotPath("capture", "region-selector-across-monitors"));
        }
        input_.releaseButton(1);
        ASSERT_TRUE(processEventsUntil([&] { return outcome.calls > 0; }, 5000));
        EXPECT_EQ(outcome.result, c.result);
    }
}

TEST_F(RegionSelectorTest, EscapeAClickAndATinyDragCancel) {
    for (const char* way : {"escape", "click", "tiny drag"}) {
        SCOPED_TRACE(way);
        Outcome outcome;
        RegionOverlay* overlay = beginAndWait(outcome);
        ASSERT_TRUE(overlay);
        if (std::string(way) == "escape") {
            const QImage idle = overlay->window().grabWindow();
            idle.save(testing::screenshotPath("capture", "region-selector-hint"));
            EXPECT_TRUE(near(idle.pixelColor(200, 170), dimmed(TestWindowProcess::kTopLeft))) << "all dimmed";
            input_.keys({"Escape"});
        } else {
            input_.movePointer({400, 300});
            input_.pressButton(1);
            if (std::string(way) == "tiny drag") input_.movePointer({410, 310});
            input_.releaseButton(1);
        }
        ASSERT_TRUE(processEventsUntil([&] { return outcome.calls > 0; }, 5000));
        EXPECT_EQ(outcome.calls, 1);
        EXPECT_EQ(outcome.result, std::nullopt);
        EXPECT_TRUE(RegionSelector::shared().overlays().empty());
    }
}

TEST_F(RegionSelectorTest, ASecondBeginKeepsTheFirstCompletion) {
    Outcome first, second;
    ASSERT_TRUE(beginAndWait(first));
    RegionSelector::shared().begin(second.completion());
    EXPECT_EQ(RegionSelector::shared().overlays().size(), 1u);
    input_.keys({"Escape"});
    ASSERT_TRUE(processEventsUntil([&] { return first.calls > 0; }, 5000));
    processEventsFor(100);
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 0);
}

TEST_F(RegionSelectorTest, WithoutMonitorsTheSelectionEndsWithNothing) {
    testing::SimulatedDesktop noMonitors;
    RegionSelector::shared().useWindowSystem(&noMonitors);
    Outcome outcome;
    RegionSelector::shared().begin(outcome.completion());
    ASSERT_TRUE(processEventsUntil([&] { return outcome.calls > 0; }, 5000))
        << "the caller's hidden window must come back";
    EXPECT_EQ(outcome.result, std::nullopt);
    EXPECT_FALSE(RegionSelector::shared().isActive());
}

}  // namespace
}  // namespace tavix
