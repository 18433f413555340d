/*
 * Answers the window-system questions for one X display by handing its shared connection, root
 * window and interned atoms to the free functions that read the window list and the RandR
 * monitors; only the window watch opens a connection of its own.
 */
#include "platform/x11/X11WindowSystem.h"

#include "base/log/Log.h"
#include "platform/x11/RandrMonitors.h"
#include "platform/x11/X11WindowWatch.h"

namespace tavix::x11 {

X11WindowSystem::X11WindowSystem(XConnection& connection)
    : connection_(connection.get()),
      root_(connection.root()),
      atoms_(WindowListAtoms::intern(connection)),
      hasMonitors_(supportsRandrMonitors(connection_)),
      displayName_(connection.displayName()) {
    if (!hasMonitors_) TAVIX_LOG("capture", error, "the X display has no RandR 1.5: no screens can be listed");
}

DesktopLayout X11WindowSystem::layout() const {
    // RandR 1.5 support is probed once, in the constructor; without it every call gives an empty
    // layout and sends nothing to the server.
    if (!hasMonitors_) return {};
    return readDesktopLayout(connection_, root_);
}

std::optional<Rect> X11WindowSystem::windowPixels(uint32_t windowID) const {
    return readWindowPixels(connection_, root_, windowID);
}

std::optional<std::vector<DesktopWindow>> X11WindowSystem::windows() const {
    return readWindows(connection_, root_, atoms_);
}

std::unique_ptr<WindowWatch> X11WindowSystem::watchWindows(WindowChanges changes) const {
    auto watch = X11WindowWatch::start(displayName_, std::move(changes));
    if (!watch) {
        TAVIX_LOG("capture", error, "cannot watch the windows: %s", watch.error().c_str());
        return nullptr;
    }
    return std::move(*watch);
}

}  // namespace tavix::x11
