// What the recording page itself remembers while it exists: made anew, with every flag false, each time the
// page is built. The sections read and set these through the page.
import QtQml

QtObject {
    // The scope section's window list is open.
    property bool showingWindowList: false
    // The more-settings disclosure is open.
    property bool showAdvanced: false
}
