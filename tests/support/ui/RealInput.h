// Real input for interface tests: the pointer through XTest and the keyboard through xdotool (which goes
// through the display's real keyboard layout), on the test program's X display, so that a view gets its
// events from the X server like any user's, not QTest's synthetic ones. Each action returns once Qt has
// handled everything it caused: the X server has processed it, and a marker sent after it to the window has
// come back through Qt's event queue.
// Thread: main thread (the QGuiApplication's). Owns its own X connection.
#pragma once

#include "platform/x11/XConnection.h"

#include <QPoint>
#include <QString>
#include <QStringList>
#include <memory>

class QQuickItem;
class QWindow;

namespace tavix::testing {

class RealInput {
public:
    // Connects to $DISPLAY; fails the test when that is impossible.
    RealInput();
    ~RealInput();
    RealInput(const RealInput&) = delete;
    RealInput& operator=(const RealInput&) = delete;

    // Positions in X pixels of the root window.
    void movePointer(QPoint global);
    void pressButton(int button);  // X button numbers: 1 left, 2 middle, 3 right
    void releaseButton(int button);
    // xdotool's key names, one combination per argument: "ctrl+z", "alt+2", "space", "BackSpace".
    void keys(const QStringList& combinations);
    void type(const QString& text);
    // One key held down until keyUp (xdotool's name: "shift"), e.g. for a click with a modifier.
    void keyDown(const QString& key);
    void keyUp(const QString& key);

    QPoint screenSize() const;

    // Waits until Qt has handled every event the actions so far have caused in `window`.
    void settle(QWindow& window);
    // A left click at the middle of `item`, settled in the window that shows it.
    void click(QQuickItem* item, QWindow& in);

private:
    void serverRoundTrip();
    void runXdotool(const QStringList& arguments);

    std::unique_ptr<x11::XConnection> connection_;
    class SyncFilter;
    std::unique_ptr<SyncFilter> filter_;
    uint32_t lastMarker_ = 0;
};

}  // namespace tavix::testing
