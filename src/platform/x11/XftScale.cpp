#include "platform/x11/XftScale.h"

#include "base/text/Numbers.h"
#include "platform/x11/XReply.h"

#include <string>

namespace tavix::x11 {
namespace {

// Xft.dpi at which one point is one pixel.
constexpr double kReferenceDpi = 96.0;
// Longest resource database read, in 32-bit units (256 KiB; desktops keep a few KiB there).
constexpr uint32_t kResourceLengthUnits = 1u << 16;

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

double backingScaleFromResources(std::string_view resources) {
    double scale = 1.0;
    while (!resources.empty()) {
        const auto end = resources.find('\n');
        const std::string_view line = resources.substr(0, end);
        resources = end == std::string_view::npos ? std::string_view{} : resources.substr(end + 1);
        const auto colon = line.find(':');
        if (colon == std::string_view::npos || trimmed(line.substr(0, colon)) != "Xft.dpi") continue;
        // The last entry wins, as in a resource database loaded line by line.
        const auto dpi = text::parseFiniteNumber(trimmed(line.substr(colon + 1)));
        scale = dpi && *dpi > 0 ? *dpi / kReferenceDpi : 1.0;
    }
    return scale;
}

double readBackingScale(xcb_connection_t* connection, xcb_window_t root) {
    const auto reply = waitForReply(
        connection,
        xcb_get_property(connection, 0, root, XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 0, kResourceLengthUnits),
        xcb_get_property_reply);
    if (!reply || reply->format != 8) return 1.0;
    const auto* bytes = static_cast<const char*>(xcb_get_property_value(reply.get()));
    return backingScaleFromResources({bytes, size_t(xcb_get_property_value_length(reply.get()))});
}

}  // namespace tavix::x11
