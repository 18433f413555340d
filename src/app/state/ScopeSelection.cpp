/*
 * Holds the recording scope the user is building and turns it into a CaptureScope on demand,
 * preferring a region's remembered place on its display over its raw global rectangle. Desktop
 * notices come through the WindowSystem watch, are posted to the main thread and guarded there by
 * a QPointer. List changes are debounced by a single-shot timer, which then rereads the window
 * list on a pool thread and rechecks the picked window. Setters compare before storing and emit
 * only on change, and the kind, window and region signals also drive readinessChanged.
 */
#include "app/state/ScopeSelection.h"

#include "base/concurrency/MainThread.h"
#include "base/log/Log.h"
#include "capture/KeyWindow.h"
#include "capture/RegionSelector.h"
#include "model/geometry/ScreenSpaces.h"
#include "model/geometry/WindowChoices.h"

#include <QGuiApplication>
#include <QPointer>
#include <QRectF>
#include <QThreadPool>
#include <QVariantMap>
#include <QWindow>
#include <utility>

namespace tavix::app {

namespace {

QRectF rectValue(const Rect& rect) { return QRectF(rect.x, rect.y, rect.width, rect.height); }

QVariantMap windowValue(const CaptureScope::WindowChoice& window) {
    return {{"id", window.id},
            {"title", QString::fromStdString(window.title)},
            {"appName", QString::fromStdString(window.appName)},
            {"frame", rectValue(window.frame)},
            {"pid", window.pid}};
}

// One table serves rawValue, scopeKindFromRaw and kindTitles alike, so its row order is the order
// the titles are listed, and a kind gets a label only by having a row here.
constexpr std::pair<ScopeSelection::Kind, std::string_view> kKindRaw[] = {
    {ScopeSelection::Kind::display, "全屏"},
    {ScopeSelection::Kind::window, "窗口"},
    {ScopeSelection::Kind::region, "选区"},
};
}  // namespace

std::string_view rawValue(ScopeSelection::Kind kind) {
    for (const auto& [k, raw] : kKindRaw)
        if (k == kind) return raw;
    return {};
}

std::optional<ScopeSelection::Kind> scopeKindFromRaw(std::string_view raw) {
    for (const auto& [k, text] : kKindRaw)
        if (text == raw) return k;
    return std::nullopt;
}

ScopeSelection::ScopeSelection(std::shared_ptr<const WindowSystem> system, QObject* parent)
    : QObject(parent), system_(std::move(system)) {
    // Each of the three changes that can alter isReady also emits readinessChanged, so views
    // listen to one signal; pickedRegionDisplayChanged is left out because isReady for a region
    // looks only at the rectangle.
    for (auto signal :
         {&ScopeSelection::kindChanged, &ScopeSelection::pickedWindowChanged, &ScopeSelection::pickedRegionChanged})
        connect(this, signal, this, &ScopeSelection::readinessChanged);
    // Every list change restarts this single-shot timer, so a burst ends in one read kListSettle
    // after its last change; for example, five changes 30 ms apart give one refresh 100 ms after
    // the fifth.
    listSettle_.setSingleShot(true);
    listSettle_.setInterval(kListSettle);
    // The list is reread in the background while the picked window is checked against the desktop
    // at once; the two do not wait for each other.
    connect(&listSettle_, &QTimer::timeout, this, [this] {
        refreshWindows();
        dropClosedPickedWindow();
    });
    // Heard on the main thread, where a selection that is gone by then no longer hears it.
    WindowChanges changes;
    // The callbacks may run on the watch's own thread, so they only post to the main thread, where
    // the QPointer turns a post that arrives after destruction into nothing.
    const QPointer<ScopeSelection> self(this);
    changes.listChanged = [self] {
        postToMain([self] {
            if (self) self->listSettle_.start();
        });
    };
    changes.closed = [self](uint32_t windowID) {
        postToMain([self, windowID] {
            if (self) self->noteWindowClosed(windowID);
        });
    };
    watch_ = system_->watchWindows(std::move(changes));
}

ScopeSelection::~ScopeSelection() = default;

void ScopeSelection::setKind(Kind kind) {
    if (kind_ == kind) return;
    kind_ = kind;
    emit kindChanged();
}

// Whole choices are compared, so a retitled window with the same id still emits, but the watch is
// re-aimed only when the id itself changes; picking any window forgets the closed one, while
// clearing the pick keeps it.
void ScopeSelection::setPickedWindow(std::optional<CaptureScope::WindowChoice> window) {
    if (pickedWindow_ == window) return;
    const bool sameWindow = pickedWindow_ && window && pickedWindow_->id == window->id;
    pickedWindow_ = std::move(window);
    if (pickedWindow_) closedWindow_.reset();
    if (watch_ && !sameWindow) watch_->follow(pickedWindow_ ? std::optional(pickedWindow_->id) : std::nullopt);
    emit pickedWindowChanged();
}

// keepRegionPlace needs both halves, so while takeRegionResult sets the display and then the
// rectangle, the place is rebuilt from whichever pair is complete at each step.
void ScopeSelection::setPickedRegion(std::optional<Rect> region) {
    if (pickedRegion_ == region) return;
    pickedRegion_ = region;
    keepRegionPlace();
    emit pickedRegionChanged();
}

void ScopeSelection::setPickedRegionDisplay(std::optional<uint32_t> displayID) {
    if (pickedRegionDisplay_ == displayID) return;
    pickedRegionDisplay_ = displayID;
    keepRegionPlace();
    emit pickedRegionDisplayChanged();
}

void ScopeSelection::keepRegionPlace() {
    // Cleared first so that a region without a display, or a display without a region, leaves no
    // stale place behind.
    regionPlace_.reset();
    if (pickedRegion_ && pickedRegionDisplay_)
        regionPlace_ = regionOnDisplay({*pickedRegionDisplay_, *pickedRegion_}, screens(*system_));
}

void ScopeSelection::setWindowList(std::vector<CaptureScope::WindowChoice> windows) {
    if (windowList_ == windows) return;
    windowList_ = std::move(windows);
    emit windowListChanged();
}

// Falling back to 0 keeps resolvedScope able to name a display in every case; the error is logged
// on each call that falls back.
uint32_t ScopeSelection::mainDisplayID() const {
    const std::optional<Screen> main = currentMainScreen(*system_);
    if (main && main->displayID) return *main->displayID;
    TAVIX_LOG("app", error, "the main screen has no display identifier; display 0 stands in");
    return 0;
}

CaptureScope ScopeSelection::resolvedScope() const {
    switch (kind_) {
        case Kind::display:
            break;
        case Kind::window:
            return CaptureScope::window(pickedWindow_ ? pickedWindow_->id : kNoWindow);
        case Kind::region:
            // A region is resolved in this order: its remembered place, mapped through regionScope
            // onto the current screens; then the raw display and rectangle; then, below the
            // switch, the main display.
            if (regionPlace_) return regionScope(*regionPlace_, screens(*system_));
            if (pickedRegionDisplay_ && pickedRegion_)
                return CaptureScope::region(*pickedRegionDisplay_, *pickedRegion_);
            break;
    }
    return CaptureScope::display(mainDisplayID());
}

bool ScopeSelection::isReady() const {
    switch (kind_) {
        case Kind::display:
            return true;
        case Kind::window:
            return pickedWindow_.has_value();
        case Kind::region:
            return pickedRegion_.has_value();
    }
    return false;
}

// Two checks are made. A window whose pixels can no longer be read is dropped outright; otherwise
// its id is looked up in the desktop's list and dropped when the process or application name
// differs from the pick.
void ScopeSelection::dropClosedPickedWindow() {
    if (!pickedWindow_) return;
    const CaptureScope::WindowChoice& picked = *pickedWindow_;
    if (!system_->windowPixels(picked.id)) return dropPickedWindow("has closed");
    // Its ID may name a window another program made since: one of another application, or of another process.
    const std::optional<std::vector<DesktopWindow>> windows = system_->windows();
    if (!windows) return;
    for (const DesktopWindow& window : *windows) {
        if (window.id != picked.id) continue;
        // A pick with pid 0, or a listed window without a pid, skips the process check and leaves
        // only the application name to compare; an unreadable list, or an id that is not listed,
        // keeps the pick.
        const bool otherProcess = window.pid && picked.pid != 0 && *window.pid != picked.pid;
        if (otherProcess || window.appName.value_or("") != picked.appName)
            return dropPickedWindow("has closed, and its ID names another program's window now");
    }
}

void ScopeSelection::noteWindowClosed(uint32_t windowID) {
    // The pick is dropped before the list is trimmed, so closedWindow is already set when views
    // react to windowListChanged; an id that is not listed leaves the list equal, and nothing is
    // emitted for it.
    if (pickedWindow_ && pickedWindow_->id == windowID) dropPickedWindow("has closed");
    std::vector<CaptureScope::WindowChoice> listed = windowList_;
    std::erase_if(listed, [&](const CaptureScope::WindowChoice& window) { return window.id == windowID; });
    setWindowList(std::move(listed));
}

// A window must be picked when this is called: its id is logged and it becomes closedWindow before
// setPickedWindow clears the pick and stops the watch following it.
void ScopeSelection::dropPickedWindow(const char* why) {
    TAVIX_LOG("app", info, "the picked window %u %s; it is no longer picked", unsigned(pickedWindow_->id), why);
    closedWindow_ = pickedWindow_;
    setPickedWindow(std::nullopt);
}

void ScopeSelection::refreshWindows() {
    // The task holds its own copy of the shared system pointer, and the result is dropped if the
    // selection is gone when it arrives. Overlapping refreshes each store their result, so the
    // last to reach the main thread wins.
    QThreadPool::globalInstance()->start([system = system_, self = QPointer<ScopeSelection>(this)] {
        auto windows = availableWindows(*system);
        postToMain([self, windows = std::move(windows)]() mutable {
            if (self) self->setWindowList(std::move(windows));
        });
    });
}

QString ScopeSelection::kindText() const { return QString::fromUtf8(rawValue(kind_)); }

void ScopeSelection::setKindText(const QString& raw) {
    const QByteArray utf8 = raw.toUtf8();
    // The text is matched byte for byte, in UTF-8, against the table's labels.
    if (const auto kind = scopeKindFromRaw(std::string_view(utf8.constData(), utf8.size()))) {
        setKind(*kind);
        return;
    }
    TAVIX_LOG("app", error, "no capture scope is called '%s'", utf8.constData());
}

QStringList ScopeSelection::kindTitles() {
    QStringList titles;
    for (const auto& [kind, raw] : kKindRaw) titles << QString::fromUtf8(raw.data(), qsizetype(raw.size()));
    return titles;
}

QVariant ScopeSelection::pickedWindowValue() const {
    return pickedWindow_ ? QVariant(windowValue(*pickedWindow_)) : QVariant::fromValue(nullptr);
}

QVariant ScopeSelection::pickedRegionValue() const {
    return pickedRegion_ ? QVariant(rectValue(*pickedRegion_)) : QVariant::fromValue(nullptr);
}

QVariantList ScopeSelection::windowListValue() const {
    QVariantList windows;
    windows.reserve(qsizetype(windowList_.size()));
    for (const auto& window : windowList_) windows << windowValue(window);
    return windows;
}

// Only ids already in windowList can be picked, so the pick carries the listed app name and pid
// that dropClosedPickedWindow later compares against.
bool ScopeSelection::pickWindow(uint id) {
    for (const auto& window : windowList_) {
        if (window.id != id) continue;
        setPickedWindow(window);
        return true;
    }
    TAVIX_LOG("app", error, "window %u is not in the list; nothing picked", id);
    return false;
}

namespace {

// The window to get out of the way of the overlays: the active one, else the first visible one.
QWindow* windowToHide() {
    QWindow* focus = QGuiApplication::focusWindow();
    if (focus && focus->isVisible()) return focus;
    for (QWindow* window : QGuiApplication::topLevelWindows())
        if (window->isVisible()) return window;
    return nullptr;
}

}  // namespace

void ScopeSelection::pickRegion() {
    // The window is hidden before the selector starts, and QPointer guards both it and the
    // selection, since either may be gone by the time the completion runs.
    QPointer<QWindow> hidden = windowToHide();
    if (hidden) hidden->hide();
    QPointer<ScopeSelection> self(this);
    auto completion = [hidden, self](std::optional<CaptureScope> result) {
        if (hidden) {
            hidden->show();
            hidden->raise();
            hidden->requestActivate();
        }
        if (self) self->takeRegionResult(result);
    };
    if (regionPicker_)
        regionPicker_(std::move(completion));
    else
        RegionSelector::shared().begin(std::move(completion));
}

void ScopeSelection::takeRegionResult(const std::optional<CaptureScope>& result) {
    // A result that is not a region counts as a cancel.
    if (result) {
        if (const auto* region = std::get_if<CaptureScope::Region>(&result->value)) {
            setPickedRegionDisplay(region->displayID);
            setPickedRegion(region->rect);
            // The same numbers picked anew may be another place: global screen space moves with the primary screen.
            keepRegionPlace();
            return;
        }
    }
    // After a cancel, the kind becomes display only when no region is picked. For example,
    // choosing region and then cancelling the first drag returns to display, while a cancel after
    // an earlier pick keeps that region and the kind.
    if (!pickedRegion_ && kind_ != Kind::display) setKind(Kind::display);
}

}  // namespace tavix::app
