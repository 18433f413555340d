/*
 * Checks convertToYuv420Bt709 in two ways. First, six colours in RGBA and BGRA order must land
 * within one step of BT.709 limited-range reference values. Second, the fastest path must give the
 * same bytes as the scalar path on pseudo-random pictures of several widths and heights, with rows
 * running either way in memory.
 */
#include "platform/media/Bt709Converter.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <vector>

namespace tavix::media {
namespace {

struct ColourCase {
    std::array<uint8_t, 3> rgb;
    std::array<uint8_t, 3> yuv;  // BT.709 limited range reference values
};

TEST(Bt709ConverterTest, MatchesTheBt709ReferenceColoursInBothByteOrders) {
    const std::array<ColourCase, 6> cases{{
        {{255, 255, 255}, {235, 128, 128}},
        {{0, 0, 0}, {16, 128, 128}},
        {{255, 0, 0}, {63, 102, 240}},
        {{0, 255, 0}, {173, 42, 26}},
        {{0, 0, 255}, {32, 240, 118}},
        {{128, 128, 128}, {126, 128, 128}},
    }};
    for (PixelOrder order : {PixelOrder::rgba, PixelOrder::bgra}) {
        for (const auto& c : cases) {
            // A 4x2 picture: the colour in the left 2x2 block, black in the right one.
            std::vector<uint8_t> picture(4 * 2 * 4, 0);
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < 2; ++x) {
                    uint8_t* p = &picture[(y * 4 + x) * 4];
                    // Red goes to byte 0 in RGBA and byte 2 in BGRA, while green and alpha stay at
                    // bytes 1 and 3, so one colour table serves both orders.
                    p[order == PixelOrder::rgba ? 0 : 2] = c.rgb[0];
                    p[1] = c.rgb[1];
                    p[order == PixelOrder::rgba ? 2 : 0] = c.rgb[2];
                    p[3] = 255;
                }
            std::array<uint8_t, 8> luma{};
            std::array<uint8_t, 2> u{}, v{};
            // The stride of 16 is four pixels of four bytes. The planes are 4x2 luma and 2x1 for
            // each chroma, so u[0] and v[0] come from the coloured 2x2 block and u[1] and v[1]
            // from the black one.
            convertToYuv420Bt709(picture.data(), 16, order, 4, 2,
                                 Yuv420Planes{luma.data(), u.data(), v.data(), 4, 2, 2});
            EXPECT_NEAR(luma[0], c.yuv[0], 1) << int(c.rgb[0]) << "," << int(c.rgb[1]) << "," << int(c.rgb[2]);
            // luma[5] is row 1, column 1, which is still inside the coloured block.
            EXPECT_NEAR(luma[5], c.yuv[0], 1);
            EXPECT_NEAR(u[0], c.yuv[1], 1) << int(c.rgb[0]) << "," << int(c.rgb[1]) << "," << int(c.rgb[2]);
            EXPECT_NEAR(v[0], c.yuv[2], 1) << int(c.rgb[0]) << "," << int(c.rgb[1]) << "," << int(c.rgb[2]);
            // These bytes lie in the black block, where limited-range black is 16 with neutral
            // chroma 128, so no colour may leak across the 2x2 boundary.
            EXPECT_EQ(luma[2], 16);
            EXPECT_EQ(u[1], 128);
            EXPECT_EQ(v[1], 128);
        }
    }
}

TEST(Bt709ConverterTest, TheVectorPathGivesTheScalarBytes) {
    // Random pixels, widths with and without a tail past the last 16 columns, rows upwards in memory
    // (as pictures read back from GL come) and both byte orders.
    struct Case {
        int width;
        int height;
        bool bottomUp;
    };
    uint32_t state = 12345;
    // Widths 1926 and 38 leave 6 columns past a multiple of 16, 14 is narrower than one 16-column
    // step, and 64 has no tail.
    for (const Case c : {Case{64, 4, false}, Case{38, 6, true}, Case{1926, 2, false}, Case{14, 2, false}}) {
        std::vector<uint8_t> picture(static_cast<size_t>(c.width) * c.height * 4);
        for (uint8_t& byte : picture) {
            // A linear congruential generator with a fixed seed makes any failure reproducible;
            // the top byte is taken because the low bits of such a generator repeat quickly.
            state = state * 1664525u + 1013904223u;
            byte = static_cast<uint8_t>(state >> 24);
        }
        const uint8_t* first = picture.data();
        int stride = c.width * 4;
        if (c.bottomUp) {
            // For a bottom-up picture, start at the last row and step with a negative stride.
            first += static_cast<ptrdiff_t>(c.height - 1) * stride;
            stride = -stride;
        }
        for (PixelOrder order : {PixelOrder::rgba, PixelOrder::bgra}) {
            std::vector<uint8_t> planes[2];
            for (Bt709Path path : {Bt709Path::fastest, Bt709Path::scalar}) {
                // Index 0 receives the fastest path's bytes and index 1 the scalar path's.
                std::vector<uint8_t>& out = planes[path == Bt709Path::scalar];
                const size_t lumaBytes = static_cast<size_t>(c.width) * c.height;
                // One buffer holds luma, then quarter-size U at lumaBytes, then V at
                // lumaBytes*5/4. For example, 64x4 gives 256 luma bytes, U at 256, V at 320 and
                // 384 bytes in all.
                out.assign(lumaBytes * 3 / 2, 0);
                convertToYuv420Bt709(first, stride, order, c.width, c.height,
                                     Yuv420Planes{out.data(), out.data() + lumaBytes, out.data() + lumaBytes * 5 / 4,
                                                  c.width, c.width / 2, c.width / 2},
                                     path);
            }
            EXPECT_EQ(planes[0], planes[1]) << c.width << "x" << c.height;
        }
    }
}

}  // namespace
}  // namespace tavix::media
