/*
 * Limits GL drawing to parts of the output with the scissor test: either one box, or the bands of
 * a bounds box that lie around a hole. The same draw function is called once per band. Boxes are
 * given as top-left pixel edges, and scissorTo turns them into GL's bottom-up rows.
 */
#include "render/ScissorBands.h"

#include <epoxy/gl.h>

#include <algorithm>

namespace tavix {
namespace {

void scissorTo(const PixelBox& box, int outputHeight) {
    // GL wants the box's bottom edge counted from the output's bottom. A box with top 10 and
    // bottom 30 on a 100-row output scissors from row 70, 20 rows high.
    glScissor(box.left, outputHeight - box.bottom, box.right - box.left, box.bottom - box.top);
}

bool isEmpty(const PixelBox& box) { return box.right <= box.left || box.bottom <= box.top; }

}  // namespace

void drawInside(const PixelBox& box, int outputHeight, const std::function<void()>& draw) {
    // An empty box draws nothing and leaves the scissor test untouched.
    if (isEmpty(box)) return;
    glEnable(GL_SCISSOR_TEST);
    scissorTo(box, outputHeight);
    draw();
    glDisable(GL_SCISSOR_TEST);
}

std::vector<PixelBox> bandsAroundHole(const PixelBox& hole, const PixelBox& bounds) {
    // The hole as far as it lies within bounds; the bands are what is left of bounds.
    const PixelBox inner{
        std::clamp(hole.left, bounds.left, bounds.right), std::clamp(hole.top, bounds.top, bounds.bottom),
        std::clamp(hole.right, bounds.left, bounds.right), std::clamp(hole.bottom, bounds.top, bounds.bottom)};
    // A hole wholly outside bounds clamps to zero width or height, so all of bounds is the one
    // band; empty bounds give no band.
    if (isEmpty(inner)) return isEmpty(bounds) ? std::vector<PixelBox>{} : std::vector<PixelBox>{bounds};
    std::vector<PixelBox> bands;
    // The top and bottom bands span the full width, and the side bands cover only the hole's rows,
    // so no pixel lies in two bands.
    for (const PixelBox& band : {PixelBox{bounds.left, bounds.top, bounds.right, inner.top},
                                 PixelBox{bounds.left, inner.bottom, bounds.right, bounds.bottom},
                                 PixelBox{bounds.left, inner.top, inner.left, inner.bottom},
                                 PixelBox{inner.right, inner.top, bounds.right, inner.bottom}})
        if (!isEmpty(band)) bands.push_back(band);
    return bands;
}

void drawAroundHole(const PixelBox& hole, const PixelBox& bounds, int outputHeight, const std::function<void()>& draw) {
    const std::vector<PixelBox> bands = bandsAroundHole(hole, bounds);
    // No bands means no draw call and the scissor state is left as it was.
    if (bands.empty()) return;
    glEnable(GL_SCISSOR_TEST);
    for (const PixelBox& band : bands) {
        scissorTo(band, outputHeight);
        draw();
    }
    glDisable(GL_SCISSOR_TEST);
}

}  // namespace tavix
