/*
 * Builds the shared fixture for the panel tests, then offers two helpers: a per-channel colour
 * comparison and a reader of an X window's atom-list property. The constructor creates the
 * settings store first because ShortcutSettings keeps a reference to it, and creates the session
 * last because its environment points at the library.
 */
#include "PanelRig.h"

#include "platform/x11/WindowProperties.h"
#include "platform/x11/XConnection.h"
#include "platform/x11/XReply.h"

#include <cstdlib>

namespace tavix::testing {

PanelRig::PanelRig() {
    store =
        std::make_unique<settings::SettingsStore>(QString::fromStdString((folder.path() / "settings.ini").string()));
    // The library gets its own settings file, separate from settings.ini.
    library = std::make_unique<RecordingLibrary>(
        std::make_unique<settings::SettingsStore>(QString::fromStdString((folder.path() / "library.ini").string())));
    library->setRoot(folder.path() / "Library");
    shortcuts = std::make_unique<ShortcutSettings>(*store);
    shortcuts->setManualMarksEnabled(true);
    camera::SyntheticCameraSettings camera;
    camera.width = 640;
    camera.height = 360;
    RecordingSession::Environment environment;
    environment.library = library.get();
    // The catalog lists only kCamera, sized 640 by 360.
    environment.cameras = std::make_shared<camera::SyntheticCameraCatalog>(
        std::vector<camera::SyntheticCameraCatalog::Camera>{{kCamera, camera, false}});
    session = std::make_unique<RecordingSession>(std::move(environment));
}

// The destructor body runs before the members are destroyed, so the camera is stopped while the
// session still exists.
PanelRig::~PanelRig() { session->camera().stop(); }

// Alpha is ignored. For example, (30,20,25) against (25,25,25) with tolerance 8 differs by 5, 5
// and 0, so it passes.
bool nearColour(QColor colour, QColor expected, int tolerance) {
    return std::abs(colour.red() - expected.red()) <= tolerance &&
           std::abs(colour.green() - expected.green()) <= tolerance &&
           std::abs(colour.blue() - expected.blue()) <= tolerance;
}

std::vector<std::string> atomNames(uint32_t window, const std::string& property) {
    auto connection = x11::XConnection::open(std::getenv("DISPLAY"));
    // Returns an empty list when the display cannot be opened.
    if (!connection) return {};
    xcb_connection_t* c = (*connection)->get();
    const auto reply =
        x11::waitForReply(c, x11::requestProperty(c, window, (*connection)->atom(property)), xcb_get_property_reply);
    std::vector<std::string> names;
    // Each atom costs one round trip to fetch its name, and atoms whose name reply fails are
    // skipped.
    for (const uint32_t atom : x11::valuesProperty(reply.get())) {
        const auto name = x11::waitForReply(c, xcb_get_atom_name(c, atom), xcb_get_atom_name_reply);
        if (name)
            names.emplace_back(xcb_get_atom_name_name(name.get()), size_t(xcb_get_atom_name_name_length(name.get())));
    }
    return names;
}

}  // namespace tavix::testing
