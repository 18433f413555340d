/*
 * Probes for XInput 2.2 by checking that the extension is present and then negotiating its
 * version, either on a given connection or on a temporary one.
 */
#include "platform/x11/XInputProbe.h"

#include "base/log/Log.h"
#include "platform/x11/XConnection.h"
#include "platform/x11/XReply.h"

#include <xcb/xinput.h>

namespace tavix::x11 {
namespace {

constexpr uint16_t kMajor = 2;
constexpr uint16_t kMinor = 2;

}  // namespace

bool hasXInput22(XConnection& connection) {
    xcb_connection_t* c = connection.get();
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_input_id);
    if (!extension || !extension->present) return false;
    const auto version =
        waitForReply(c, xcb_input_xi_query_version(c, kMajor, kMinor), xcb_input_xi_query_version_reply);
    if (!version) return false;
    // The server answers with the version it will use: 2.4 or 3.0 pass, 2.1 fails.
    return version->major_version > kMajor || (version->major_version == kMajor && version->minor_version >= kMinor);
}

bool displayHasXInput22(const char* display) {
    auto connection = XConnection::open(display);
    if (!connection) {
        TAVIX_LOG("permissions", notice, "no XInput 2.2: %s", connection.error().c_str());
        return false;
    }
    // The temporary connection closes when `connection` goes out of scope here.
    return hasXInput22(**connection);
}

}  // namespace tavix::x11
