#include "app/shell/MainWindowKeeper.h"

#include "app/shell/MainWindowPlacement.h"
#include "base/log/Log.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

namespace tavix::app {
namespace {

// The screen that holds the most of `frame` (logical), else the primary one.
QScreen* screenHolding(const QRect& frame) {
    QScreen* best = nullptr;
    qint64 bestShare = 0;
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect shared = screen->geometry().intersected(frame);
        const qint64 share = qint64(shared.width()) * shared.height();
        if (share > bestShare) {
            bestShare = share;
            best = screen;
        }
    }
    return best ? best : QGuiApplication::primaryScreen();
}

}  // namespace

MainWindowKeeper::MainWindowKeeper(QWindow& window, QSize minimum, QMargins frame)
    : QObject(&window),
      window_(window),
      minimum_(minimum),
      knownFrame_(frame),
      pointsSize_(window.size()),
      screen_(window.screen()),
      ratio_(window.devicePixelRatio()) {
    soon_.setSingleShot(true);
    soon_.setInterval(0);
    connect(&soon_, &QTimer::timeout, this, &MainWindowKeeper::keep);
    retry_.setSingleShot(true);
    retry_.setInterval(kRetryAfter);
    connect(&retry_, &QTimer::timeout, this, &MainWindowKeeper::keep);
    connect(&window_, &QWindow::visibleChanged, this, [this](bool visible) {
        if (visible) soon_.start();
    });
    connect(&window_, &QWindow::screenChanged, this, &MainWindowKeeper::screenChanged);
    connect(&window_, &QWindow::widthChanged, this, &MainWindowKeeper::sizeChanged);
    connect(&window_, &QWindow::heightChanged, this, &MainWindowKeeper::sizeChanged);
    auto* application = static_cast<QGuiApplication*>(QCoreApplication::instance());
    connect(application, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
        watchScreen(screen);
        soon_.start();
    });
    connect(application, &QGuiApplication::screenRemoved, &soon_, qOverload<>(&QTimer::start));
    connect(application, &QGuiApplication::primaryScreenChanged, &soon_, qOverload<>(&QTimer::start));
    for (QScreen* screen : QGuiApplication::screens()) watchScreen(screen);
}

void MainWindowKeeper::watchScreen(QScreen* screen) {
    connect(screen, &QScreen::geometryChanged, &soon_, qOverload<>(&QTimer::start));
    connect(screen, &QScreen::availableGeometryChanged, &soon_, qOverload<>(&QTimer::start));
    connect(screen, &QScreen::logicalDotsPerInchChanged, &soon_, qOverload<>(&QTimer::start));
}

void MainWindowKeeper::screenChanged(QScreen* screen) {
    if (screen == screen_) return;
    screen_ = screen;
    if (!screen || screen->devicePixelRatio() == ratio_) return;  // a drag across monitors of one scale stays
    // Qt follows with the size its pixels make at the new scale; the size in points is the one from before.
    movedScreen_ = true;
    soon_.start();
}

void MainWindowKeeper::sizeChanged() {
    if (!movedScreen_) pointsSize_ = window_.size();
}

void MainWindowKeeper::keep() {
    if (!window_.isVisible()) return;
    QScreen* screen = screenHolding(window_.geometry());
    if (!screen) return;
    // A size asked for and not taken (the window manager still busy with the move that brought the window here)
    // is asked for again.
    const QSize wanted = movedScreen_ ? pointsSize_ : asked_ && retries_ > 0 ? *asked_ : window_.size();
    const QRect area = screen->availableGeometry();
    // Qt knows the frame only once the window manager has framed the shown window.
    const QMargins frame = window_.frameMargins().isNull() ? knownFrame_ : window_.frameMargins();
    const QRect outer = window_.geometry().marginsAdded(frame);
    const MainWindowFit fit = keepOnWorkArea(area, outer, wanted, minimum_, frame);
    // The window manager got the size limits in the pixels of the monitor the window came from.
    if (fit.minimum != window_.minimumSize() || window_.devicePixelRatio() != ratio_) {
        window_.setMinimumSize(QSize());
        window_.setMinimumSize(fit.minimum);
    }
    const bool moved = (fit.framePosition - outer.topLeft()).manhattanLength() > kSlackPoints;
    if (fit.size != window_.size() || moved) {
        TAVIX_LOG("app", info, "the main window is kept on its monitor %s (%dx%d at %d,%d): %dx%d at %d,%d",
                  qPrintable(screen->name()), area.width(), area.height(), area.x(), area.y(), fit.size.width(),
                  fit.size.height(), fit.framePosition.x(), fit.framePosition.y());
        window_.resize(fit.size);
        window_.setFramePosition(fit.framePosition);
        if (fit.size != asked_) retries_ = kRetries;
        asked_ = fit.size;
        if (retries_-- > 0) retry_.start();
    } else {
        asked_.reset();
    }
    movedScreen_ = false;
    pointsSize_ = fit.size;
    ratio_ = window_.devicePixelRatio();
}

}  // namespace tavix::app
