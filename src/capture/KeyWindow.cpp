/*
 * Finds the application's key window and its area in root pixels. While the registered main window
 * is shown, its last area is kept, so that area still counts once the window is hidden.
 */
#include "capture/KeyWindow.h"

#include "capture/ScreenPixelMapping.h"
#include "model/geometry/MainScreen.h"
#include "model/geometry/ScreenSpaces.h"

#include <QGuiApplication>
#include <QPointer>
#include <QWindow>

namespace tavix {
namespace {

struct MainWindow {
    // QPointer becomes null when the window is destroyed, which forgets the registration.
    QPointer<QWindow> window;
    std::optional<Rect> lastShownPixels;  // where it stood when last seen shown
};

MainWindow& registeredMainWindow() {
    // A function-local static: one registration for the whole process, made on first use.
    static MainWindow main;
    return main;
}

}  // namespace

void setMainWindow(QWindow* window) { registeredMainWindow() = {window, std::nullopt}; }

std::optional<Rect> keyWindowPixels(const WindowSystem& system) {
    MainWindow& main = registeredMainWindow();
    const QWindow* key = QGuiApplication::focusWindow();
    if (!key) key = main.window;
    if (!key) return std::nullopt;
    if (!key->isVisible())
        return key == main.window && main.lastShownPixels ? main.lastShownPixels : rootPixelsOf(key->geometry(), *key);
    std::optional<Rect> pixels = system.windowPixels(uint32_t(key->winId()));
    if (!pixels) pixels = rootPixelsOf(key->geometry(), *key);
    // Saved only while the window is visible, so the hidden branch reads where it last stood.
    if (key == main.window) main.lastShownPixels = pixels;
    return pixels;
}

std::optional<Screen> currentMainScreen(const WindowSystem& system) {
    return mainScreen(screens(system), keyWindowPixels(system));
}

}  // namespace tavix
