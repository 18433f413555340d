// Keeps the main window wholly on a monitor that exists, at no less than its minimum size in points: each time
// it is shown (also when a recording gives it back), and, while it is shown, whenever monitors come, go or change
// their area or scale, and whenever the window moves to a monitor of another scale. The monitor is the one that holds
// the most of the window, else the primary one; the window moves no further than it takes (MainWindowPlacement.h).
//
// A window moved to a monitor of another scale keeps its size in points: Qt keeps its size in pixels instead
// (so 1060x720 pixels are 530x360 points on a monitor of scale 2, below the window's minimum, and 2120x1440
// pixels may reach past a monitor of scale 1), and keeps the window manager's size limits in the pixels of the
// monitor it came from.
//
// Thread: main thread. A child of the window, which it watches.
#pragma once

#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QTimer>
#include <chrono>
#include <optional>

class QScreen;
class QWindow;

namespace tavix::app {

class MainWindowKeeper : public QObject {
    Q_OBJECT

public:
    // A size the window did not take is asked for again this long after, at most kRetries times.
    static constexpr std::chrono::milliseconds kRetryAfter{250};
    static constexpr int kRetries = 3;
    // A window this close to where it belongs is not moved: its frame in points is rounded at a scale above 1.
    static constexpr int kSlackPoints = 2;

    // `minimum`: the window's smallest size in points where the monitor has room for it; `frame`: the window
    // manager's frame around it as far as known before Qt tells it (none without a window manager).
    MainWindowKeeper(QWindow& window, QSize minimum, QMargins frame);

private:
    void watchScreen(QScreen* screen);
    void screenChanged(QScreen* screen);
    void sizeChanged();
    // Puts the window on its monitor now (a hidden window is left alone).
    void keep();

    QWindow& window_;
    QSize minimum_;
    QMargins knownFrame_;
    QSize pointsSize_;          // the window's size in points on the monitor it stands on
    QPointer<QScreen> screen_;  // that monitor
    double ratio_;              // and its scale, as the window's size limits were given in
    bool movedScreen_ = false;  // between a move to another monitor and keep(): Qt's sizes are not the user's
    QTimer soon_;               // coalesces the changes of one monitor change into one keep()
    QTimer retry_;
    std::optional<QSize> asked_;  // the size keep() asked for last, until the window has it
    int retries_ = 0;
};

}  // namespace tavix::app
