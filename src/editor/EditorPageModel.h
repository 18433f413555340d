// What the edit page decides itself, beside the controller's and the interface state's own properties:
//   - the picture-in-picture exchange: while the page is shown, every change of the interface state's `pip`
//     goes to the compositor and schedules the autosave (pushPiPToRenderer), and every edit document the
//     controller applies (open, undo, redo) copies the compositor's `pip` back (syncPiPFromRenderer, queued
//     until the controller has finished applying it), which assigns only a different value, so one exchange
//     ends after one round; neither runs for the values found at construction;
//   - what happens when the page shows (the flags start false, the compositor's `pip` is copied, the
//     recordings are listed again, the "--edit-poke" wait starts) and when it hides (a pending poke runs at
//     once: its wait ends early, the task goes on);
//   - the header bar's texts and recordings menu, and its two ways of opening a recording;
//   - the page's three view flags, and whether the stage shows the picture-in-picture handles;
//   - the open failure over the stage (openFailure): the controller's load error while a recording is open
//     (without one the empty stage shows it), until the user puts it away or another one comes (the
//     controller keeps that, so a page made again for a window brought back keeps it away too);
//   - whether the page's keys act (keysActive): while the page is shown and no dialog, alert or menu of the
//     page is open. Every popup of the page (menus, the export's save dialog, alerts) tells the page when it
//     opens and closes (setPopupOpen); one that is destroyed while open counts as closed.
// It also holds the page's compositor-settings adapter and segment list, which the bars and panels share.
//
// The page (EditorView.qml) creates one and sets `controller` and `ui`; the application's long-lived objects
// stay the application's.
// Thread: main thread. Does not own the controller or the interface state, which must outlive it.
#pragma once

#include "editor/CompositorSettings.h"
#include "editor/EditorUIState.h"
#include "editor/SegmentListModel.h"
#include "render/controller/OneShotTimer.h"
#include "render/controller/PreviewController.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>
#include <vector>

namespace tavix {

class EditorPageModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(tavix::PreviewController* controller READ controller WRITE setController NOTIFY controllerChanged)
    Q_PROPERTY(tavix::EditorUIState* ui READ ui WRITE setUi NOTIFY uiChanged)
    Q_PROPERTY(tavix::CompositorSettings* renderer READ renderer NOTIFY controllerChanged)
    Q_PROPERTY(tavix::SegmentListModel* segments READ segments NOTIFY controllerChanged)
    Q_PROPERTY(bool isShown READ isShown NOTIFY isShownChanged)
    Q_PROPERTY(bool confirmingReset READ confirmingReset WRITE setConfirmingReset NOTIFY confirmingResetChanged)
    Q_PROPERTY(bool pipHovering READ pipHovering WRITE setPipHovering NOTIFY pipHoveringChanged)
    Q_PROPERTY(bool pipResizing READ pipResizing WRITE setPipResizing NOTIFY pipResizingChanged)
    Q_PROPERTY(QString recordingName READ recordingName NOTIFY headerChanged)
    Q_PROPERTY(QString statisticsText READ statisticsText NOTIFY headerChanged)
    Q_PROPERTY(QVariantList recordingItems READ recordingItems NOTIFY recordingItemsChanged)
    Q_PROPERTY(bool showsPiPOverlay READ showsPiPOverlay NOTIFY showsPiPOverlayChanged)
    Q_PROPERTY(QString openFailure READ openFailure NOTIFY openFailureChanged)
    Q_PROPERTY(bool keysActive READ keysActive NOTIFY keysActiveChanged)

public:
    // What the page runs on: the program's own when left empty (the process arguments, Qt timers).
    struct Services {
        std::optional<QStringList> arguments;                      // the process arguments
        std::function<std::unique_ptr<OneShotTimer>()> makeTimer;  // the "--edit-poke" wait
    };

    explicit EditorPageModel(QObject* parent = nullptr);
    explicit EditorPageModel(Services services, QObject* parent = nullptr);
    ~EditorPageModel() override;

    PreviewController* controller() const { return controller_; }
    void setController(PreviewController* controller);
    EditorUIState* ui() const { return ui_; }
    void setUi(EditorUIState* ui);
    // Null until the controller is set.
    CompositorSettings* renderer() const { return renderer_.get(); }
    SegmentListModel* segments() const { return segments_.get(); }

    // The page came on screen / went off it (its item shown or hidden, or destroyed).
    Q_INVOKABLE void show();
    Q_INVOKABLE void hide();
    bool isShown() const { return isShown_; }
    bool isEditPokePending() const;

    void syncPiPFromRenderer();
    void pushPiPToRenderer();

    // The recordings menu: opens the package (the open one again too: its edits are saved and its history
    // emptied), then clears the selected segment.
    Q_INVOKABLE void chooseRecording(const QString& package);
    // "最新": lists the recordings again, opens the newest, clears the selected segment.
    Q_INVOKABLE void openLatest();

    bool confirmingReset() const { return confirmingReset_; }
    void setConfirmingReset(bool on);
    bool pipHovering() const { return pipHovering_; }
    void setPipHovering(bool on);
    bool pipResizing() const { return pipResizing_; }
    void setPipResizing(bool on);

    // The open recording's name, or "未打开".
    QString recordingName() const;
    // "12.3s · 4 标记点": the recording's length and its clicks; "" while none is open.
    QString statisticsText() const;
    // One entry per recording of the library, newest first: {path, name, isOpen}.
    QVariantList recordingItems() const;
    // A recording with a camera file is open and its picture-in-picture is on.
    bool showsPiPOverlay() const;

    // What could not be opened, over the open recording; "" when there is nothing to tell or the user put
    // it away (dismissOpenFailure, PreviewController::dismissLoadError) since the controller last told it.
    QString openFailure() const;
    Q_INVOKABLE void dismissOpenFailure();

    // A popup of the page (a menu, dialog or alert: any object) opened or closed.
    Q_INVOKABLE void setPopupOpen(QObject* popup, bool open);
    bool hasOpenPopup() const { return !openPopups_.empty(); }
    // The page's keyboard commands act: the page is shown and none of its popups is open.
    bool keysActive() const { return isShown_ && !hasOpenPopup(); }

signals:
    void controllerChanged();
    void uiChanged();
    void isShownChanged();
    void confirmingResetChanged();
    void pipHoveringChanged();
    void pipResizingChanged();
    void headerChanged();
    void recordingItemsChanged();
    void showsPiPOverlayChanged();
    void openFailureChanged();
    void keysActiveChanged();

private:
    void setShown(bool shown);
    void clearSelection();
    void runEditPoke();

    Services services_;
    QPointer<PreviewController> controller_;
    QPointer<EditorUIState> ui_;
    std::unique_ptr<CompositorSettings> renderer_;
    std::unique_ptr<SegmentListModel> segments_;
    std::unique_ptr<OneShotTimer> pokeTimer_;
    std::vector<QObject*> openPopups_;  // each is watched: its destruction removes it
    bool isShown_ = false;
    bool confirmingReset_ = false;
    bool pipHovering_ = false;
    bool pipResizing_ = false;
};

}  // namespace tavix
