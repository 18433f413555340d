// The engine without a capture: its starting values, its error texts.
#include "capture/ScreenCaptureEngine.h"

#include <gtest/gtest.h>

namespace tavix {
namespace {

using CaptureError = ScreenCaptureEngine::CaptureError;

TEST(ScreenCaptureEngineIdleTest, StopWithoutStartReportsNothing) {
    ScreenCaptureEngine engine;
    EXPECT_EQ(engine.pixelWidth(), 0);
    EXPECT_EQ(engine.pixelHeight(), 0);
    EXPECT_EQ(engine.scaleFactor(), 2.0);
    const ScreenCaptureEngine::Report report = engine.stop();
    EXPECT_EQ(report, ScreenCaptureEngine::Report{});
    EXPECT_FALSE(report.firstFramePTS);
    EXPECT_FALSE(report.interrupted);
    EXPECT_EQ(engine.stop(), ScreenCaptureEngine::Report{}) << "and again";
}

TEST(ScreenCaptureEngineIdleTest, ErrorsSayWhatHappenedInTheUsersWords) {
    const std::pair<CaptureError, const char*> cases[] = {
        {CaptureError::displayNotFound(69733382), "找不到显示器 69733382，可能已被拔出"},
        {CaptureError::writerSetupFailed("writer 不接受该视频输入配置"),
         "无法创建视频写入器：writer 不接受该视频输入配置"},
        {CaptureError::noDisplayAvailable(), "没有可用的显示器"},
        {CaptureError::streamFailed("X 服务器不支持画面变化通知（DAMAGE）"), "X 服务器不支持画面变化通知（DAMAGE）"},
    };
    for (const auto& [error, text] : cases) EXPECT_EQ(error.description(), text);
}

}  // namespace
}  // namespace tavix
