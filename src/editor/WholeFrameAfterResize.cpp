#include "editor/WholeFrameAfterResize.h"

#include <QCoreApplication>
#include <QEvent>
#include <QQuickWindow>

namespace tavix {
namespace {

// Set on a window between a size change and the redraw that follows its next frame.
constexpr char kRedrawPending[] = "tavixRedrawAfterResize";

class ResizeRedraw final : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        // A move to a monitor of another ratio changes the window's size in pixels, not always in points.
        if (event->type() == QEvent::Resize || event->type() == QEvent::ScreenChangeInternal)
            if (auto* window = qobject_cast<QQuickWindow*>(watched)) redrawAfterNextFrame(*window);
        return false;
    }

private:
    static void redrawAfterNextFrame(QQuickWindow& window) {
        if (window.property(kRedrawPending).toBool()) return;
        window.setProperty(kRedrawPending, true);
        QObject::connect(
            &window, &QQuickWindow::frameSwapped, &window,
            [&window] {
                window.setProperty(kRedrawPending, false);
                window.update();
            },
            Qt::SingleShotConnection);
    }
};

}  // namespace

void drawWindowsWholeAfterResize(QCoreApplication& application) {
    application.installEventFilter(new ResizeRedraw(&application));
}

}  // namespace tavix
