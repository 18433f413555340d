// Reading the properties that other programs set on their windows: names, class, process ID, type.
// Everything read here is untrusted: texts come back as valid UTF-8 whatever the bytes were.
// Thread: any.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavix::x11 {

// Asks for a whole property of any type (up to a generous length); pair with the readers below.
xcb_get_property_cookie_t requestProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property);

// An 8-bit text property as UTF-8: STRING is Latin-1 (ICCCM), every other type is taken as UTF-8
// with invalid sequences replaced. Nothing when the property is missing or not 8-bit.
std::optional<std::string> textProperty(const xcb_get_property_reply_t* reply);

// The class half of WM_CLASS ("instance\0class\0"); nothing when missing or empty.
std::optional<std::string> classProperty(const xcb_get_property_reply_t* reply);

// The 32-bit values of a property (CARDINAL, WINDOW, ATOM lists); empty when missing or not 32-bit.
std::vector<uint32_t> valuesProperty(const xcb_get_property_reply_t* reply);

// Latin-1 bytes as UTF-8.
std::string latin1ToUtf8(std::string_view bytes);

}  // namespace tavix::x11
