/*
 * Both functions hand the picture straight to libyuv's ARGB routines, which treat the four bytes
 * of a pixel alike, so any 32-bit byte order passes through unchanged.
 */
#include "platform/media/RgbaPixels.h"

#include <libyuv/planar_functions.h>
#include <libyuv/scale_argb.h>

namespace tavix::media {

void scaleDownBox(const uint8_t* source, int sourceStride, int sourceWidth, int sourceHeight, uint8_t* destination,
                  int destinationStride, int width, int height) {
    // libyuv's box filter averages all the source pixels that each output pixel covers.
    libyuv::ARGBScale(source, sourceStride, sourceWidth, sourceHeight, destination, destinationStride, width, height,
                      libyuv::kFilterBox);
}

void copyRowsReversed(const uint8_t* source, int sourceStride, uint8_t* destination, int destinationStride, int width,
                      int height) {
    // A negative height makes libyuv read the rows from the bottom up.
    libyuv::ARGBCopy(source, sourceStride, destination, destinationStride, width, -height);
}

}  // namespace tavix::media
