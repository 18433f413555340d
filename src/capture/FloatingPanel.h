// One floating panel window of the recording panel kind: a Qt Quick view without a frame, above the other
// windows, on every desktop, out of the taskbar, never focused, movable by its background (the view calls
// startSystemMove, or moves the window itself without a window manager). The window is opaque and a window
// shape cuts its outline, with or without a compositing manager: Qt Quick draws all of the application's
// windows with one OpenGL context, made for the first window drawn (the opaque main window), and that
// context cannot draw into a translucent window's 32-bit visual, which would stay empty on screen.
//
// The view gets the required property `model` (the caller's object).
// Thread: main thread. Owns its window (deleted once control is back in the event loop); the model must
// outlive it there too.
#pragma once

#include "model/Geometry.h"

#include <QObject>
#include <QQuickView>
#include <cstdint>
#include <memory>

namespace tavix {

class FloatingPanel {
public:
    enum class Outline { roundedRect, circle };

    // `frame`: where the panel itself stands, root-window pixels; `cornerRadius` in points (roundedRect).
    FloatingPanel(const char* view, QObject* model, const Rect& frame, Outline outline, double cornerRadius);
    ~FloatingPanel();
    FloatingPanel(const FloatingPanel&) = delete;
    FloatingPanel& operator=(const FloatingPanel&) = delete;

    // Maps it on top without taking the focus.
    void show();
    // Moves it to `frame` (root-window pixels), sized by the ratio Qt draws it with there.
    void place(const Rect& frame);
    void raise();
    QQuickView& window() { return *view_; }
    const QQuickView& window() const { return *view_; }
    uint32_t windowID() const;

private:
    std::unique_ptr<QQuickView> view_;
    Outline outline_;
    double cornerRadius_;
};

}  // namespace tavix
