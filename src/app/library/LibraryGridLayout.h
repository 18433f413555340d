// How the library's grid of cards fits a page width: as many columns of at least kMinCardWidth as fit
// between the paddings with kGap between them, each as wide as the room allows up to kMaxCardWidth (whole
// points, so that texts stay sharp), the columns centred. A page too narrow for one such column gets one
// column as wide as the room.
// Thread: any. Pure. Units: points (logical pixels).
#pragma once

namespace tavix::app {

struct LibraryGridLayout {
    static constexpr double kMinCardWidth = 250;
    static constexpr double kMaxCardWidth = 340;
    static constexpr double kGap = 14;      // between columns and between rows
    static constexpr double kPadding = 16;  // around the grid

    int columns = 1;
    double cardWidth = 0;
    // The grid view's side margins: its cells are cardWidth + kGap wide, the gap after each card, so the
    // right margin is kGap narrower than the left one would be for a centred grid.
    double leftMargin = kPadding;
    double rightMargin = kPadding - kGap;

    bool operator==(const LibraryGridLayout&) const = default;
};

LibraryGridLayout libraryGridLayout(double pageWidth);

}  // namespace tavix::app
