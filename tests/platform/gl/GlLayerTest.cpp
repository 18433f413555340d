// The headless GL layer on Mesa: context, programs, uniform blocks, textures, render targets, read-back.
#include "platform/gl/GlContext.h"
#include "platform/gl/GlFramebuffer.h"
#include "platform/gl/GlProgram.h"
#include "platform/gl/GlReadback.h"
#include "platform/gl/GlTexture.h"
#include "platform/gl/GlUniformBuffer.h"
#include "platform/gl/GlVertexArray.h"

#include <gtest/gtest.h>

#include <array>
#include <thread>

namespace tavix::gl {
namespace {

// A full-output quad whose texture coordinate has the output's top-left origin.
constexpr const char* kQuadVertex = R"(#version 330 core
out vec2 uv;
void main() {
    const vec2 corners[6] = vec2[6](vec2(0, 0), vec2(1, 0), vec2(0, 1), vec2(1, 0), vec2(1, 1), vec2(0, 1));
    uv = corners[gl_VertexID];
    gl_Position = vec4(uv.x * 2.0 - 1.0, 1.0 - uv.y * 2.0, 0.0, 1.0);
})";

// Samples the texture at uv, so the top row of the output shows the texture's first uploaded row.
constexpr const char* kTextureFragment = R"(#version 330 core
in vec2 uv;
uniform sampler2D picture;
out vec4 colour;
void main() { colour = texture(picture, uv); })";

// uv.y below split takes the top colour. With split 0.5, the upper half of the output is
// topColour.
constexpr const char* kBlockFragment = R"(#version 330 core
layout(std140) uniform Paint { vec4 topColour; vec4 bottomColour; float split; };
in vec2 uv;
out vec4 colour;
void main() { colour = uv.y < split ? topColour : bottomColour; })";

// Mirrors the std140 block: two vec4 at offsets 0 and 16, the float at 32, and zero padding up to
// the block's 48 bytes.
struct Paint {
    float topColour[4];
    float bottomColour[4];
    float split;
    float zero[3];
};
static_assert(sizeof(Paint) == 48);

class GlLayerTest : public ::testing::Test {
protected:
    // The context is created first, because the vertex array and the 8x6 render target need a
    // current context.
    void SetUp() override {
        auto created = GlContext::create();
        ASSERT_TRUE(created) << created.error().message;
        context = std::move(*created);
        auto vertexArray = GlVertexArray::create();
        ASSERT_TRUE(vertexArray);
        vao.emplace(std::move(*vertexArray));
        auto target = GlFramebuffer::create(8, 6);
        ASSERT_TRUE(target) << target.error().message;
        framebuffer.emplace(std::move(*target));
    }
    // Frees the GL objects before the context goes away with the fixture.
    void TearDown() override {
        framebuffer.reset();
        vao.reset();
    }
    // Clears to opaque black, then draws six vertices as two triangles. The vertex shader builds
    // the corners from gl_VertexID, but a core profile still needs a vertex array bound to draw.
    void drawQuad(const GlProgram& program) {
        framebuffer->bind();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        program.use();
        vao->bind();
        glDrawArrays(GL_TRIANGLES, 0, 6);
    }

    std::unique_ptr<GlContext> context;
    std::optional<GlVertexArray> vao;
    std::optional<GlFramebuffer> framebuffer;
};

// A tolerance of 2 per channel allows for rounding in sampling and blending.
void expectPixel(const PixelImage& image, int x, int y, std::array<int, 4> expected) {
    const uint8_t* p = image.at(x, y);
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(p[c], expected[c], 2) << "pixel " << x << "," << y << " channel " << c;
}

TEST_F(GlLayerTest, ContextIsOpenGl33CoreOrNewer) {
    EXPECT_TRUE(context->isCurrent());
    // libepoxy reports the version as 10 × major + minor, so 33 is OpenGL 3.3.
    EXPECT_GE(epoxy_gl_version(), 33);
    GLint mask = 0;
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &mask);
    EXPECT_TRUE(mask & GL_CONTEXT_CORE_PROFILE_BIT);
}

