// "--test-window-frames" on the running X display.
#include "cli/Commands.h"
#include "cli/ReportOutput.h"
#include "cli/WindowFramesDiagnostic.h"
#include "model/geometry/WindowSystem.h"
#include "platform/x11/X11WindowSystem.h"
#include "platform/x11/XConnection.h"

namespace tavix::cli {
namespace {

// The desktop without a display: no screens, so the diagnostic says it cannot get any.
struct NoDesktop final : WindowSystem {
    DesktopLayout layout() const override { return {}; }
    std::optional<Rect> windowPixels(uint32_t) const override { return std::nullopt; }
    std::optional<std::vector<DesktopWindow>> windows() const override { return std::nullopt; }
};

}  // namespace

int testWindowFrames() {
    auto connection = x11::XConnection::open();
    if (!connection) return runWindowFramesDiagnostic(NoDesktop{});
    const x11::X11WindowSystem desktop(**connection);
    return runWindowFramesDiagnostic(desktop);
}

}  // namespace tavix::cli
