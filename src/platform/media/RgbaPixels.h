// Whole-picture pixel work on 32-bit pictures (any byte order: the four bytes of a pixel are treated
// alike), done with libyuv's vector code.
// Thread: any; the functions have no state. Strides are bytes from one row to the next.
#pragma once

#include <cstdint>

namespace tavix::media {

// Scales the picture to width x height (smaller or equal in both directions) with a box filter: each
// destination pixel is the average of the source pixels it covers, as GL's mip levels are made.
void scaleDownBox(const uint8_t* source, int sourceStride, int sourceWidth, int sourceHeight, uint8_t* destination,
                  int destinationStride, int width, int height);

// Copies the picture with its rows in reverse order (the last source row becomes the first).
void copyRowsReversed(const uint8_t* source, int sourceStride, uint8_t* destination, int destinationStride, int width,
                      int height);

}  // namespace tavix::media
