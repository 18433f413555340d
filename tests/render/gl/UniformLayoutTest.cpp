// The C++ argument blocks match the std140 layout the GL compiler gives the shaders' uniform blocks.
#include "platform/gl/GlContext.h"
#include "platform/gl/GlProgram.h"
#include "render/BackdropUniforms.h"
#include "render/CursorUniforms.h"
#include "render/FrameUniforms.h"
#include "render/PiPUniforms.h"
#include "render/RippleInstance.h"
#include "render/shaders/ShaderSource.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <utility>
#include <vector>

namespace tavix {
namespace {

using MemberOffsets = std::vector<std::pair<const char*, size_t>>;

// Builds the shader's program and looks up its uniform block by name. It then compares the GL data
// size with the C++ struct size, and each named member's GL offset with its offsetof. An ASSERT
// here returns only from this helper.
void expectLayout(const shaders::ShaderSource& source, size_t blockBytes, const MemberOffsets& members) {
    auto program = gl::GlProgram::build(source.vertexName, source.vertex, source.fragment);
    ASSERT_TRUE(program) << program.error().message;
    // GL_INVALID_INDEX means the block name is absent from the linked program.
    const GLuint block = glGetUniformBlockIndex(program->id(), source.blockName);
    ASSERT_NE(block, GL_INVALID_INDEX);
    GLint dataSize = 0;
    glGetActiveUniformBlockiv(program->id(), block, GL_UNIFORM_BLOCK_DATA_SIZE, &dataSize);
    EXPECT_EQ(static_cast<size_t>(dataSize), blockBytes) << source.blockName;
    for (const auto& [name, offset] : members) {
        GLuint index = GL_INVALID_INDEX;
        // A member the compiler dropped as unused also gets GL_INVALID_INDEX, so every listed
        // member must be read by the shader.
        glGetUniformIndices(program->id(), 1, &name, &index);
        ASSERT_NE(index, GL_INVALID_INDEX) << name;
        GLint glOffset = -1;
        glGetActiveUniformsiv(program->id(), 1, &index, GL_UNIFORM_OFFSET, &glOffset);
        EXPECT_EQ(static_cast<size_t>(glOffset), offset) << source.blockName << "." << name;
    }
}

// Each test gets a fresh context, because building programs and querying them needs one current.
class UniformLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto created = gl::GlContext::create();
        ASSERT_TRUE(created) << created.error().message;
        context = std::move(*created);
    }
    std::unique_ptr<gl::GlContext> context;
};

TEST_F(UniformLayoutTest, FrameBlockMatchesFrameUniforms) {
    expectLayout(shaders::kFrameShader, sizeof(FrameUniforms),
                 {{"mvp", offsetof(FrameUniforms, mvp)},
                  {"previousMvp", offsetof(FrameUniforms, previousMvp)},
                  {"blur", offsetof(FrameUniforms, blur)},
                  {"cornerRadius", offsetof(FrameUniforms, cornerRadius)},
                  {"outputAspect", offsetof(FrameUniforms, outputAspect)},
                  {"rectOriginX", offsetof(FrameUniforms, rectOriginX)},
                  {"rectOriginY", offsetof(FrameUniforms, rectOriginY)},
                  {"rectWidth", offsetof(FrameUniforms, rectWidth)},
                  {"rectHeight", offsetof(FrameUniforms, rectHeight)},
                  {"outputWidth", offsetof(FrameUniforms, outputWidth)},
                  {"outputHeight", offsetof(FrameUniforms, outputHeight)}});
}

TEST_F(UniformLayoutTest, BackdropBlockMatchesBackdropUniforms) {
    expectLayout(shaders::kBackdropShader, sizeof(BackdropUniforms),
                 {{"colorA", offsetof(BackdropUniforms, colorA)},
                  {"colorB", offsetof(BackdropUniforms, colorB)},
                  {"rectOrigin", offsetof(BackdropUniforms, rectOrigin)},
                  {"rectSize", offsetof(BackdropUniforms, rectSize)},
                  {"cornerRadius", offsetof(BackdropUniforms, cornerRadius)},
                  {"shadow", offsetof(BackdropUniforms, shadow)},
                  {"outputAspect", offsetof(BackdropUniforms, outputAspect)},
                  {"gradient", offsetof(BackdropUniforms, gradient)}});
}

// The block is sized as kMaxRipples instances back to back. The offset of instances[1] equals
// sizeof(RippleInstance), so under std140 the struct size must be the array stride, a multiple of
// 16.
TEST_F(UniformLayoutTest, RippleBlockHoldsTwentyFourRippleInstances) {
    expectLayout(shaders::kRippleShader, kMaxRipples * sizeof(RippleInstance),
                 {{"instances[0].center", offsetof(RippleInstance, center)},
                  {"instances[0].color", offsetof(RippleInstance, color)},
                  {"instances[0].progress", offsetof(RippleInstance, progress)},
                  {"instances[0].maxRadius", offsetof(RippleInstance, maxRadius)},
                  {"instances[0].style", offsetof(RippleInstance, style)},
                  {"instances[0].stroke", offsetof(RippleInstance, stroke)},
                  {"instances[0].aspect", offsetof(RippleInstance, aspect)},
                  {"instances[1].center", sizeof(RippleInstance)},
                  {"instances[23].aspect", 23 * sizeof(RippleInstance) + offsetof(RippleInstance, aspect)}});
}

// The names `one` and `zero` are checked as they are written in the block.
TEST_F(UniformLayoutTest, CursorBlockMatchesCursorUniforms) {
    expectLayout(shaders::kCursorShader, sizeof(CursorUniforms),
                 {{"quadOrigin", offsetof(CursorUniforms, quadOrigin)},
                  {"quadSize", offsetof(CursorUniforms, quadSize)},
                  {"one", offsetof(CursorUniforms, one)},
                  {"zero", offsetof(CursorUniforms, zero)}});
}

// Eight members are checked against PiPUniforms, down to the camera aspect.
TEST_F(UniformLayoutTest, PiPBlockMatchesPiPUniforms) {
    expectLayout(shaders::kPiPShader, sizeof(PiPUniforms),
                 {{"center", offsetof(PiPUniforms, center)},
                  {"halfExtent", offsetof(PiPUniforms, halfExtent)},
                  {"cornerRadius", offsetof(PiPUniforms, cornerRadius)},
                  {"border", offsetof(PiPUniforms, border)},
                  {"shadow", offsetof(PiPUniforms, shadow)},
                  {"outputAspect", offsetof(PiPUniforms, outputAspect)},
                  {"mirrored", offsetof(PiPUniforms, mirrored)},
                  {"cameraAspect", offsetof(PiPUniforms, cameraAspect)}});
}

}  // namespace
}  // namespace tavix
