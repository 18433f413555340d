// What the next recording captures: the whole main display (the monitor the user put Tavix on), a picked
// window or a dragged-out region. The recording page's scope section sets the kind and the picks; the window
// list is filled by refreshWindows.
//
// The picks stay what the user picked. A region is kept with its display, at its place on it (RegionOnDisplay.h),
// whichever monitor is primary by the time it is recorded. The window list follows the desktop while the desktop
// tells of its changes (WindowSystem::watchWindows): a window that closes leaves it at once, and a picked window
// that closes is no longer picked, also when a new window takes its ID; the kind then waits for another pick.
//
// Thread: main thread. refreshWindows reads the window list on a pool thread and stores it back on the
// main thread (dropped when the object is gone by then); the desktop's changes are heard on the main thread.
// Owns: the watch of the desktop's windows.
// Notifies: each setter only when the value differs (windows and regions field by field).
#pragma once

#include "model/CaptureScope.h"
#include "model/geometry/RegionOnDisplay.h"
#include "model/geometry/WindowSystem.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariant>
#include <QVariantList>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace tavix::app {

class ScopeSelection : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString kind READ kindText WRITE setKindText NOTIFY kindChanged)
    Q_PROPERTY(bool isReady READ isReady NOTIFY readinessChanged)
    // For views: a window is a map {id, title, appName, frame (a rect in points), pid}; none is null.
    Q_PROPERTY(QVariant pickedWindow READ pickedWindowValue NOTIFY pickedWindowChanged)
    Q_PROPERTY(QVariant pickedRegion READ pickedRegionValue NOTIFY pickedRegionChanged)  // a rect, or null
    Q_PROPERTY(QVariantList windowList READ windowListValue NOTIFY windowListChanged)

public:
    // The scopes offered, in the order the page shows them; the raw values are their labels.
    enum class Kind { display, window, region };
    static constexpr Kind kAllKinds[] = {Kind::display, Kind::window, Kind::region};

    // `system` answers for the screens and windows of the desktop; shared with the pool thread. Its windows are
    // watched from now on.
    explicit ScopeSelection(std::shared_ptr<const WindowSystem> system, QObject* parent = nullptr);
    ~ScopeSelection() override;

    Kind kind() const { return kind_; }
    void setKind(Kind kind);
    const std::optional<CaptureScope::WindowChoice>& pickedWindow() const { return pickedWindow_; }
    void setPickedWindow(std::optional<CaptureScope::WindowChoice> window);
    const std::optional<Rect>& pickedRegion() const { return pickedRegion_; }  // global screen points
    void setPickedRegion(std::optional<Rect> region);
    std::optional<uint32_t> pickedRegionDisplay() const { return pickedRegionDisplay_; }
    void setPickedRegionDisplay(std::optional<uint32_t> displayID);
    const std::vector<CaptureScope::WindowChoice>& windowList() const { return windowList_; }
    void setWindowList(std::vector<CaptureScope::WindowChoice> windows);

    // The picked window that closed (dropClosedPickedWindow, or the desktop told of it), until a window is picked
    // again: the window kind waits for another pick and says why.
    const std::optional<CaptureScope::WindowChoice>& closedWindow() const { return closedWindow_; }

    // The scope a recording started now would capture: the pick of the kind when it is complete, else the
    // main display. A region is where it was picked on its display as the screens stand now, and names its
    // display also when that has gone (a start refuses it). The window kind never falls back to the display: without
    // a pick it is window kNoWindow, which a start refuses.
    CaptureScope resolvedScope() const;
    static constexpr uint32_t kNoWindow = 0;  // X's None: no window has it
    // Whether the selection is complete enough to start a recording.
    bool isReady() const;
    // Drops the picked window when it no longer exists (it closed, perhaps while it was recorded) or its ID now names
    // a window of another program (a new window took the ID of the closed one), so that the window kind asks for a
    // new pick instead of recording something else.
    void dropClosedPickedWindow();
    // Reads the recordable windows off the main thread and stores them in windowList.
    Q_INVOKABLE void refreshWindows();

    // Starts the interactive region selection and returns at once: the application's active window (else
    // its first visible one) is hidden meanwhile; when the selection ends it comes back active, and a region
    // becomes the picked region (display, then rectangle) while a cancel follows takeRegionResult.
    Q_INVOKABLE void pickRegion();
    // The outcome of a region selection: a region is picked, kind unchanged; nothing falls back to the
    // display kind only when no region was picked before.
    void takeRegionResult(const std::optional<CaptureScope>& result);
    // What pickRegion starts; the shared RegionSelector unless a test gives another.
    using RegionPicker = std::function<void(std::function<void(std::optional<CaptureScope>)>)>;
    void setRegionPicker(RegionPicker picker) { regionPicker_ = std::move(picker); }

    // The main display's identifier: the main screen's (the monitor holding Tavix's key window, else the
    // primary; KeyWindow.h), else 0 when the desktop names none.
    uint32_t mainDisplayID() const;

    QString kindText() const;
    void setKindText(const QString& raw);  // a text that is no raw value is ignored (logged)
    Q_INVOKABLE static QStringList kindTitles();
    QVariant pickedWindowValue() const;
    QVariant pickedRegionValue() const;
    QVariantList windowListValue() const;
    // A window row's action: picks the window of windowList with this id; false (nothing changes) when the
    // list has none.
    Q_INVOKABLE bool pickWindow(uint id);

signals:
    void kindChanged();
    void pickedWindowChanged();
    void pickedRegionChanged();
    void pickedRegionDisplayChanged();
    void windowListChanged();
    void readinessChanged();  // with kindChanged, pickedWindowChanged and pickedRegionChanged

private:
    // The desktop told that this window closed.
    void noteWindowClosed(uint32_t windowID);
    // The picked window is gone: it becomes the closed one.
    void dropPickedWindow(const char* why);
    // The picked region's place on its display, as the screens stand now (when the region is picked).
    void keepRegionPlace();

    std::shared_ptr<const WindowSystem> system_;
    Kind kind_ = Kind::display;
    std::optional<CaptureScope::WindowChoice> pickedWindow_;
    std::optional<Rect> pickedRegion_;
    std::optional<uint32_t> pickedRegionDisplay_;
    std::optional<RegionOnDisplay> regionPlace_;  // of the picked region, on the display it was picked on
    std::optional<CaptureScope::WindowChoice> closedWindow_;
    std::vector<CaptureScope::WindowChoice> windowList_;
    RegionPicker regionPicker_;
    // The desktop's changes come in bursts (a window that opens is created, mapped, listed and stacked): the list
    // is read again once they have settled for this long.
    static constexpr std::chrono::milliseconds kListSettle{100};
    QTimer listSettle_;
    std::unique_ptr<WindowWatch> watch_;  // last: dropped first, its thread stopped before the rest goes
};

std::string_view rawValue(ScopeSelection::Kind kind);
std::optional<ScopeSelection::Kind> scopeKindFromRaw(std::string_view raw);

}  // namespace tavix::app
