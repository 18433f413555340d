/*
 * Marks the given rectangles in a per-pixel mask, fills each covered run of a row from the
 * uncovered pixels at its ends, then copies rows covered end to end from the nearest row the first
 * pass finished. Images that are empty or not 32-bit, and rectangles that miss the image, leave it
 * unchanged.
 */
#include "platform/x11/DesktopOnlyStill.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace tavix::x11 {

void keepDesktopOnly(QImage& still, const std::vector<QRect>& notDesktop) {
    const int width = still.width(), height = still.height();
    if (width == 0 || height == 0 || still.depth() != 32) return;
    std::vector<uint8_t> covered(size_t(width) * size_t(height), 0);
    bool any = false;
    for (const QRect& rect : notDesktop) {
        const QRect inside = rect.intersected(still.rect());
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            std::fill_n(covered.begin() + ptrdiff_t(y) * width + inside.left(), inside.width(), uint8_t(1));
        any = any || !inside.isEmpty();
    }
    if (!any) return;

    // Along each row: a covered run takes the desktop pixels at its two ends, each half the nearer one.
    std::vector<bool> rowDone(size_t(height), true);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(still.scanLine(y));
        const uint8_t* rowCovered = covered.data() + size_t(y) * size_t(width);
        for (int x = 0; x < width;) {
            if (!rowCovered[x]) {
                ++x;
                continue;
            }
            const int begin = x;
            while (x < width && rowCovered[x]) ++x;
            const std::optional<uint32_t> left = begin > 0 ? std::optional(row[begin - 1]) : std::nullopt;
            const std::optional<uint32_t> right = x < width ? std::optional(row[x]) : std::nullopt;
            if (!left && !right) {
                // A run with neither end spans the whole row, which the second pass fills.
                rowDone[size_t(y)] = false;
                break;
            }
            // A run 4..9 (x = 10) between two desktop pixels splits at 7: 4..6 take the left one
            // and 7..9 the right. A run touching one edge takes its only neighbour.
            const int middle = left && right ? (begin + x) / 2 : (left ? x : begin);
            std::fill(row + begin, row + middle, left.value_or(0));
            std::fill(row + middle, row + x, right.value_or(0));
        }
    }

    // Rows covered from end to end take the nearest row that has desktop pixels.
    std::vector<int> doneRows;
    for (int y = 0; y < height; ++y)
        if (rowDone[size_t(y)]) doneRows.push_back(y);
    for (int y = 0; y < height; ++y) {
        if (rowDone[size_t(y)]) continue;
        auto* row = reinterpret_cast<uint32_t*>(still.scanLine(y));
        if (doneRows.empty()) {
            // No row has a desktop pixel, so the image becomes opaque black.
            std::fill_n(row, width, 0xff000000u);
            continue;
        }
        const auto after = std::lower_bound(doneRows.begin(), doneRows.end(), y);
        // Past the last finished row the last one is used, and before the first the first. Between
        // two, the nearer is used, the upper on a tie: rows 2 and 6 serve row 4 from row 2.
        const int source = after == doneRows.end()       ? doneRows.back()
                           : after == doneRows.begin()   ? *after
                           : y - after[-1] <= *after - y ? after[-1]
                                                         : *after;
        std::copy_n(reinterpret_cast<const uint32_t*>(still.constScanLine(source)), width, row);
    }
}

}  // namespace tavix::x11
