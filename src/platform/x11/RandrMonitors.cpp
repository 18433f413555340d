/*
 * Reads the RandR 1.5 monitor list of a root window into desktop monitors with stable IDs, and
 * pairs that list with the backing scale to make a desktop layout. supportsRandrMonitors is the
 * guard to call before the readers, which give an empty list when the server does not answer.
 */
#include "platform/x11/RandrMonitors.h"

#include "platform/x11/XReply.h"
#include "platform/x11/XftScale.h"

#include <xcb/randr.h>

namespace tavix::x11 {

bool supportsRandrMonitors(xcb_connection_t* connection) {
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_randr_id);
    if (!extension || !extension->present) return false;
    // Asks for 1.5 and accepts any answer at or above it: 1.5, 1.6 or 2.0 pass, while 1.4 fails.
    const auto version =
        waitForReply(connection, xcb_randr_query_version(connection, 1, 5), xcb_randr_query_version_reply);
    return version && (version->major_version > 1 || (version->major_version == 1 && version->minor_version >= 5));
}

uint32_t monitorDisplayID(const uint32_t* outputs, int outputCount, xcb_atom_t name) {
    // With outputs, only the first output counts, so a monitor with outputs {0x42, 0x43} gets
    // 0x42; with none, a name atom of 0x1A3 gives 0x800001A3.
    return outputCount > 0 ? outputs[0] : (kOutputlessMonitorBit | name);
}

std::vector<DesktopMonitor> readMonitors(xcb_connection_t* connection, xcb_window_t root) {
    // The 1 asks for the active monitors only.
    const auto reply =
        waitForReply(connection, xcb_randr_get_monitors(connection, root, 1), xcb_randr_get_monitors_reply);
    if (!reply) return {};
    std::vector<DesktopMonitor> monitors;
    for (auto it = xcb_randr_get_monitors_monitors_iterator(reply.get()); it.rem; xcb_randr_monitor_info_next(&it)) {
        const xcb_randr_monitor_info_t* info = it.data;
        DesktopMonitor monitor;
        monitor.pixels = {double(info->x), double(info->y), double(info->width), double(info->height)};
        monitor.isPrimary = info->primary != 0;
        monitor.displayID = monitorDisplayID(xcb_randr_monitor_info_outputs(info),
                                             xcb_randr_monitor_info_outputs_length(info), info->name);
        monitors.push_back(monitor);
    }
    return monitors;
}

DesktopLayout readDesktopLayout(xcb_connection_t* connection, xcb_window_t root) {
    return {readMonitors(connection, root), readBackingScale(connection, root)};
}

}  // namespace tavix::x11
