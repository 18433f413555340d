// The logic of the recording page's scope section ("录哪儿"), one per page: the tabs of the three scope
// kinds and what a tap on them does, the window picker (header, open list, rows) and the region row.
// The choice itself lives in the shared ScopeSelection; the section's own state is whether the picker's
// list is open (`showingWindowList`, closed at first), which keeps its value while another kind shows.
// `listAnimates` says whether the list's last opening or closing is to be shown with the spring (toggling
// it and picking a window) or at once (choosing the window tab).
//
// QML makes it inside the section and sets `selection` and `session` (the application's shared objects).
// A region is picked through ScopeSelection::pickRegion; the main screen's scale for the region's size
// comes from the desktop that prepareRecordSections gave the engine.
// Thread: main thread. Holds the shared objects by guarded pointers; owns neither.
#pragma once

#include "app/recorder/RecordingWatch.h"
#include "app/state/ScopeSelection.h"
#include "model/geometry/WindowSystem.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <memory>
#include <optional>

namespace tavix::app {

class ScopeSectionModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(tavix::app::ScopeSelection* selection READ selection WRITE setSelection NOTIFY selectionChanged)
    Q_PROPERTY(tavix::RecordingSession* session READ session WRITE setSession NOTIFY tabsEnabledChanged)
    // Tabs.
    // One map per tab, in the tabs' order: raw (the kind's raw value, its label), icon.
    Q_PROPERTY(QVariantList tabs READ tabs CONSTANT)
    Q_PROPERTY(QString kind READ kind NOTIFY kindChanged)
    Q_PROPERTY(bool tabsEnabled READ tabsEnabled NOTIFY tabsEnabledChanged)
    // Window picker.
    Q_PROPERTY(bool showingWindowList READ showingWindowList NOTIFY showingWindowListChanged)
    Q_PROPERTY(bool listAnimates READ listAnimates NOTIFY showingWindowListChanged)
    Q_PROPERTY(QString headerText READ headerText NOTIFY pickedWindowChanged)
    Q_PROPERTY(bool headerIsPrompt READ headerIsPrompt NOTIFY pickedWindowChanged)
    Q_PROPERTY(double chevronDegrees READ chevronDegrees NOTIFY showingWindowListChanged)
    // One map per window: id, appName, title, sizeText.
    Q_PROPERTY(QVariantList windows READ windows NOTIFY windowsChanged)
    // Region row.
    Q_PROPERTY(bool regionPicked READ regionPicked NOTIFY regionChanged)
    Q_PROPERTY(QString regionText READ regionText NOTIFY regionChanged)
    Q_PROPERTY(QString regionButtonText READ regionButtonText NOTIFY regionChanged)

public:
    explicit ScopeSectionModel(QObject* parent = nullptr);

    ScopeSelection* selection() const { return selection_; }
    void setSelection(ScopeSelection* selection);
    RecordingSession* session() const { return recording_.session(); }
    void setSession(RecordingSession* session) { recording_.setSession(session); }

    // The desktop whose main screen scales a region's size; the engine's unless one is set here.
    void setDesktop(std::shared_ptr<const WindowSystem> desktop);

    static QVariantList tabs();
    QString kind() const;
    bool tabsEnabled() const;
    bool showingWindowList() const { return showingWindowList_; }
    bool listAnimates() const { return listAnimates_; }
    QString headerText() const;
    bool headerIsPrompt() const;
    double chevronDegrees() const;
    QVariantList windows() const;
    bool regionPicked() const;
    QString regionText() const;
    QString regionButtonText() const;

    // A tab's tap: sets the kind, then picks a region or fetches and opens the window list when the kind
    // has no pick yet (also when the tab was selected already). A text that is no kind is ignored.
    Q_INVOKABLE void selectScopeKind(const QString& raw);
    // The picker header's tap: opens or closes the list; opening it fetches the windows again.
    Q_INVOKABLE void toggleWindowList();
    // A row's tap: picks the listed window with that id and closes the list.
    Q_INVOKABLE void pickWindow(qint64 windowID);
    // The region row's button.
    Q_INVOKABLE void pickRegion();

signals:
    void selectionChanged();
    void kindChanged();
    void tabsEnabledChanged();
    void showingWindowListChanged();
    void pickedWindowChanged();
    void windowsChanged();
    void regionChanged();

private:
    void setShowingWindowList(bool open, bool animated);
    void fetchWindows();
    std::optional<double> mainScreenScale() const;

    QPointer<ScopeSelection> selection_;
    RecordingWatch recording_;
    bool showingWindowList_ = false;
    bool listAnimates_ = false;
    std::shared_ptr<const WindowSystem> desktop_;
};

}  // namespace tavix::app
