/*
 * Keeps the edit page's own state between the controller and the interface state. setController
 * builds the compositor adapter and segment list from the controller and wires its signals; setUi
 * wires the interface state's `pip` so that, while shown, every change is pushed to the
 * compositor. show and hide gate both directions of that exchange through isShown_ and run the
 * "--edit-poke" timer. Popups are kept in a list whose emptiness, together with isShown_, decides
 * keysActive.
 */
#include "editor/EditorPageModel.h"

#include "base/log/Log.h"
#include "base/text/TextFormat.h"
#include "editor/EditPoke.h"
#include "model/RecordingSpan.h"

#include <QCoreApplication>
#include <QVariantMap>

#include <algorithm>

namespace tavix {
namespace {

constexpr char kNoRecordingName[] = "未打开";

}  // namespace

EditorPageModel::EditorPageModel(QObject* parent) : EditorPageModel(Services{}, parent) {}

// Empty services fall back to the process arguments and Qt timers. The timer is made once here, so
// pokeTimer_ is never null and hide and isEditPokePending use it unchecked.
EditorPageModel::EditorPageModel(Services services, QObject* parent) : QObject(parent), services_(std::move(services)) {
    if (!services_.arguments) services_.arguments = QCoreApplication::arguments();
    if (!services_.makeTimer) services_.makeTimer = makeQtOneShotTimer;
    pokeTimer_ = services_.makeTimer();
}

EditorPageModel::~EditorPageModel() = default;

void EditorPageModel::setController(PreviewController* controller) {
    if (controller == controller_) return;
    if (controller_) disconnect(controller_, nullptr, this, nullptr);
    // Both helpers hold a reference to the old controller, so they go before controller_ changes;
    // with a null controller they stay null, and renderer() returns null.
    segments_.reset();
    renderer_.reset();
    controller_ = controller;
    if (controller_) {
        renderer_ = std::make_unique<CompositorSettings>(*controller_);
        segments_ = std::make_unique<SegmentListModel>(*controller_);
        // After the controller has finished applying the document (it is still loading when it tells), so
        // that the push back schedules its autosave.
        connect(
            controller_, &PreviewController::documentVersionChanged, this,
            [this] {
                // isShown_ is read when the queued call arrives, so a hide in between skips the
                // copy.
                if (isShown_) syncPiPFromRenderer();
            },
            Qt::QueuedConnection);
        connect(controller_, &PreviewController::projectChanged, this, [this] {
            emit headerChanged();
            emit recordingItemsChanged();
            emit showsPiPOverlayChanged();
            emit openFailureChanged();
        });
        connect(controller_, &PreviewController::loadErrorChanged, this, &EditorPageModel::openFailureChanged);
        connect(controller_, &PreviewController::loadErrorDismissedChanged, this,
                &EditorPageModel::openFailureChanged);
        connect(controller_, &PreviewController::availableRecordingsChanged, this,
                &EditorPageModel::recordingItemsChanged);
    }
    // Emitted even when the new controller is null, so bindings re-read the cleared adapter,
    // segments and header.
    emit controllerChanged();
    emit headerChanged();
    emit recordingItemsChanged();
    emit showsPiPOverlayChanged();
    emit openFailureChanged();
}

void EditorPageModel::setUi(EditorUIState* ui) {
    if (ui == ui_) return;
    if (ui_) disconnect(ui_, nullptr, this, nullptr);
    ui_ = ui;
    if (ui_) {
        // The overlay flag reads the interface state's `pip`, so it is announced whether or not
        // the page is shown.
        connect(ui_, &EditorUIState::pipChanged, this, [this] {
            if (isShown_) pushPiPToRenderer();
            emit showsPiPOverlayChanged();
        });
    }
    emit uiChanged();
    emit showsPiPOverlayChanged();
}

// --- Showing and hiding ---

void EditorPageModel::show() {
    if (isShown_) return;
    // The view flags go back to false before isShown_ turns true, so a shown page never starts
    // with a stale reset prompt or handle state.
    setConfirmingReset(false);
    setPipHovering(false);
    setPipResizing(false);
    setShown(true);
    // The page still counts as shown here, but nothing is copied, listed or scheduled.
    if (!controller_ || !ui_) {
        TAVIX_LOG("interface", fault, "the edit page showed without its controller or interface state");
        return;
    }
    syncPiPFromRenderer();
    controller_->refreshAvailableRecordings();
    // The timer starts again on every showing that finds the flag.
    if (wantsEditPoke(*services_.arguments)) pokeTimer_->start(kEditPokeDelay, [this] { runEditPoke(); });
}

void EditorPageModel::hide() {
    if (!isShown_) return;
    // The poke's wait ends with the page; its edits still follow, while the page still passes them on.
    if (pokeTimer_->isActive()) {
        pokeTimer_->stop();
        runEditPoke();
    }
    setShown(false);
}

bool EditorPageModel::isEditPokePending() const { return pokeTimer_->isActive(); }

void EditorPageModel::setShown(bool shown) {
    if (shown == isShown_) return;
    isShown_ = shown;
    emit isShownChanged();
    emit keysActiveChanged();
}

void EditorPageModel::runEditPoke() {
    // renderer_ is made together with controller_ in setController, so it exists whenever this
    // check passes.
    if (controller_ && ui_) applyEditPoke(*controller_, *ui_, *renderer_);
}

// --- Picture-in-picture exchange ---

void EditorPageModel::syncPiPFromRenderer() {
    if (!controller_ || !ui_) return;
    // The interface state skips an equal value, so nobody hears of it and nothing is pushed back.
    ui_->setPip(renderer_->hasRenderer() ? renderer_->pip() : EditorUIState::defaultPip());
}

void EditorPageModel::pushPiPToRenderer() {
    if (!controller_ || !ui_) return;
    if (renderer_->hasRenderer()) renderer_->setPip(ui_->pip());
    // The autosave is scheduled even without a renderer, when the interface state's change is not
    // passed on.
    controller_->scheduleSave();
}

// --- Header bar ---

void EditorPageModel::chooseRecording(const QString& package) {
    if (!controller_) return;
    controller_->open(package);
    clearSelection();
}

void EditorPageModel::openLatest() {
    if (!controller_) return;
    // The list is read again first, so a recording made since the last listing can be the newest
    // one loaded.
    controller_->refreshAvailableRecordings();
    controller_->loadLatest();
    clearSelection();
}

void EditorPageModel::clearSelection() {
    if (ui_) ui_->setSelectedSegmentID(std::nullopt);
}

QString EditorPageModel::recordingName() const {
    if (!controller_ || !controller_->project()) return QString::fromUtf8(kNoRecordingName);
    return QString::fromStdString(PreviewController::displayName(controller_->project()->url));
}

QString EditorPageModel::statisticsText() const {
    if (!controller_ || !controller_->project()) return {};
    const RecordingProject& project = *controller_->project();
    return QString::fromStdString(
        text::formatText("%.1fs · %d 标记点", project.recordingDuration(), int(clicksOnRecording(project).size())));
}

QVariantList EditorPageModel::recordingItems() const {
    QVariantList items;
    if (!controller_) return items;
    const std::shared_ptr<const RecordingProject>& open = controller_->project();
    for (const std::filesystem::path& package : controller_->availableRecordings()) {
        items.append(QVariantMap{
            {"path", QString::fromStdString(package.string())},
            {"name", QString::fromStdString(PreviewController::displayName(package))},
            {"isOpen", open && open->url == package},
        });
    }
    return items;
}

bool EditorPageModel::showsPiPOverlay() const {
    if (!controller_ || !ui_ || !controller_->project()) return false;
    return ui_->pip().enabled && controller_->project()->cameraURL().has_value();
}

QString EditorPageModel::openFailure() const {
    // No text without an open recording, or once the controller marks the error dismissed.
    if (!controller_ || !controller_->project() || controller_->loadErrorDismissed()) return {};
    return controller_->loadErrorText();
}

void EditorPageModel::dismissOpenFailure() {
    if (controller_) controller_->dismissLoadError();
}

// --- Popups ---

void EditorPageModel::setPopupOpen(QObject* popup, bool open) {
    if (!popup) return;
    const auto found = std::find(openPopups_.begin(), openPopups_.end(), popup);
    // A second open of a listed popup, or a close of one never listed, changes nothing.
    if (open == (found != openPopups_.end())) return;
    // The state before the change is kept so that keysActiveChanged fires only on a flip: a second
    // popup opening over a first emits nothing.
    const bool wasActive = keysActive();
    if (open) {
        openPopups_.push_back(popup);
        // The destroyed handler only compares the pointer against the list; it never dereferences
        // the gone object.
        connect(popup, &QObject::destroyed, this, [this](QObject* gone) { setPopupOpen(gone, false); });
    } else {
        openPopups_.erase(found);
        // Dropping the watch on close keeps a popup opened again from carrying two destroyed
        // handlers.
        disconnect(popup, &QObject::destroyed, this, nullptr);
    }
    if (keysActive() != wasActive) emit keysActiveChanged();
}

// --- View flags ---

void EditorPageModel::setConfirmingReset(bool on) {
    // Each view-flag setter ignores an equal value, so no signal fires for it.
    if (on == confirmingReset_) return;
    confirmingReset_ = on;
    emit confirmingResetChanged();
}

void EditorPageModel::setPipHovering(bool on) {
    if (on == pipHovering_) return;
    pipHovering_ = on;
    emit pipHoveringChanged();
}

void EditorPageModel::setPipResizing(bool on) {
    if (on == pipResizing_) return;
    pipResizing_ = on;
    emit pipResizingChanged();
}

}  // namespace tavix
