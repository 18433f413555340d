// The shared look's hover modifiers under a real pointer: CardHover's resting and hover looks, SweepShine's
// one sweep per entry and its band, HoverLift's fill; with screenshots of each at rest and hovered.
#include "editor/look/Palette.h"
#include "editor/look/SweepShineLook.h"
#include "support/ui/PropertyWatch.h"
#include "support/ui/UiWindow.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace tavix::testing {
namespace {

// The three modifiers on the inspector's panel colour, each around a little content.
constexpr char kScene[] = R"(
import QtQuick
import Tavix
import Tavix.Look as Look

Rectangle {
    id: scene
    color: Look.Palette.panel
    property bool cardActive: true

    CardHover {
        id: card
        objectName: "card"
        x: 20; y: 20; width: 280; height: 56
        radius: 10
        active: scene.cardActive

        Text {
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            text: "镜头运动"
            color: card.lifted ? Look.Palette.text1 : Look.Palette.text2
            font: Look.Fonts.font(13, Look.Fonts.Semibold)
        }
        // A child that takes hover events itself, like the buttons inside a block.
        MouseArea {
            objectName: "cardButton"
            x: 230; y: 16; width: 36; height: 24
            hoverEnabled: true
        }
    }

    HoverLift {
        objectName: "lift"
        x: 20; y: 96; width: 280; height: 30
        radius: 6
        active: Look.Palette.hoverFill

        Text {
            x: 10
            anchors.verticalCenter: parent.verticalCenter
            text: "缩放强度"
            color: Look.Palette.text3
            font: Look.Fonts.font(12)
        }
    }

    SweepShine {
        objectName: "shine60"
        x: 20; y: 146; width: 60; height: 40
        radius: 8
        Rectangle { anchors.fill: parent; radius: 8; color: Look.Palette.card }
    }
    SweepShine {
        objectName: "shine200"
        x: 100; y: 146; width: 200; height: 40
        radius: 8
        Rectangle { anchors.fill: parent; radius: 8; color: Look.Palette.card }
    }
}
)";
constexpr QSize kSceneSize{320, 206};
constexpr int kHoverSettledMs = 400;       // Motion.hover is 160 ms
constexpr int kSweepTimeoutMs = 10000;     // a sweep lasts 900 ms
constexpr QPointF kCardFillPoint{150, 9};  // inside the card, clear of its text and corners

// The 8-bit grey a token shows as, alone or at `alpha` over `below`.
int level(const QColor& token) { return qRound(token.redF() * 255); }
int over(const QColor& token, double alpha, const QColor& below) {
    return qRound((token.redF() * alpha + below.redF() * (1 - alpha)) * 255);
}

class LookModifiersTest : public ::testing::Test {
protected:
    void SetUp() override {
        ui_ = UiWindow::loadText(kScene, kSceneSize);
        ASSERT_TRUE(ui_);
    }

    QQuickItem* item(const char* name) { return ui_->item(name); }
    int grey(QQuickItem* item, QPointF local) { return ui_->pixel(item, local).red(); }
    bool sweepDone(QQuickItem* shine) { return shine->property("pos").toDouble() == look::SweepShineLook::kEndPos; }

    // The width of the run of pixels the band brightens (by 2 levels or more) across the middle row.
    int litWidth(QQuickItem* shine) {
        const QImage image = ui_->grab(shine);
        const int row = image.height() / 2;
        const int base = QColor(image.pixel(image.width() - 1, row)).red();
        int first = -1, last = -1;
        for (int x = 0; x < image.width(); ++x) {
            if (QColor(image.pixel(x, row)).red() - base < 2) continue;
            if (first < 0) first = x;
            last = x;
        }
        return first < 0 ? 0 : last - first + 1;
    }

    std::unique_ptr<UiWindow> ui_;
};

TEST_F(LookModifiersTest, AnInactiveCardKeepsItsRestingLookUnderThePointerAndLiftsOnceActive) {
    const QColor panel = look::Palette::panel();
    const int resting = over(look::Palette::card(), 0.55, panel);
    QQuickItem* card = item("card");
    PropertyWatch sweeps(ui_->object(card, "sweep"), "running");

    ui_->root()->setProperty("cardActive", false);
    ui_->hover(card);
    EXPECT_TRUE(card->property("hovering").toBool()) << "the card records the pointer while inactive";
    ui_->waitMs(kHoverSettledMs);
    EXPECT_NEAR(grey(card, kCardFillPoint), resting, 2);
    EXPECT_NEAR(grey(card, {140, -1}), level(panel), 1) << "no lift";
    EXPECT_EQ(sweeps.count(true), 0);

    // Activated with the pointer still inside: the hover look at once, and still no sweep.
    ui_->root()->setProperty("cardActive", true);
    EXPECT_TRUE(card->property("lifted").toBool());
    EXPECT_TRUE(
        ui_->waitUntil([&] { return std::abs(grey(card, kCardFillPoint) - level(look::Palette::hoverFill())) <= 1; }));
    EXPECT_TRUE(ui_->waitUntil([&] {
        return grey(card, {140, -1}) > level(panel) + 15;
    })) << "the card rose by 1.5 pt: its border shows above its resting frame";
    EXPECT_EQ(sweeps.count(true), 0);

    // Over a child that takes hover itself the card stays hovered.
    ui_->hover(item("cardButton"));
    EXPECT_TRUE(card->property("lifted").toBool());

    ui_->leave();
    EXPECT_FALSE(card->property("lifted").toBool());
    EXPECT_TRUE(ui_->waitUntil([&] { return std::abs(grey(card, kCardFillPoint) - resting) <= 2; }));
}

