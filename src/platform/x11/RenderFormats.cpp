/*
 * Builds lookups of Render picture formats by visual and by depth, and records which formats have
 * alpha, all from one query of the server's formats. query fills the maps in two passes: first
 * each direct format's alpha and a default format per depth, then the screens' visuals, which may
 * override the entry for the root depth. The lookups afterwards only read the maps and give
 * nothing for keys they do not hold.
 */
#include "platform/x11/RenderFormats.h"

#include "platform/x11/XReply.h"

namespace tavix::x11 {
namespace {

// a8r8g8b8: what 32-bit pixmaps hold everywhere.
bool isArgb32(const xcb_render_pictforminfo_t& format) {
    const xcb_render_directformat_t& d = format.direct;
    return format.type == XCB_RENDER_PICT_TYPE_DIRECT && format.depth == 32 && d.alpha_mask == 0xff &&
           d.alpha_shift == 24 && d.red_mask == 0xff && d.red_shift == 16 && d.green_mask == 0xff &&
           d.green_shift == 8 && d.blue_mask == 0xff && d.blue_shift == 0;
}

}  // namespace

std::optional<RenderFormats> RenderFormats::query(xcb_connection_t* connection, const xcb_screen_t* screen) {
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_render_id);
    if (!extension || !extension->present) return std::nullopt;
    // Version 0.11 is asked for; only that a reply came is checked, not the version it names.
    if (!waitForReply(connection, xcb_render_query_version(connection, 0, 11), xcb_render_query_version_reply))
        return std::nullopt;
    const auto reply =
        waitForReply(connection, xcb_render_query_pict_formats(connection), xcb_render_query_pict_formats_reply);
    if (!reply) return std::nullopt;

    RenderFormats formats;
    for (auto it = xcb_render_query_pict_formats_formats_iterator(reply.get()); it.rem;
         xcb_render_pictforminfo_next(&it)) {
        const xcb_render_pictforminfo_t& format = *it.data;
        // Indexed formats are skipped, so they get no entry in alpha_ and hasAlpha reports false
        // for them.
        if (format.type != XCB_RENDER_PICT_TYPE_DIRECT) continue;
        formats.alpha_[format.id] = format.direct.alpha_mask != 0;
        // The first direct format of each depth, unless a8r8g8b8 comes later for 32 bits.
        if (!formats.byDepth_.contains(format.depth) || isArgb32(format)) formats.byDepth_[format.depth] = format.id;
    }
    for (auto s = xcb_render_query_pict_formats_screens_iterator(reply.get()); s.rem; xcb_render_pictscreen_next(&s))
        for (auto d = xcb_render_pictscreen_depths_iterator(s.data); d.rem; xcb_render_pictdepth_next(&d))
            for (auto v = xcb_render_pictdepth_visuals_iterator(d.data); v.rem; xcb_render_pictvisual_next(&v)) {
                // A visual listed on several screens keeps the format from the last one.
                formats.byVisual_[v.data->visual] = v.data->format;
                // The root window's own format is the one for pixmaps of its depth.
                if (v.data->visual == screen->root_visual) formats.byDepth_[screen->root_depth] = v.data->format;
            }
    return formats;
}

std::optional<xcb_render_pictformat_t> RenderFormats::forVisual(xcb_visualid_t visual) const {
    const auto found = byVisual_.find(visual);
    if (found == byVisual_.end()) return std::nullopt;
    return found->second;
}

std::optional<xcb_render_pictformat_t> RenderFormats::forDepth(uint8_t depth) const {
    const auto found = byDepth_.find(depth);
    if (found == byDepth_.end()) return std::nullopt;
    return found->second;
}

bool RenderFormats::hasAlpha(xcb_render_pictformat_t format) const {
    const auto found = alpha_.find(format);
    // A format that the query did not return counts as having no alpha.
    return found != alpha_.end() && found->second;
}

}  // namespace tavix::x11
