/*
 * Builds one Qt Quick view on the shared panel engine as a frameless, always-on-top window that
 * takes no focus. It loads the named view with the caller's model, pins the window's size to the
 * frame and cuts its outline with a window mask. The constructor places and creates the window
 * before the X11 call marks it as a floating panel; show maps it, repeats that call with the shown
 * flag and raises it.
 */
#include "capture/FloatingPanel.h"

#include "base/log/Log.h"
#include "capture/PanelEngine.h"
#include "capture/ScreenPixelMapping.h"
#include "platform/x11/OwnPanels.h"

#include <QQmlContext>
#include <QRegion>
#include <QScreen>
#include <cmath>

namespace tavix {
namespace {

constexpr int kNoLimit = (1 << 24) - 1;  // Qt's largest window size

// The outline as a window shape, in the window's logical pixels.
QRegion shapeOf(const QRect& area, FloatingPanel::Outline outline, double radius) {
    if (outline == FloatingPanel::Outline::circle) return QRegion(area, QRegion::Ellipse);
    // The radius is rounded to whole pixels: a radius of 7.6 gives r = 8 and corner circles of
    // diameter 16.
    const int r = int(std::round(radius));
    const int d = 2 * r;
    // Two crossing rectangles cover everything but the four corners: one inset r from left and
    // right, one inset r from top and bottom. The four circles of diameter d round the corners.
    // QRect's right() and bottom() are the last pixel inside, hence the +1.
    QRegion region(area.adjusted(r, 0, -r, 0));
    region += QRegion(area.adjusted(0, r, 0, -r));
    region += QRegion(QRect(area.left(), area.top(), d, d), QRegion::Ellipse);
    region += QRegion(QRect(area.right() - d + 1, area.top(), d, d), QRegion::Ellipse);
    region += QRegion(QRect(area.left(), area.bottom() - d + 1, d, d), QRegion::Ellipse);
    region += QRegion(QRect(area.right() - d + 1, area.bottom() - d + 1, d, d), QRegion::Ellipse);
    return region;
}

}  // namespace

FloatingPanel::FloatingPanel(const char* view, QObject* model, const Rect& frame, Outline outline, double cornerRadius)
    : view_(std::make_unique<QQuickView>(&panelEngine(), nullptr)), outline_(outline), cornerRadius_(cornerRadius) {
    if (QScreen* screen = qtScreenFor(frame)) view_->setScreen(screen);
    view_->setFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus |
                    Qt::NoDropShadowWindowHint);
    view_->setColor(Qt::black);
    view_->setResizeMode(QQuickView::SizeRootObjectToView);
    // Set before setSource, so the root object gets its model property as it is made.
    view_->setInitialProperties({{"model", QVariant::fromValue(model)}});
    view_->setSource(panelViewUrl(view));
    // Load errors are only logged; the window is still placed and created.
    if (view_->status() != QQuickView::Ready) {
        for (const QQmlError& error : view_->errors())
            TAVIX_LOG("capture", error, "panel view %s: %s", view, qPrintable(error.toString()));
    }
    place(frame);
    // Creates the native window, so windowID gives a real id for the X11 call that follows.
    view_->create();
    x11::makeFloatingPanel(windowID(), false);
}

void FloatingPanel::place(const Rect& frame) {
    const QRect logical = logicalGeometry(frame);
    // Limits first, so that neither the old nor the new ones hold the window back.
    view_->setMinimumSize(QSize(0, 0));
    view_->setMaximumSize(QSize(kNoLimit, kNoLimit));
    view_->setGeometry(logical);
    // Equal minimum and maximum sizes pin the window to the frame's size, so it cannot be resized.
    view_->setMinimumSize(logical.size());
    view_->setMaximumSize(logical.size());
    // The mask is in the window's own coordinates, so it starts at (0, 0) wherever the window
    // stands.
    view_->setMask(shapeOf(QRect(QPoint(0, 0), logical.size()), outline_, cornerRadius_));
}

FloatingPanel::~FloatingPanel() {
    // The panel's own button may be what removes it: the window goes now, its object once that click is
    // handled.
    view_->hide();
    // release hands ownership to Qt's deferred deletion; view_ is left null.
    view_.release()->deleteLater();
}

void FloatingPanel::show() {
    view_->show();
    x11::makeFloatingPanel(windowID(), true);
    raise();
}

void FloatingPanel::raise() { x11::raiseWindow(windowID()); }

uint32_t FloatingPanel::windowID() const { return uint32_t(view_->winId()); }

}  // namespace tavix
