/*
 * Checks the interface setup that the editor relies on. The default surface format must be OpenGL
 * 3.3 core, and Qt Quick must draw through such a context. The application, interface and
 * monospaced fonts must resolve to the Noto CJK SC families, with sizes in logical pixels. Palette
 * and motion tokens must reach QML unchanged. Each test loads the same scene through
 * UiWindow::loadText at 200×100 and reads properties back from items found by objectName.
 */
#include "editor/look/InterfaceFont.h"
#include "editor/look/Motion.h"
#include "editor/look/Palette.h"
#include "support/ui/UiWindow.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QSGRendererInterface>
#include <QSurfaceFormat>
#include <gtest/gtest.h>

namespace tavix::testing {
namespace {

// Each token under test appears once here: the accent fill, a plain Text, two Texts with sized and
// weighted fonts, and an animation bound to the spring's duration and easing.
constexpr char kScene[] = R"(
import QtQuick
import Tavix.Look as Look

Rectangle {
    color: Look.Palette.accent
    Text { objectName: "plain"; text: "录制 Tavix" }
    Text { objectName: "title"; y: 30; text: "镜头运动"; font: Look.Fonts.font(20, Look.Fonts.Semibold) }
    Text { objectName: "digits"; y: 60; text: "00:12.50"; font: Look.Fonts.mono(11, Look.Fonts.Medium) }
    NumberAnimation {
        objectName: "layoutChange"
        duration: Look.Motion.spring.duration
        easing: Look.Motion.spring.easing
    }
}
)";

TEST(InterfaceSetupTest, QtQuickDrawsThroughAnOpenGl33CoreContext) {
    // The preset is read before any window exists, so it shows the format the whole program asked
    // for.
    const QSurfaceFormat preset = QSurfaceFormat::defaultFormat();
    EXPECT_EQ(preset.version(), qMakePair(3, 3));
    EXPECT_EQ(preset.profile(), QSurfaceFormat::CoreProfile);

    auto ui = UiWindow::loadText(kScene, {200, 100});
    ASSERT_TRUE(ui);
    QSGRendererInterface* renderer = ui->window().rendererInterface();
    ASSERT_EQ(renderer->graphicsApi(), QSGRendererInterface::OpenGL);
    const auto* context =
        static_cast<QOpenGLContext*>(renderer->getResource(&ui->window(), QSGRendererInterface::OpenGLContextResource));
    ASSERT_TRUE(context);
    // GE rather than EQ, because a driver may hand back a newer version than the one requested.
    EXPECT_GE(context->format().version(), qMakePair(3, 3));
    EXPECT_EQ(context->format().profile(), QSurfaceFormat::CoreProfile);
}

TEST(InterfaceSetupTest, TextIsNotoSansCjkScSizedInLogicalPixels) {
    const QFontInfo application(QGuiApplication::font());
    EXPECT_EQ(application.family(), "Noto Sans CJK SC");
    EXPECT_EQ(application.pixelSize(), 13);

    struct WeightCase {
        look::FontWeight asked;
        QFont::Weight drawn;
    };
    // The table expects medium to be drawn as Normal and semibold as Bold, so the four asked
    // weights collapse to two drawn ones.
    for (auto [asked, drawn] :
         {WeightCase{look::FontWeight::regular, QFont::Normal}, WeightCase{look::FontWeight::medium, QFont::Normal},
          WeightCase{look::FontWeight::semibold, QFont::Bold}, WeightCase{look::FontWeight::bold, QFont::Bold}}) {
        const QFontInfo sans(look::interfaceFont(12, asked));
        EXPECT_EQ(sans.family(), "Noto Sans CJK SC") << int(asked);
        EXPECT_EQ(sans.weight(), drawn) << int(asked);
        EXPECT_EQ(sans.pixelSize(), 12) << int(asked);
        const QFontInfo mono(look::monospacedFont(12, asked));
        EXPECT_EQ(mono.family(), "Noto Sans Mono CJK SC") << int(asked);
        EXPECT_EQ(mono.weight(), drawn) << int(asked);
    }
    // Half points stay half points: 10.5 pt is 10.5 logical pixels.
    const QFont half = look::interfaceFont(10.5);
    // Points times dpi over 72 gives logical pixels; at 96 dpi this holds only when the font
    // stores 7.875 pt.
    EXPECT_DOUBLE_EQ(half.pointSizeF() * QGuiApplication::primaryScreen()->logicalDotsPerInchY() / 72, 10.5);

    auto ui = UiWindow::loadText(kScene, {200, 100});
    ASSERT_TRUE(ui);
    // QFontInfo reports the font that was actually matched, not the one the item asked for.
    const auto fontOf = [&](const char* name) { return QFontInfo(ui->item(name)->property("font").value<QFont>()); };
    EXPECT_EQ(fontOf("plain").family(), "Noto Sans CJK SC");
    EXPECT_EQ(fontOf("title").family(), "Noto Sans CJK SC");
    EXPECT_EQ(fontOf("title").weight(), QFont::Bold);
    EXPECT_EQ(fontOf("title").pixelSize(), 20);
    EXPECT_EQ(fontOf("digits").family(), "Noto Sans Mono CJK SC");
    EXPECT_EQ(fontOf("digits").weight(), QFont::Normal);
}

TEST(InterfaceSetupTest, LookTokensReachQmlUnchanged) {
    auto ui = UiWindow::loadText(kScene, {200, 100});
    ASSERT_TRUE(ui);
    EXPECT_EQ(ui->root()->property("color").value<QColor>(), look::Palette::accent());

    QObject* animation = ui->object(ui->root(), "layoutChange");
    ASSERT_TRUE(animation);
    EXPECT_EQ(animation->property("duration").toInt(), look::Motion::springMs());
    const QEasingCurve easing = animation->property("easing").value<QEasingCurve>();
    const QEasingCurve spring = look::Motion::springCurve();
    // The curves are compared by their values at sampled progress points, including the end at
    // 1.0.
    for (double t : {0.1, 0.5, 0.7, 1.0}) EXPECT_DOUBLE_EQ(easing.valueForProgress(t), spring.valueForProgress(t)) << t;
}

}  // namespace
}  // namespace tavix::testing
