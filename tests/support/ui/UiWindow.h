// A view under test, shown in a real window on the test program's X display (see UiTestMain.cpp): loads a
// QML file or text with the application's engine set-up, finds items by objectName, drives them with real
// input at their global centres (RealInput), waits for conditions and frames, samples pixels and writes
// screenshots to $TAVIX_SCREENSHOT_DIR/<area>/ (default build/screenshots/).
// Thread: main thread. Owns the engine, the window and the view; the pointer is parked outside the window
// when the view is shown, so nothing is hovered until a test moves it.
#pragma once

#include "support/ui/RealInput.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSize>
#include <QUrl>
#include <QVariantMap>
#include <functional>
#include <memory>

namespace tavix::testing {

// $TAVIX_SCREENSHOT_DIR/<area>/<name>.png (<name>-openbox.png, <name>-composited.png on those test desktops),
// its folder made; `area` is one of app, editor, recorder, library, capture. For pictures a test takes by other means
// than UiWindow::screenshot.
QString screenshotPath(const QString& area, const QString& name);

class UiWindow {
public:
    // What a view needs of its engine beyond prepareInterfaceEngine (a page's own types and image
    // providers), done before the view loads.
    using EnginePreparation = std::function<void(QQmlEngine&)>;

    // Loads the QML file (a local file or a qrc: URL of the Tavix module) and shows its root item in a window
    // of `size` logical pixels, the item filling it. Required properties come from `initialProperties`.
    // Fails the test (and returns nothing) when the QML does not load.
    static std::unique_ptr<UiWindow> load(const QUrl& url, QSize size, const QVariantMap& initialProperties = {},
                                          const EnginePreparation& prepare = {});
    // The same for QML text, e.g. a small scene around one component: "import Tavix\n CardHover { ... }".
    static std::unique_ptr<UiWindow> loadText(const QByteArray& qml, QSize size,
                                              const QVariantMap& initialProperties = {},
                                              const EnginePreparation& prepare = {});
    ~UiWindow();
    UiWindow(const UiWindow&) = delete;
    UiWindow& operator=(const UiWindow&) = delete;

    QQuickWindow& window() { return *window_; }
    QQmlEngine& engine() { return *engine_; }
    QQuickItem* root() { return root_; }

    // The item named `objectName` below the root (visual or QObject children), or null after a test failure.
    QQuickItem* item(const QString& objectName);
    // Any object named so below `under` (animations, handlers, ...), or null after a test failure.
    QObject* object(QObject* under, const QString& objectName);

    // Real input, at points in an item's own coordinates (its centre by default).
    void hover(QQuickItem* item);
    void hover(QQuickItem* item, QPointF local);
    void leave();  // the pointer goes to the screen's far corner, outside the window
    void click(QQuickItem* item, Qt::MouseButton button = Qt::LeftButton);
    void click(QQuickItem* item, QPointF local, Qt::MouseButton button = Qt::LeftButton);
    void doubleClick(QQuickItem* item);
    void doubleClick(QQuickItem* item, QPointF local);
    void press(QQuickItem* item, Qt::MouseButton button = Qt::LeftButton);
    void press(QQuickItem* item, QPointF local, Qt::MouseButton button = Qt::LeftButton);
    void release(Qt::MouseButton button = Qt::LeftButton);
    // Presses at the item's centre (or `local`), moves by `offset` logical pixels in `steps` moves, releases.
    void drag(QQuickItem* item, QPointF offset, int steps = 10);
    void drag(QQuickItem* item, QPointF local, QPointF offset, int steps = 10);
    // Turns the wheel at a point of the item by `notches`: positive turns it down (towards the user).
    void wheel(QQuickItem* item, QPointF local, int notches);
    // Key combinations as xdotool names them ("ctrl+z", "alt+2", "space"), pressed in turn on the window.
    void keys(const QStringList& combinations);
    void type(const QString& text);
    // A key held down ("shift") until releaseKey: clicks and drags in between carry it as a modifier.
    void holdKey(const QString& key);
    void releaseKey(const QString& key);

    // Lets Qt run (events, animations, frames) until `condition` holds; false after `timeoutMs`.
    bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 10000);
    // Lets Qt run for `ms` milliseconds: for animations that must have ended or must not have started.
    void waitMs(int ms);
    // Waits until the window has shown `count` new frames.
    void waitFrames(int count = 2);

    // What the window shows now, in device pixels.
    QImage grab();
    // The colour the window shows at a point in an item's coordinates, from a fresh frame.
    QColor pixel(QQuickItem* item, QPointF local);
    // The window's pixels under `item`'s rectangle (the whole window when null), from a fresh frame.
    QImage grab(QQuickItem* item);
    // Writes grab(item) to $TAVIX_SCREENSHOT_DIR/<area>/<name>.png; `area` is one of app, editor, recorder,
    // library, capture. Returns the file's path.
    QString screenshot(const QString& area, const QString& name, QQuickItem* item = nullptr);

private:
    UiWindow();
    bool show(QQmlComponent& component, QSize size, const QVariantMap& initialProperties);
    QPoint globalPixel(QQuickItem* item, QPointF local) const;
    void settle();

    std::unique_ptr<QQmlEngine> engine_;
    std::unique_ptr<QQuickWindow> window_;
    QQuickItem* root_ = nullptr;
    RealInput input_;
    int framesSwapped_ = 0;
};

}  // namespace tavix::testing
