/*
 * Fits the grid to a page width with one stateless function.
 */
#include "app/library/LibraryGridLayout.h"

#include <algorithm>
#include <cmath>

namespace tavix::app {

LibraryGridLayout libraryGridLayout(double pageWidth) {
    using L = LibraryGridLayout;
    LibraryGridLayout layout;
    const double room = std::isfinite(pageWidth) ? std::max(0.0, pageWidth - 2 * L::kPadding) : 0;
    // Worked example for a 1000-point page: room is 968, columns are floor(982/264) = 3, cardWidth
    // is floor(313.3) = 313 and leftMargin is 16. rightMargin is 1000 - 16 - 981 = 3.
    layout.columns = std::max(1, int(std::floor((room + L::kGap) / (L::kMinCardWidth + L::kGap))));
    const double share = (room - L::kGap * (layout.columns - 1)) / layout.columns;
    layout.cardWidth = std::floor(std::min(L::kMaxCardWidth, share));
    const double gridWidth = layout.columns * layout.cardWidth + (layout.columns - 1) * L::kGap;
    layout.leftMargin = L::kPadding + std::floor((room - gridWidth) / 2);
    layout.rightMargin = pageWidth - layout.leftMargin - layout.columns * (layout.cardWidth + L::kGap);
    // A non-finite page width leaves room 0 but makes this subtraction non-finite, so the default
    // margin is used.
    if (!std::isfinite(layout.rightMargin)) layout.rightMargin = L::kPadding - L::kGap;
    return layout;
}

}  // namespace tavix::app