TEST_F(LookModifiersTest, EachEntrySweepsOnceFromTheLeftAndLeavingHidesTheBandAtOnce) {
    QQuickItem* shine = item("shine200");
    QObject* band = ui_->object(shine, "sweepBand");
    PropertyWatch sweeps(ui_->object(shine, "sweep"), "running");
    PropertyWatch positions(shine, "pos");

    EXPECT_EQ(shine->property("pos").toDouble(), look::SweepShineLook::kStartPos);
    ui_->hover(shine);
    EXPECT_TRUE(shine->property("hovering").toBool());
    ASSERT_TRUE(ui_->waitUntil([&] { return sweepDone(shine); }, kSweepTimeoutMs));
    ui_->waitMs(300);
    EXPECT_EQ(sweeps.count(true), 1) << "resting under the pointer starts no second sweep";
    EXPECT_TRUE(band->property("visible").toBool()) << "hovered: the band is past the view, not hidden";

    // Leaving in the middle of the next sweep (held in the middle, however slowly this machine draws).
    ui_->leave();
    ui_->hover(shine);
    EXPECT_EQ(sweeps.count(true), 2);
    QMetaObject::invokeMethod(ui_->object(shine, "sweep"), "stop");
    shine->setProperty("pos", 0.3);
    EXPECT_GT(litWidth(shine), 0);
    ui_->leave();
    EXPECT_FALSE(shine->property("hovering").toBool());
    EXPECT_FALSE(band->property("visible").toBool());
    EXPECT_EQ(litWidth(shine), 0);

    ui_->hover(shine);
    EXPECT_EQ(sweeps.count(true), 3);
    // The first sweep starts where the band rests at first; each later entry puts it back there.
    EXPECT_EQ(positions.count(look::SweepShineLook::kStartPos), 2);
}

TEST_F(LookModifiersTest, AnEntryWhileInactiveNeverSweepsOnlyTheNextOneDoes) {
    QQuickItem* shine = item("shine200");
    PropertyWatch sweeps(ui_->object(shine, "sweep"), "running");
    shine->setProperty("active", false);

    ui_->hover(shine);
    EXPECT_FALSE(shine->property("hovering").toBool());
    shine->setProperty("active", true);
    ui_->waitMs(300);
    EXPECT_FALSE(shine->property("hovering").toBool());
    EXPECT_EQ(sweeps.count(true), 0);
    EXPECT_EQ(litWidth(shine), 0);

    ui_->leave();
    ui_->hover(shine);
    EXPECT_TRUE(shine->property("hovering").toBool());
    EXPECT_EQ(sweeps.count(true), 1);
}

TEST_F(LookModifiersTest, TheBandIsFortyPointsWideOnASixtyPointViewAndEightyOnTwoHundred) {
    struct BandCase {
        const char* shine;
        double pos;  // puts the whole band inside the view
        double width;
    };
    for (auto [name, pos, width] : std::array<BandCase, 2>{{{"shine60", 0.1, 40}, {"shine200", 0.3, 80}}}) {
        QQuickItem* shine = item(name);
        EXPECT_EQ(shine->property("bandWidth").toDouble(), width) << name;
        ui_->hover(shine);
        ASSERT_TRUE(ui_->waitUntil([&] { return sweepDone(shine); }, kSweepTimeoutMs)) << name;
        shine->setProperty("pos", pos);
        // Slanted by 16°, the band crosses the middle row 1/cos 16° wider; its faint edges (under 2 levels)
        // do not count, which takes about as much off again.
        EXPECT_NEAR(litWidth(shine), width, 3) << name;
        ui_->leave();
    }
}

TEST_F(LookModifiersTest, HoverLiftCrossFadesToItsActiveFillAndBack) {
    QQuickItem* lift = item("lift");
    const QPointF clear{200, 15};
    EXPECT_EQ(grey(lift, clear), level(look::Palette::panel())) << "an idle clear fill shows nothing";
    ui_->hover(lift);
    EXPECT_TRUE(ui_->waitUntil([&] { return grey(lift, clear) == level(look::Palette::hoverFill()); }));
    ui_->leave();
    EXPECT_TRUE(ui_->waitUntil([&] { return grey(lift, clear) == level(look::Palette::panel()); }));
}

TEST_F(LookModifiersTest, ScreenshotsOfEachModifierAtRestAndHovered) {
    ui_->screenshot("editor", "look-rest");

    QQuickItem* card = item("card");
    auto* cardShine = qobject_cast<QQuickItem*>(ui_->object(card, "sweep")->parent());
    ASSERT_TRUE(cardShine);
    ui_->root()->setProperty("cardActive", false);
    ui_->hover(card);
    ui_->waitMs(kHoverSettledMs);
    ui_->screenshot("editor", "look-cardhover-inactive-hovered");

    ui_->root()->setProperty("cardActive", true);
    ui_->leave();
    ui_->hover(card);
    ASSERT_TRUE(ui_->waitUntil([&] { return sweepDone(cardShine); }, kSweepTimeoutMs));
    ui_->screenshot("editor", "look-cardhover-hovered");
    cardShine->setProperty("pos", 0.3);
    ui_->screenshot("editor", "look-cardhover-sweeping");

    ui_->hover(item("lift"));
    ui_->waitMs(kHoverSettledMs);
    ui_->screenshot("editor", "look-hoverlift-hovered");

    QQuickItem* shine = item("shine200");
    ui_->hover(shine);
    ASSERT_TRUE(ui_->waitUntil([&] { return sweepDone(shine); }, kSweepTimeoutMs));
    shine->setProperty("pos", 0.3);
    ui_->screenshot("editor", "look-sweepshine-sweeping");
}

}  // namespace
}  // namespace tavix::testing