TEST_F(GlLayerTest, UploadedTopRowIsReadBackAsRowZero) {
    // 2x2 picture: top row red/green, bottom row blue/white.
    const std::array<uint8_t, 16> rgba{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    auto texture = GlTexture::create(2, 2);
    ASSERT_TRUE(texture);
    // 2 pixels × 4 bytes gives a row stride of 8 bytes.
    texture->upload(rgba.data(), 8);
    auto program = GlProgram::build("quad", kQuadVertex, kTextureFragment);
    ASSERT_TRUE(program) << program.error().message;
    program->bindSampler("picture", 0);
    texture->bind(0);
    drawQuad(*program);

    // The 2x2 picture is stretched over 8x6, so corner pixels keep their texel's colour. bgra
    // swaps the red and blue bytes, and green and white read the same in both layouts.
    for (PixelLayout layout : {PixelLayout::rgba, PixelLayout::bgra}) {
        const PixelImage image = readPixels(*framebuffer, layout);
        ASSERT_EQ(image.width, 8);
        ASSERT_EQ(image.height, 6);
        const bool bgra = layout == PixelLayout::bgra;
        expectPixel(image, 0, 0, bgra ? std::array{0, 0, 255, 255} : std::array{255, 0, 0, 255});
        expectPixel(image, 7, 0, {0, 255, 0, 255});
        expectPixel(image, 0, 5, bgra ? std::array{255, 0, 0, 255} : std::array{0, 0, 255, 255});
        expectPixel(image, 7, 5, {255, 255, 255, 255});
    }
}

TEST_F(GlLayerTest, UniformBlockReachesTheShader) {
    auto program = GlProgram::build("block", kQuadVertex, kBlockFragment);
    ASSERT_TRUE(program) << program.error().message;
    EXPECT_TRUE(program->bindUniformBlock("Paint", 0));
    // A block name the program does not have is reported as false.
    EXPECT_FALSE(program->bindUniformBlock("Missing", 1));
    auto buffer = GlUniformBuffer::create(sizeof(Paint));
    ASSERT_TRUE(buffer);
    buffer->write(Paint{{1, 1, 0, 1}, {0, 1, 1, 1}, 0.5f, {}}, 0);
    drawQuad(*program);
    const PixelImage image = readPixels(*framebuffer);
    // Row 1's centre is at uv.y = 1.5/6 = 0.25, below split 0.5, so it is yellow. Row 4 is at
    // 4.5/6 = 0.75, so it is cyan.
    expectPixel(image, 4, 1, {255, 255, 0, 255});
    expectPixel(image, 4, 4, {0, 255, 255, 255});
}

TEST_F(GlLayerTest, ShaderErrorsCarryTheLabelAndTheLog) {
    // Only the fragment shader fails to compile. The error must name both the label and the stage.
    auto broken = GlProgram::build("brokenPass", kQuadVertex, "#version 330 core\nvoid main() { undefined(); }");
    ASSERT_FALSE(broken);
    EXPECT_NE(broken.error().message.find("brokenPass"), std::string::npos);
    EXPECT_NE(broken.error().message.find("fragment"), std::string::npos);
}

TEST_F(GlLayerTest, MipmapsAverageTheSourceAndAreDroppedByTheNextUpload) {
    // 4x4 checkerboard of black and white: its 1x1 level is mid grey.
    std::array<uint8_t, 64> rgba{};
    for (int i = 0; i < 16; ++i) {
        // Pixel i lies at x = i%4, y = i/4, and is white where x + y is odd, giving a
        // checkerboard.
        const uint8_t v = ((i % 4) + (i / 4)) % 2 ? 255 : 0;
        rgba[i * 4] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = v;
        rgba[i * 4 + 3] = 255;
    }
    auto texture = GlTexture::create(4, 4);
    ASSERT_TRUE(texture);
    texture->upload(rgba.data(), 16);
    EXPECT_FALSE(texture->hasMipmaps());
    texture->generateMipmaps();
    EXPECT_TRUE(texture->hasMipmaps());
    std::array<uint8_t, 4> smallest{};
    // Mip level 2 of a 4x4 texture is 1x1: the average of eight blacks and eight whites, 127.5 ≈
    // 128.
    glGetTexImage(GL_TEXTURE_2D, 2, GL_RGBA, GL_UNSIGNED_BYTE, smallest.data());
    EXPECT_NEAR(smallest[0], 128, 2);
    texture->upload(rgba.data(), 16);
    EXPECT_FALSE(texture->hasMipmaps());
}

TEST_F(GlLayerTest, ContextMovesToAnotherThreadAfterRelease) {
    // The GL objects are freed while this thread still has the context current, before it is
    // released. A GL context is current on at most one thread at a time.
    framebuffer.reset();
    vao.reset();
    context->release();
    EXPECT_FALSE(context->isCurrent());
    bool drewThere = false;
    std::thread worker([&] {
        ASSERT_TRUE(context->makeCurrent());
        {
            auto target = GlFramebuffer::create(4, 4);
            ASSERT_TRUE(target);
            target->bind();
            glClearColor(0, 1, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            // The whole 4x4 target was cleared to green, so one corner's green byte shows the draw
            // happened on the worker.
            drewThere = readPixels(*target).at(3, 3)[1] == 255;
        }
        context->release();
    });
    worker.join();
    EXPECT_TRUE(drewThere);
    // The main thread takes the context back for the rest of the test.
    EXPECT_TRUE(context->makeCurrent());
}

TEST_F(GlLayerTest, ScopedCurrentRestoresThePreviousContext) {
    auto other = GlContext::create();
    ASSERT_TRUE(other) << other.error().message;
    // Creating a context leaves the new one current.
    EXPECT_TRUE((*other)->isCurrent());
    {
        // The scope makes the fixture's context current and, on leaving, makes the previous one
        // current again.
        ScopedCurrent scope(*context);
        EXPECT_TRUE(scope.ok());
        EXPECT_TRUE(context->isCurrent());
    }
    EXPECT_TRUE((*other)->isCurrent());
    // Once the other context is gone, the fixture's context is made current again for the rest of
    // the test.
    other->reset();
    EXPECT_TRUE(context->makeCurrent());
}

}  // namespace
}  // namespace tavix::gl
