/*
 * Loads a QML view into a QQuickWindow of its own and drives it with real X input through
 * RealInput, most gestures ending in settle() so Qt has handled what they caused before the call
 * returns. QML warnings become test failures, and a counter fed by frameSwapped lets show,
 * waitFrames and grab wait for a drawn frame. Lookups by name fail the test unless they find their
 * object, and screenshots land in one folder per area under a chosen root.
 */
#include "support/ui/UiWindow.h"

#include "editor/InterfaceSetup.h"
#include "support/EventLoopWaits.h"
#include "support/TestDesktop.h"

#include <QDir>
#include <QQmlComponent>
#include <QQmlError>
#include <gtest/gtest.h>

#include <cstdlib>

namespace tavix::testing {
namespace {

// Where the window stands: away from the screen's far corner, where the pointer rests.
constexpr QPoint kWindowOrigin{0, 0};
// Deadlines only a broken view reaches; a loaded machine drawing with llvmpipe can be slow to show a window.
constexpr int kShowTimeoutMs = 30000;
constexpr int kFrameTimeoutMs = 20000;
constexpr int kDoubleClickGapMs = 50;  // well inside any double-click interval

// X reports a wheel notch as a click of these buttons.
constexpr int kWheelUpButton = 4;
constexpr int kWheelDownButton = 5;

QPointF centreOf(QQuickItem* item) { return QPointF(item->width() / 2, item->height() / 2); }

// Any button other than middle or right, e.g. Qt::BackButton, presses X button 1.
int xButton(Qt::MouseButton button) {
    switch (button) {
        case Qt::MiddleButton:
            return 2;
        case Qt::RightButton:
            return 3;
        default:
            return 1;
    }
}

QString screenshotRoot() {
    const char* chosen = std::getenv("TAVIX_SCREENSHOT_DIR");
    // An unset or empty variable falls back to TAVIX_DEFAULT_SCREENSHOT_DIR.
    return QString::fromUtf8(chosen && *chosen ? chosen : TAVIX_DEFAULT_SCREENSHOT_DIR);
}

bool isScreenshotArea(const QString& area) {
    return QStringList{"app", "editor", "recorder", "library", "capture"}.contains(area);
}

// Walks visual children depth first, which reaches items whose QObject parent lies outside the
// root.
void collectItems(QQuickItem* under, const QString& objectName, QList<QQuickItem*>& found) {
    for (QQuickItem* child : under->childItems()) {
        if (child->objectName() == objectName) found.append(child);
        collectItems(child, objectName, found);
    }
}

}  // namespace

UiWindow::UiWindow() : engine_(std::make_unique<QQmlEngine>()), window_(std::make_unique<QQuickWindow>()) {
    prepareInterfaceEngine(*engine_);
    QObject::connect(engine_.get(), &QQmlEngine::warnings, [](const QList<QQmlError>& warnings) {
        for (const QQmlError& warning : warnings) ADD_FAILURE() << "QML: " << warning.toString().toStdString();
    });
    // The window is the context, so the counter stops with the window.
    QObject::connect(window_.get(), &QQuickWindow::frameSwapped, window_.get(), [this] { ++framesSwapped_; });
}

UiWindow::~UiWindow() {
    delete root_;  // before the engine that made it
    // Resetting here makes the window go before the engine whatever order the members are declared
    // in.
    window_.reset();
}

// Returns null, with a recorded failure, when the view does not load, its root is not an Item or
// the window does not show; prepare runs on the engine before the component is made.
std::unique_ptr<UiWindow> UiWindow::load(const QUrl& url, QSize size, const QVariantMap& initialProperties,
                                         const EnginePreparation& prepare) {
    std::unique_ptr<UiWindow> ui(new UiWindow);
    if (prepare) prepare(*ui->engine_);
    QQmlComponent component(ui->engine_.get(), url, QQmlComponent::PreferSynchronous);
    if (!ui->show(component, size, initialProperties)) return nullptr;
    return ui;
}

std::unique_ptr<UiWindow> UiWindow::loadText(const QByteArray& qml, QSize size, const QVariantMap& initialProperties,
                                             const EnginePreparation& prepare) {
    std::unique_ptr<UiWindow> ui(new UiWindow);
    if (prepare) prepare(*ui->engine_);
    QQmlComponent component(ui->engine_.get());
    // Relative imports in the text resolve as if it were a file TestScene.qml in the working
    // directory.
    component.setData(qml, QUrl::fromLocalFile(QDir::currentPath() + "/TestScene.qml"));
    if (!ui->show(component, size, initialProperties)) return nullptr;
    return ui;
}

bool UiWindow::show(QQmlComponent& component, QSize size, const QVariantMap& initialProperties) {
    if (component.isLoading()) waitUntil([&] { return !component.isLoading(); });
    if (!component.isReady()) {
        ADD_FAILURE() << "the view does not load: " << component.errorString().toStdString();
        return false;
    }
    // On failure nothing else owns created, so it is deleted here.
    QObject* created = component.createWithInitialProperties(initialProperties);
    root_ = qobject_cast<QQuickItem*>(created);
    if (!root_) {
        ADD_FAILURE() << "the view's root is not an Item: " << component.errorString().toStdString();
        delete created;
        return false;
    }
    root_->setParentItem(window_->contentItem());
    root_->setSize(size);
    window_->resize(size);
    // The pointer goes to the far corner before the window shows; leave() skips settle because the
    // window is not yet visible.
    window_->setPosition(kWindowOrigin);
    leave();
    window_->show();
    window_->requestActivate();
    // A grab or key sent later meets an exposed, active window with at least one frame drawn.
    if (!waitUntil([&] { return window_->isExposed() && window_->isActive() && framesSwapped_ > 0; }, kShowTimeoutMs)) {
        ADD_FAILURE() << "the window did not show within " << kShowTimeoutMs << " ms";
        return false;
    }
    return true;
}

QQuickItem* UiWindow::item(const QString& objectName) {
    QList<QQuickItem*> found;
    if (root_->objectName() == objectName) found.append(root_);
    collectItems(root_, objectName, found);
    // Adds QObject descendants missing from the visual tree; the contains check keeps an item
    // found both ways from counting twice.
    for (QQuickItem* child : root_->findChildren<QQuickItem*>(objectName))
        if (!found.contains(child)) found.append(child);
    // Zero matches and duplicates both fail the test and return null.
    if (found.size() != 1) {
        ADD_FAILURE() << found.size() << " items are named \"" << objectName.toStdString() << "\"";
        return nullptr;
    }
    return found.front();
}

QObject* UiWindow::object(QObject* under, const QString& objectName) {
    // Takes the first descendant with that name without checking for duplicates.
    QObject* found = under ? under->findChild<QObject*>(objectName) : nullptr;
    if (!found) ADD_FAILURE() << "no object is named \"" << objectName.toStdString() << "\"";
    return found;
}

QPoint UiWindow::globalPixel(QQuickItem* item, QPointF local) const {
    const QPointF global = item->mapToGlobal(local);
    const qreal ratio = window_->devicePixelRatio();
    // Logical global coordinates scaled by the device pixel ratio and rounded give X root pixels,
    // e.g. 100.4 at ratio 2 becomes 201.
    return QPoint(qRound(global.x() * ratio), qRound(global.y() * ratio));
}

void UiWindow::settle() { input_.settle(*window_); }

void UiWindow::hover(QQuickItem* item) { hover(item, centreOf(item)); }

void UiWindow::hover(QQuickItem* item, QPointF local) {
    input_.movePointer(globalPixel(item, local));
    settle();
}

void UiWindow::leave() {
    // The root's bottom-right pixel, e.g. 1919,1079 on a 1920x1080 screen.
    input_.movePointer(input_.screenSize() - QPoint(1, 1));
    if (window_->isVisible()) settle();
}

void UiWindow::click(QQuickItem* item, Qt::MouseButton button) { click(item, centreOf(item), button); }

void UiWindow::click(QQuickItem* item, QPointF local, Qt::MouseButton button) {
    press(item, local, button);
    release(button);
}

void UiWindow::doubleClick(QQuickItem* item) { doubleClick(item, centreOf(item)); }

void UiWindow::doubleClick(QQuickItem* item, QPointF local) {
    click(item, local);
    waitMs(kDoubleClickGapMs);
    click(item, local);
}

void UiWindow::press(QQuickItem* item, Qt::MouseButton button) { press(item, centreOf(item), button); }

void UiWindow::press(QQuickItem* item, QPointF local, Qt::MouseButton button) {
    hover(item, local);
    input_.pressButton(xButton(button));
    settle();
}

void UiWindow::release(Qt::MouseButton button) {
    input_.releaseButton(xButton(button));
    settle();
}

void UiWindow::drag(QQuickItem* item, QPointF offset, int steps) { drag(item, centreOf(item), offset, steps); }

void UiWindow::drag(QQuickItem* item, QPointF local, QPointF offset, int steps) {
    press(item, local);
    // Later points are mapped from the press point as it was, even if the item moves during the drag.
    const QPoint start = globalPixel(item, local);
    const qreal ratio = window_->devicePixelRatio();
    for (int step = 1; step <= steps; ++step) {
        // Step k moves k/steps of the offset, in device pixels, e.g. offset (30,0) over 3 steps at
        // ratio 1 goes +10, +20, +30, so the last lands on the whole offset.
        const QPointF moved = offset * (double(step) / steps) * ratio;
        input_.movePointer(start + moved.toPoint());
        settle();
    }
    release();
}

void UiWindow::wheel(QQuickItem* item, QPointF local, int notches) {
    hover(item, local);
    // Positive notches scroll down and negative up; zero sends nothing but still hovers and
    // settles.
    const int button = notches > 0 ? kWheelDownButton : kWheelUpButton;
    for (int notch = 0; notch < std::abs(notches); ++notch) {
        input_.pressButton(button);
        input_.releaseButton(button);
    }
    settle();
}

void UiWindow::keys(const QStringList& combinations) {
    input_.keys(combinations);
    settle();
}

void UiWindow::type(const QString& text) {
    input_.type(text);
    settle();
}

void UiWindow::holdKey(const QString& key) {
    input_.keyDown(key);
    settle();
}

void UiWindow::releaseKey(const QString& key) {
    input_.keyUp(key);
    settle();
}

bool UiWindow::waitUntil(const std::function<bool()>& condition, int timeoutMs) {
    return processEventsUntil(condition, timeoutMs);
}

void UiWindow::waitMs(int ms) { processEventsFor(ms); }

void UiWindow::waitFrames(int count) {
    // Counted from the frames already swapped.
    const int target = framesSwapped_ + count;
    const bool shown = waitUntil(
        [&] {
            // Requesting an update on each check makes an idle scene draw the new frames.
            window_->update();
            return framesSwapped_ >= target;
        },
        kFrameTimeoutMs);
    if (!shown) ADD_FAILURE() << "the window showed no new frame within " << kFrameTimeoutMs << " ms";
}

QImage UiWindow::grab() {
    // A fresh frame keeps the grab from showing the scene before the last change.
    waitFrames(1);
    return window_->grabWindow();
}

QImage UiWindow::grab(QQuickItem* item) {
    const QImage whole = grab();
    if (!item) return whole;
    const qreal ratio = window_->devicePixelRatio();
    const QRectF area = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    // The scene rectangle scaled to device pixels is widened to whole pixels by toAlignedRect.
    return whole.copy(QRectF(area.topLeft() * ratio, area.size() * ratio).toAlignedRect());
}

QColor UiWindow::pixel(QQuickItem* item, QPointF local) {
    const QPointF scene = item->mapToScene(local) * window_->devicePixelRatio();
    // Each call grabs a new frame, so reading many pixels waits for many frames.
    return grab().pixelColor(scene.toPoint());
}

QString screenshotPath(const QString& area, const QString& name) {
    // An unknown area fails the test but still yields a path, whose folder is created.
    if (!isScreenshotArea(area)) ADD_FAILURE() << "screenshots go to app, editor, recorder, library or capture";
    const QString folder = screenshotRoot() + "/" + area;
    QDir().mkpath(folder);
    // The same view on a managed or composited test desktop gets a name of its own.
    const QString desktop = windowManaged() ? "-" + QString::fromLatin1(testDesktopName()) : QString();
    return folder + "/" + name + desktop + ".png";
}

QString UiWindow::screenshot(const QString& area, const QString& name, QQuickItem* item) {
    const QString path = screenshotPath(area, name);
    // The path is returned even when saving fails.
    if (!grab(item).save(path)) ADD_FAILURE() << "cannot write " << path.toStdString();
    return path;
}

}  // namespace tavix::testing
