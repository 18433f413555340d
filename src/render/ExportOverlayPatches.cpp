/*
 * Draws a frame's overlays onto YUV planes by sending only small, even-aligned patches through GL.
 * overlayPatches turns overlay bounds into merged patches. OverlayPatchDrawer::draw collects each
 * frame's patches through patchesOf, reuses a patch from the frame before when its box, overlay
 * looks and samples match, and places the rest in the target through PatchShelves. drawAndWrite
 * uploads every patch of a batch, draws the overlays moved into their slots, reads them back and,
 * through keepDrawnBlocks, writes only the changed 2x2 blocks into the planes. last_ carries the
 * final frame's patches into the next call, so reuse also spans calls.
 */
#include "render/ExportOverlayPatches.h"

#include "platform/media/Bt709Converter.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>
#include <optional>

namespace tavix {
namespace {

// Boxes are half-open, so boxes that only touch do not overlap: a right edge of 10 and a left edge
// of 10 give false.
bool overlaps(const PixelBox& a, const PixelBox& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

PixelBox unite(const PixelBox& a, const PixelBox& b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// The planes' samples of a patch (even coordinates): where its rows start.
struct PatchPlanes {
    uint8_t* y;
    uint8_t* u;
    uint8_t* v;
};

// Assumes even coordinates, since the chroma offset halves top and left. A patch at left 4, top 6
// starts at chroma row 3, column 2.
PatchPlanes patchPlanes(media::I420Image& planes, const PixelBox& patch) {
    const size_t chromaOffset = static_cast<size_t>(patch.top / 2) * static_cast<size_t>(planes.chromaWidth()) +
                                static_cast<size_t>(patch.left / 2);
    return {planes.y.data() + static_cast<size_t>(patch.top) * static_cast<size_t>(planes.width) + patch.left,
            planes.u.data() + chromaOffset, planes.v.data() + chromaOffset};
}

// The samples of a patch (even coordinates): its luma rows, then its U rows, then its V rows.
std::vector<uint8_t> samplesOf(media::I420Image& planes, const PixelBox& patch) {
    const int w = patch.right - patch.left, h = patch.bottom - patch.top;
    std::vector<uint8_t> samples;
    // Reserves w*h luma bytes plus two chroma blocks of (w/2)*(h/2) each, which is w*h*3/2 in all:
    // an 8x4 patch takes 48 bytes.
    samples.reserve(static_cast<size_t>(w) * static_cast<size_t>(h) * 3 / 2);
    const PatchPlanes at = patchPlanes(planes, patch);
    for (int row = 0; row < h; ++row) {
        const uint8_t* y = at.y + static_cast<size_t>(row) * planes.width;
        samples.insert(samples.end(), y, y + w);
    }
    // The chroma rows are w/2 samples long and there are h/2 of them. They are stepped by the
    // chroma plane's width, not the patch's.
    for (const uint8_t* chroma : {at.u, at.v})
        for (int row = 0; row < h / 2; ++row) {
            const uint8_t* c = chroma + static_cast<size_t>(row) * planes.chromaWidth();
            samples.insert(samples.end(), c, c + w / 2);
        }
    return samples;
}

// Writes samples taken by samplesOf back into the patch.
void writeSamples(const std::vector<uint8_t>& samples, const PixelBox& patch, media::I420Image& planes) {
    const int w = patch.right - patch.left, h = patch.bottom - patch.top;
    const PatchPlanes at = patchPlanes(planes, patch);
    const uint8_t* from = samples.data();
    // Reads the samples in the order samplesOf produced them, so the vector must come from a patch
    // with the same box.
    for (int row = 0; row < h; ++row, from += w) std::memcpy(at.y + static_cast<size_t>(row) * planes.width, from, w);
    for (uint8_t* chroma : {at.u, at.v})
        for (int row = 0; row < h / 2; ++row, from += w / 2)
            std::memcpy(chroma + static_cast<size_t>(row) * planes.chromaWidth(), from, w / 2);
}

}  // namespace

std::vector<PixelBox> overlayPatches(const std::vector<PixelBox>& bounds, int width, int height) {
    std::vector<PixelBox> patches;
    for (const PixelBox& box : bounds) {
        // Left and top are rounded down to even; right and bottom are clipped to the output, then
        // rounded up to even and clipped again. A box (3,5)-(9,10) on 100x100 becomes
        // (2,4)-(10,10).
        PixelBox patch{std::max(box.left, 0) & ~1, std::max(box.top, 0) & ~1, std::min(box.right, width),
                       std::min(box.bottom, height)};
        patch.right = std::min(patch.right + (patch.right & 1), width);
        patch.bottom = std::min(patch.bottom + (patch.bottom & 1), height);
        // Boxes wholly outside the output, or with no area after clipping, are dropped.
        if (patch.right <= patch.left || patch.bottom <= patch.top) continue;
        patches.push_back(patch);
    }
    // Merging may make a box overlap one already looked at: repeat until no two overlap.
    for (bool merged = true; merged;) {
        merged = false;
        // The scan restarts after every merge. Each merge removes one patch, so the loop ends
        // after at most one pass per patch plus a final pass that finds no overlap.
        for (size_t i = 0; i < patches.size() && !merged; ++i)
            for (size_t j = i + 1; j < patches.size() && !merged; ++j)
                if (overlaps(patches[i], patches[j])) {
                    patches[i] = unite(patches[i], patches[j]);
                    patches.erase(patches.begin() + static_cast<std::ptrdiff_t>(j));
                    merged = true;
                }
    }
    return patches;
}

bool OverlayPatchDrawer::draw(PreviewRenderer& renderer, gl::GlFramebuffer& target, media::I420Image& planes,
                              const CameraPose& pose, const ContentRect& rect, double t) {
    return draw(renderer, target, {OverlayFrame{&planes, pose, t}}, rect);
}

bool OverlayPatchDrawer::draw(PreviewRenderer& renderer, gl::GlFramebuffer& target,
                              const std::vector<OverlayFrame>& frames, const ContentRect& rect) {
    const int width = target.width(), height = target.height();
    // Every frame's size is checked before any planes are touched, so a mismatch leaves all of
    // them unchanged.
    for (const OverlayFrame& frame : frames)
        if (frame.planes->width != width || frame.planes->height != height) return false;
    // This return keeps last_ as it was and avoids planned.back() on an empty list further down.
    if (frames.empty()) return true;
    std::vector<FramePatches> planned;
    PatchShelves shelves(width, height);
    size_t drawnUpTo = 0;  // frames before this one are written
    // Draws and writes the frames planned so far; the target is free again.
    const auto drawPlanned = [&] {
        // Draws the frames planned since drawnUpTo. The shelves are then cleared, because every
        // slot in the target has been read back and is free again.
        drawAndWrite(renderer, target, planned, drawnUpTo, planned.size(), rect);
        drawnUpTo = planned.size();
        shelves.clear();
    };
    for (const OverlayFrame& frame : frames) {
        // A batch holds at most kFramesTogether frames, so a full batch is drawn before the next
        // frame is planned.
        if (planned.size() - drawnUpTo == kFramesTogether) drawPlanned();
        std::vector<Patch> patches = patchesOf(renderer, frame, rect, width, height);
        // Patches drawn the frame before with the same overlays over the same samples come out the same.
        const std::vector<Patch>& before = planned.empty() ? last_ : planned.back().patches;
        std::vector<PixelBox> toDraw;
        for (Patch& patch : patches) {
            const auto same = std::find_if(before.begin(), before.end(), [&](const Patch& kept) {
                // A match needs the same box, the same overlay look bytes and the same samples
                // before drawing. The drawn result would then be identical, so only the index is
                // kept and nothing is drawn.
                return kept.box == patch.box && kept.key == patch.key && kept.before == patch.before;
            });
            if (same != before.end())
                patch.sameAs = static_cast<int>(same - before.begin());
            else
                toDraw.push_back(patch.box);
        }
        // Slots are placed only for the patches to draw. If they do not fit, the planned frames
        // are drawn first, which empties the whole target for a second try.
        std::optional<std::vector<PixelBox>> slots = shelves.place(toDraw);
        if (!slots) {
            drawPlanned();
            slots = shelves.place(toDraw);
            if (!slots) {  // patches too big to sit side by side: drawn where they are, alone
                slots = toDraw;
                shelves.fill();
            }
        }
        size_t slot = 0;
        for (Patch& patch : patches)
            if (patch.sameAs < 0) patch.slot = (*slots)[slot++];
        planned.push_back(FramePatches{&frame, std::move(patches)});
    }
    // Draws the last batch. planned is non-empty here because frames was non-empty.
    drawPlanned();
    // Keeps the final frame's patches, with their after samples, for the next call to match
    // against.
    last_ = std::move(planned.back().patches);
    return true;
}

std::vector<OverlayPatchDrawer::Patch> OverlayPatchDrawer::patchesOf(PreviewRenderer& renderer,
                                                                     const OverlayFrame& frame, const ContentRect& rect,
                                                                     int width, int height) {
    const std::vector<PreviewRenderer::OverlayFootprint> footprints =
        renderer.overlayFootprints(frame.pose, rect, frame.t, width, height);
    std::vector<PixelBox> bounds;
    for (const auto& footprint : footprints) bounds.push_back(footprint.bounds);
    std::vector<Patch> patches;
    // Each patch starts with sameAs -1. Its key and samples are filled in below, and its slot by
    // draw.
    for (const PixelBox& box : overlayPatches(bounds, width, height))
        patches.push_back(Patch{box, {}, {}, {}, -1, {}, 0});
    // A patch's key: the looks of the overlays inside it (each lies in one patch, or outside the output).
    for (const auto& footprint : footprints)
        for (Patch& patch : patches)
            if (overlaps(footprint.bounds, patch.box)) {
                patch.key.insert(patch.key.end(), footprint.look.begin(), footprint.look.end());
                // The break appends a footprint's look to the first patch it overlaps only.
                // Footprints are taken in the renderer's order, which sets the byte order of the
                // key.
                break;
            }
    // before is read from the planes as they are now, before this call draws any overlay.
    for (Patch& patch : patches) patch.before = samplesOf(*frame.planes, patch.box);
    return patches;
}

void OverlayPatchDrawer::drawAndWrite(PreviewRenderer& renderer, gl::GlFramebuffer& target,
                                      std::vector<FramePatches>& frames, size_t from, size_t to,
                                      const ContentRect& rect) {
    const int width = target.width(), height = target.height();
    // Every patch goes in before any is drawn: writing into a texture the pending drawing uses would make
    // the rasteriser finish that drawing first. The framebuffer's row 0 is the bottom of the output: patches
    // go in and come out bottom row first.
    glBindTexture(GL_TEXTURE_2D, target.colour().id());
    // Clears the unpack buffer and uses zero row length so the pointer is read as tightly packed
    // RGBA rows w wide. A bound unpack buffer would make the pointer an offset instead.
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    size_t uploads = 0;
    for (size_t f = from; f < to; ++f)
        for (Patch& patch : frames[f].patches) {
            if (patch.sameAs >= 0) continue;
            const int w = patch.box.right - patch.box.left, h = patch.box.bottom - patch.box.top;
            media::I420Image& planes = *frames[f].frame->planes;
            // Uploads are numbered afresh in each batch, and their buffers are reused across
            // batches. uploads_ only grows, so keepDrawnBlocks finds each patch's uploaded pixels
            // until the next batch.
            patch.upload = uploads++;
            if (uploads_.size() < uploads) uploads_.emplace_back();
            std::vector<uint8_t>& rgba = uploads_[patch.upload];
            rgba.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
            const PatchPlanes source = patchPlanes(planes, patch.box);
            // The write starts at the buffer's last row with a negative stride, so the buffer
            // holds the bottom row first, matching GL's row 0 at the bottom.
            toRgba_.convertBt709Limited(source.y, planes.width, source.u, planes.chromaWidth(), source.v,
                                        planes.chromaWidth(), w, h, rgba.data() + static_cast<size_t>(h - 1) * w * 4,
                                        -w * 4);
            // Slot rows count from the top, so GL's y is height - slot.bottom: slot rows 10..20 of
            // a 100-high target go to GL rows 80..90.
            glTexSubImage2D(GL_TEXTURE_2D, 0, patch.slot.left, height - patch.slot.bottom, w, h, GL_RGBA,
                            GL_UNSIGNED_BYTE, rgba.data());
        }
    // With nothing uploaded, every patch is a copy of one before it, and no GL drawing or reading
    // happens.
    if (uploads > 0) {
        target.bind();
        for (size_t f = from; f < to; ++f)
            for (const Patch& patch : frames[f].patches)
                if (patch.sameAs < 0)
                    renderer.encodeOverlaysMoved(patch.box, patch.slot.left - patch.box.left,
                                                 patch.slot.top - patch.box.top, frames[f].frame->pose, rect,
                                                 frames[f].frame->t, width, height);
        // Sets the full viewport, the read framebuffer and packed pack state before the reads.
        // Read rows are then tightly packed like the uploads, so the two buffers can be compared
        // byte for byte.
        glViewport(0, 0, width, height);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, target.id());
        glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    }
    // In frame order: a patch the same as the frame before's takes what that one came out as.
    for (size_t f = from; f < to; ++f) {
        media::I420Image& planes = *frames[f].frame->planes;
        // For the call's first frame, the frame before is last_, the same one draw matched
        // against. For later frames it is frames[f - 1], whose after is already set because frames
        // are written in order.
        const std::vector<Patch>& before = f == 0 ? last_ : frames[f - 1].patches;
        for (Patch& patch : frames[f].patches) {
            if (patch.sameAs >= 0) {
                patch.after = before[static_cast<size_t>(patch.sameAs)].after;
                writeSamples(patch.after, patch.box, planes);
                continue;
            }
            const int w = patch.box.right - patch.box.left, h = patch.box.bottom - patch.box.top;
            drawn_.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
            // The slot is read with the same flipped y as its upload, so drawn_ is also bottom row
            // first and lines up with uploads_.
            glReadPixels(patch.slot.left, height - patch.slot.bottom, w, h, GL_RGBA, GL_UNSIGNED_BYTE, drawn_.data());
            keepDrawnBlocks(patch, planes);
            // after is taken from the planes once they are written, so a later matching patch
            // copies exactly these samples.
            patch.after = samplesOf(planes, patch.box);
        }
    }
}

void OverlayPatchDrawer::keepDrawnBlocks(const Patch& patch, media::I420Image& planes) {
    const std::vector<uint8_t>& uploaded = uploads_[patch.upload];
    const int w = patch.box.right - patch.box.left, h = patch.box.bottom - patch.box.top;
    converted_.resize(w, h);
    // Converts the whole read-back patch to I420, starting at its last row with a negative stride,
    // so converted_ is top row first like the planes.
    media::convertToYuv420Bt709(drawn_.data() + static_cast<size_t>(h - 1) * w * 4, -w * 4, media::PixelOrder::rgba, w,
                                h, converted_.planes());
    const PatchPlanes destination = patchPlanes(planes, patch.box);
    const size_t rowBytes = static_cast<size_t>(w) * 4;
    // Rows of the read-back and upload buffers are bottom first: output row r of the patch is row h-1-r.
    const auto changed = [&](int row, int column) {
        const size_t at = static_cast<size_t>(h - 1 - row) * rowBytes + static_cast<size_t>(column) * 4;
        // The 8 bytes compared are the two RGBA pixels at column and column + 1.
        return std::memcmp(drawn_.data() + at, uploaded.data() + at, 8) != 0;
    };
    // A 2x2 block is rewritten when any of its four pixels differs from the upload: its two luma
    // pairs, one U sample and one V sample are copied. Block cy 1, cx 2 covers rows 2-3 and
    // columns 4-5.
    for (int cy = 0; cy < h / 2; ++cy)
        for (int cx = 0; cx < w / 2; ++cx) {
            const int row = 2 * cy, column = 2 * cx;
            if (!changed(row, column) && !changed(row + 1, column)) continue;
            for (int r = row; r < row + 2; ++r)
                std::memcpy(destination.y + static_cast<size_t>(r) * planes.width + column,
                            converted_.y.data() + static_cast<size_t>(r) * w + column, 2);
            const size_t at = static_cast<size_t>(cy) * planes.chromaWidth() + cx;
            destination.u[at] = converted_.u[static_cast<size_t>(cy) * converted_.chromaWidth() + cx];
            destination.v[at] = converted_.v[static_cast<size_t>(cy) * converted_.chromaWidth() + cx];
        }
}

}  // namespace tavix
