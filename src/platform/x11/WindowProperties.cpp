/*
 * Reads window properties and returns their bytes as UTF-8 text, a WM_CLASS class name or 32-bit
 * values. requestProperty sends the request; the readers each take a reply and check its type and
 * format before using its bytes.
 */
#include "platform/x11/WindowProperties.h"

#include "base/text/Utf8.h"

namespace tavix::x11 {
namespace {

// Longest property read, in 32-bit units: 64 KiB of title text, or 16384 windows of a client list.
constexpr uint32_t kPropertyLengthUnits = 1u << 14;

// Requires 8-bit items; for them the value length in bytes is the text's length.
std::optional<std::string_view> bytesOf(const xcb_get_property_reply_t* reply) {
    if (!reply || reply->type == XCB_ATOM_NONE || reply->format != 8) return std::nullopt;
    const auto* bytes = static_cast<const char*>(xcb_get_property_value(reply));
    return std::string_view(bytes, size_t(xcb_get_property_value_length(reply)));
}

std::string decoded(const xcb_get_property_reply_t* reply, std::string_view bytes) {
    // STRING is widened byte by byte; any other type has invalid sequences replaced.
    return reply->type == XCB_ATOM_STRING ? latin1ToUtf8(bytes) : text::sanitizeUtf8(bytes);
}

}  // namespace

xcb_get_property_cookie_t requestProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property) {
    // Delete is 0, so reading never removes the property; 1 << 14 units of 4 bytes cap it at 65536
    // bytes.
    return xcb_get_property(connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, kPropertyLengthUnits);
}

std::optional<std::string> textProperty(const xcb_get_property_reply_t* reply) {
    const auto bytes = bytesOf(reply);
    if (!bytes) return std::nullopt;
    return decoded(reply, *bytes);
}

std::optional<std::string> classProperty(const xcb_get_property_reply_t* reply) {
    const auto bytes = bytesOf(reply);
    if (!bytes) return std::nullopt;
    // Example: "xterm\0XTerm\0" splits at the first NUL into instance and class, and the class is
    // cut at its own NUL, giving "XTerm"; bytes with no NUL at all give nothing.
    const auto instanceEnd = bytes->find('\0');
    if (instanceEnd == std::string_view::npos) return std::nullopt;
    std::string_view className = bytes->substr(instanceEnd + 1);
    className = className.substr(0, className.find('\0'));
    if (className.empty()) return std::nullopt;
    return decoded(reply, className);
}

std::vector<uint32_t> valuesProperty(const xcb_get_property_reply_t* reply) {
    if (!reply || reply->type == XCB_ATOM_NONE || reply->format != 32) return {};
    const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply));
    // The value length is in bytes, so dividing by 4 counts the values.
    return std::vector<uint32_t>(values, values + xcb_get_property_value_length(reply) / 4);
}

std::string latin1ToUtf8(std::string_view bytes) {
    std::string result;
    result.reserve(bytes.size());
    for (const char c : bytes) {
        const auto code = static_cast<unsigned char>(c);
        if (code < 0x80) {
            result += c;
        } else {
            // Each byte of 0x80 and up becomes two UTF-8 bytes: 0xE9 gives 0xC0 | 3 = 0xC3, then
            // 0x80 | 0x29 = 0xA9.
            result += static_cast<char>(0xC0 | (code >> 6));
            result += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return result;
}

}  // namespace tavix::x11
