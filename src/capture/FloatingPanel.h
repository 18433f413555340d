// One floating panel window of the recording panel kind: a Qt Quick view without a frame, above the other
// windows, on every desktop, out of the taskbar, never focused, movable by its background (the view calls
// startSystemMove, or moves the window itself without a window manager). Under a compositing manager the
// window is translucent (rounded corners and a shadow drawn by the view, inside `shadowMargin`); without
// one it is opaque and a window shape cuts its corners.
//
// The view gets the required properties `model` (the caller's object), `translucent` and `shadowMargin`.
// Thread: main thread. Owns its window; the model must outlive it.
#pragma once

#include "model/Geometry.h"

#include <QObject>
#include <QQuickView>
#include <cstdint>
#include <memory>

namespace tavix {

class FloatingPanel {
public:
    static constexpr int kShadowMarginPoints = 14;  // room for the soft shadow around a translucent panel

    enum class Outline { roundedRect, circle };

    // `frame`: where the panel itself stands, root-window pixels; `cornerRadius` in points (roundedRect).
    FloatingPanel(const char* view, QObject* model, const Rect& frame, Outline outline, double cornerRadius);
    ~FloatingPanel();
    FloatingPanel(const FloatingPanel&) = delete;
    FloatingPanel& operator=(const FloatingPanel&) = delete;

    // Maps it on top without taking the focus.
    void show();
    void raise();
    QQuickView& window() { return *view_; }
    uint32_t windowID() const;

private:
    std::unique_ptr<QQuickView> view_;
};

}  // namespace tavix
