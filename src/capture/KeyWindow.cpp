#include "capture/KeyWindow.h"

#include "capture/ScreenPixelMapping.h"
#include "model/geometry/MainScreen.h"
#include "model/geometry/ScreenSpaces.h"

#include <QGuiApplication>
#include <QPointer>
#include <QWindow>

namespace tavix {
namespace {

QPointer<QWindow>& registeredMainWindow() {
    static QPointer<QWindow> window;
    return window;
}

}  // namespace

void setMainWindow(QWindow* window) { registeredMainWindow() = window; }

std::optional<Rect> keyWindowPixels() {
    const QWindow* key = QGuiApplication::focusWindow();
    if (!key) key = registeredMainWindow();
    if (!key) return std::nullopt;
    return rootPixelsOf(key->geometry(), *key);
}

std::optional<Screen> currentMainScreen(const WindowSystem& system) {
    return mainScreen(screens(system), keyWindowPixels());
}

}  // namespace tavix
