/*
 * Presents the shared ScopeSelection to QML. setSelection rewires four selection signals to this
 * section's own change signals, and the RecordingWatch's changed drives tabsEnabled. The getters
 * build their texts through the ScopeSectionRules functions. The invokables forward taps to the
 * selection; only the list's open state and its animation flag are kept here. A region's pixel
 * size is scaled by the main screen's backing scale, taken from a desktop set on this object or
 * else from the engine's.
 */
#include "app/recorder/ScopeSectionModel.h"

#include "app/recorder/RecordSectionsSetup.h"
#include "app/recorder/ScopeSectionRules.h"
#include "base/log/Log.h"

#include <QQmlEngine>
#include <QVariantMap>

namespace tavix::app {

ScopeSectionModel::ScopeSectionModel(QObject* parent) : QObject(parent) {
    // Both a new session and a state change of the current one reach QML as tabsEnabledChanged.
    connect(&recording_, &RecordingWatch::changed, this, &ScopeSectionModel::tabsEnabledChanged);
}

void ScopeSectionModel::setSelection(ScopeSelection* selection) {
    if (selection_ == selection) return;
    // Only this section's connections to the old selection are removed. If the old selection was
    // destroyed, the guarded pointer is null and there is nothing to disconnect.
    if (selection_) disconnect(selection_, nullptr, this, nullptr);
    selection_ = selection;
    if (selection) {
        connect(selection, &ScopeSelection::kindChanged, this, &ScopeSectionModel::kindChanged);
        connect(selection, &ScopeSelection::pickedWindowChanged, this, &ScopeSectionModel::pickedWindowChanged);
        connect(selection, &ScopeSelection::windowListChanged, this, &ScopeSectionModel::windowsChanged);
        connect(selection, &ScopeSelection::pickedRegionChanged, this, &ScopeSectionModel::regionChanged);
    }
    // Every signal is emitted even when the new selection is null, so QML re-reads the empty
    // values.
    emit selectionChanged();
    emit kindChanged();
    emit pickedWindowChanged();
    emit windowsChanged();
    emit regionChanged();
}

void ScopeSectionModel::setDesktop(std::shared_ptr<const WindowSystem> desktop) {
    desktop_ = std::move(desktop);
    // Only the region texts depend on the desktop, so only regionChanged is emitted.
    emit regionChanged();
}

QVariantList ScopeSectionModel::tabs() {
    QVariantList tabs;
    // The tabs follow the order of kAllKinds, and the raw value serves both as the tab's label and
    // as the argument of selectScopeKind.
    for (ScopeSelection::Kind kind : ScopeSelection::kAllKinds) {
        const std::string_view raw = rawValue(kind);
        tabs.append(QVariantMap{{"raw", QString::fromUtf8(raw.data(), qsizetype(raw.size()))},
                                {"icon", QString::fromStdString(scopeKindIconName(kind))}});
    }
    return tabs;
}

QString ScopeSectionModel::kind() const { return selection_ ? selection_->kindText() : QString(); }

bool ScopeSectionModel::tabsEnabled() const { return scopeTabsEnabled(recording_.recording()); }

QString ScopeSectionModel::headerText() const {
    // Without a selection this gives the same prompt as a selection with no picked window.
    return QString::fromStdString(windowPickerHeaderText(selection_ ? selection_->pickedWindow() : std::nullopt));
}

bool ScopeSectionModel::headerIsPrompt() const { return !selection_ || !selection_->pickedWindow(); }

double ScopeSectionModel::chevronDegrees() const { return windowListChevronDegrees(showingWindowList_); }

QVariantList ScopeSectionModel::windows() const {
    QVariantList rows;
    if (!selection_) return rows;
    for (const CaptureScope::WindowChoice& window : selection_->windowList())
        rows.append(QVariantMap{{"id", qint64(window.id)},
                                {"appName", QString::fromStdString(window.appName)},
                                {"title", QString::fromStdString(window.title)},
                                {"sizeText", QString::fromStdString(windowSizeText(window.frame))}});
    return rows;
}

bool ScopeSectionModel::regionPicked() const { return selection_ && selection_->pickedRegion(); }

QString ScopeSectionModel::regionText() const {
    const std::optional<Rect> region = selection_ ? selection_->pickedRegion() : std::nullopt;
    // The scale is looked up only when a region exists, so an empty row never reads the desktop or
    // logs its absence.
    return QString::fromStdString(regionSizeText(region, region ? mainScreenScale() : std::nullopt));
}

QString ScopeSectionModel::regionButtonText() const {
    return QString::fromStdString(tavix::app::regionButtonText(regionPicked()));
}

void ScopeSectionModel::selectScopeKind(const QString& raw) {
    if (!selection_) return;
    // The UTF-8 copy stays in a local, so the string_view passed below points at live bytes.
    const QByteArray utf8 = raw.toUtf8();
    const std::optional<ScopeSelection::Kind> kind = scopeKindFromRaw(std::string_view(utf8.constData(), utf8.size()));
    if (!kind) {
        TAVIX_LOG("app", error, "no capture scope is called '%s'", utf8.constData());
        return;
    }
    selection_->setKind(*kind);
    // The steps use the picks as they stand after setKind. For example, choosing the window tab
    // with no picked window fetches the windows and opens the list without animation.
    const ScopeKindSteps steps =
        selectScopeKindSteps(*kind, selection_->pickedWindow().has_value(), selection_->pickedRegion().has_value());
    if (steps.pickRegion) pickRegion();
    if (steps.fetchWindows) fetchWindows();
    if (steps.openWindowList) setShowingWindowList(true, false);
}

void ScopeSectionModel::toggleWindowList() {
    // A tap toggles the list with animation, and only an opening fetches the windows, after the
    // flag has flipped.
    setShowingWindowList(!showingWindowList_, true);
    if (showingWindowList_) fetchWindows();
}

void ScopeSectionModel::pickWindow(qint64 windowID) {
    // The range check comes before the cast to uint, so negative ids or ids above UINT32_MAX are
    // ignored. The list closes only if the selection accepts the pick.
    if (selection_ && windowID >= 0 && windowID <= UINT32_MAX && selection_->pickWindow(uint(windowID)))
        setShowingWindowList(false, true);
}

void ScopeSectionModel::pickRegion() {
    if (selection_) selection_->pickRegion();
}

void ScopeSectionModel::setShowingWindowList(bool open, bool animated) {
    // An unchanged state emits nothing and keeps the previous listAnimates_ value.
    if (showingWindowList_ == open) return;
    showingWindowList_ = open;
    listAnimates_ = animated;
    emit showingWindowListChanged();
}

void ScopeSectionModel::fetchWindows() {
    if (selection_) selection_->refreshWindows();
}

std::optional<double> ScopeSectionModel::mainScreenScale() const {
    // A desktop set on this object takes precedence over the one prepareRecordSections gave the
    // engine.
    std::shared_ptr<const WindowSystem> desktop = desktop_ ? desktop_ : recordSectionsDesktop(qmlEngine(this));
    if (!desktop) {
        TAVIX_LOG("app", error, "the scope section has no desktop; a region's size uses scale %.1f",
                  kScaleWithoutMainScreen);
        return std::nullopt;
    }
    const DesktopLayout layout = desktop->layout();
    // A desktop with no monitors also yields no scale, so the size falls back to
    // kScaleWithoutMainScreen, but without the log line.
    if (layout.monitors.empty()) return std::nullopt;
    return layout.backingScale;
}

}  // namespace tavix::app
