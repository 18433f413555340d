// Creating the compositor's pipelines, and failing cleanly when OpenGL or a shader cannot be had.
#include "platform/gl/GlContext.h"
#include "render/PreviewRenderer.h"
#include "render/RenderPipelines.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace tavix {
namespace {

// Builds every pipeline on a fresh context and checks two things per pipeline: its name, joined
// from its vertex and fragment function names with a slash, and whether it blends. The backdrop is
// the one entry of the five expected to draw without blending.
TEST(RendererCreationTest, FivePipelinesNamedAfterTheirShaderFunctions) {
    auto context = gl::GlContext::create();
    ASSERT_TRUE(context) << context.error().message;
    {
        // The inner scope destroys the pipelines before `context`, so they go while the context
        // they were built on still exists.
        auto pipelines = RenderPipelines::build();
        ASSERT_TRUE(pipelines) << pipelines.error().detail;
        // Each entry holds a reference into `pipelines`, so this table must not outlive it.
        const struct {
            const RenderPipeline& pipeline;
            const char* name;
            bool blending;
        } expected[] = {{pipelines->framePSO, "frameVertex/frameFragment", true},
                        {pipelines->ripplePSO, "rippleVertex/rippleFragment", true},
                        {pipelines->cursorPSO, "cursorVertex/cursorFragment", true},
                        {pipelines->backdropPSO, "backdropVertex/backdropFragment", false},
                        {pipelines->pipPSO, "pipVertex/pipFragment", true}};
        for (const auto& e : expected) {
            EXPECT_EQ(e.pipeline.name(), e.name);
            EXPECT_EQ(e.pipeline.blending(), e.blending) << e.name;
        }
    }
}

TEST(RendererCreationTest, AShaderThatDoesNotBuildFailsCreation) {
    auto context = gl::GlContext::create();
    ASSERT_TRUE(context) << context.error().message;
    // Keeps the frame shader's names and its real vertex stage, but pairs them with a fragment
    // stage that cannot compile.
    const shaders::ShaderSource broken{"frameVertex",
                                       "frameFragment",
                                       "FrameUniforms",
                                       "frameTexture",
                                       shaders::kFrameShader.vertex,
                                       "#version 330 core\nvoid main() { nonsense; }\n"};
    PipelineSources sources;
    // Only the frame slot is swapped, so any failure should come from the frame pipeline and name
    // it in the detail.
    sources.frame = &broken;
    auto pipelines = RenderPipelines::build(sources);
    ASSERT_FALSE(pipelines);
    // The description is a fixed string, and the detail carries which vertex/fragment pair failed.
    EXPECT_EQ(pipelines.error().description, "创建 pipeline state 失败");
    EXPECT_NE(pipelines.error().detail.find("frameVertex/frameFragment"), std::string::npos);
}

TEST(RendererCreationDeathTest, NoOpenGLDriverFailsCreationWithoutCrashing) {
    // The threadsafe style runs the death statement in a re-executed copy of the test binary
    // rather than a plain fork of this process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // With the driver search path pointing at a missing directory, no GL driver can be loaded. The
    // child exits 0 only when creation fails with a non-empty detail, and its stderr must contain
    // the given text.
    EXPECT_EXIT(
        {
            setenv("LIBGL_DRIVERS_PATH", "/nonexistent", 1);
            auto renderer = PreviewRenderer::createHeadless();
            std::exit(!renderer && !renderer.error().detail.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "no OpenGL context");
}

}  // namespace
}  // namespace tavix
