#include "render/CameraMVP.h"
#include "render/PictureCover.h"
#include "render/support/RenderFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tavix {
namespace {

// A framed 1920x1080 output: padding 0.07 on each side.
constexpr ContentRect kFramed{{0.07f, 0.07f}, {0.86f, 0.86f}};

std::optional<PixelBox> coverAt(const CameraPose& pose, double cornerRadius) {
    const std::optional<Matrix4f> mvp = makeMVP(pose, kFramed.origin, kFramed.size, 16.0 / 9.0, 16.0 / 9.0);
    if (!mvp) return std::nullopt;
    return pixelsCoveredByPicture(*mvp, kFramed, cornerRadius, 1920, 1080);
}

TEST(PictureCoverTest, ThePictureCoversItsRectangleInsideTheRoundedCorners) {
    // The rectangle spans 134.4..1785.6 x 75.6..1004.4; radius 0.018 of its 928.8 px height = 16.7 px,
    // plus the 1.5 px edge margin, rounded inwards.
    for (double framing : {1.0, 2.0}) {
        const std::optional<PixelBox> box = coverAt(testing::poseAt({0.3f, 0.6f}, framing), 0.018);
        ASSERT_TRUE(box) << framing;
        EXPECT_EQ(box->left, 153) << framing;
        EXPECT_EQ(box->top, 94) << framing;
        EXPECT_EQ(box->right, 1767) << framing;
        EXPECT_EQ(box->bottom, 986) << framing;
    }
}

TEST(PictureCoverTest, NothingIsCoveredWhereThePictureMayNotReach) {
    // The identity puts the picture on the middle half of the output, well inside the framed rectangle.
    Matrix4f notANumber = Matrix4f::identity();
    notANumber.m[0][0] = std::numeric_limits<float>::quiet_NaN();
    const Matrix4f wholePicture =
        makeMVP(testing::poseAt({0.5f, 0.5f}, 1), kFramed.origin, kFramed.size, 16.0 / 9.0, 16.0 / 9.0)
            .value_or(Matrix4f::identity());
    struct Case {
        const char* name;
        Matrix4f mvp;
        double cornerRadius;
    };
    const Case cases[] = {
        {"picture smaller than the rectangle", Matrix4f::identity(), 0.018},
        {"broken camera", notANumber, 0.018},
        {"corners so round nothing is left", wholePicture, 0.5},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(pixelsCoveredByPicture(c.mvp, kFramed, c.cornerRadius, 1920, 1080)) << c.name;
}

}  // namespace
}  // namespace tavix
