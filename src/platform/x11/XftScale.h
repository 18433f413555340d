// The desktop's backing scale: the Xft.dpi resource divided by 96, the resolution at which one point
// is one pixel. One value for every monitor.
// Thread: any.
#pragma once

#include <xcb/xcb.h>

#include <string_view>

namespace tavix::x11 {

// The scale given by a resource database text (the RESOURCE_MANAGER property); 1.0 when it sets no
// usable Xft.dpi.
double backingScaleFromResources(std::string_view resources);

// The scale of the display now, from the root window's RESOURCE_MANAGER.
double readBackingScale(xcb_connection_t* connection, xcb_window_t root);

}  // namespace tavix::x11
