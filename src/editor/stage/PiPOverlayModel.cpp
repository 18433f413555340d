/*
 * Exposes PiPOverlayGeometry to QML for the page's current picture-in-picture, computing it again
 * on each read from the stage size and the state's pip(). The hover and resize flags live on the
 * page; this model sets them and passes the page's change signals on as statesChanged. Each drag
 * change takes an undo snapshot, then copies pip(), changes its centre or size through the
 * geometry and writes it back with setPip.
 */
#include "editor/stage/PiPOverlayModel.h"

#include "editor/EditorPageModel.h"

namespace tavix {

PiPOverlayModel::PiPOverlayModel(QObject* parent) : QObject(parent) {}

// If the page is already gone the QPointer is null and there is nothing to clear.
PiPOverlayModel::~PiPOverlayModel() {
    if (!page_) return;
    page_->setPipHovering(false);
    page_->setPipResizing(false);
}

void PiPOverlayModel::setPage(EditorPageModel* page) {
    if (page == page_) return;
    // This removes the old page's links, the uiChanged lambda included, so a replaced page no
    // longer drives this model.
    if (page_) disconnect(page_, nullptr, this, nullptr);
    page_ = page;
    if (page_) {
        connect(page_, &EditorPageModel::pipHoveringChanged, this, &PiPOverlayModel::statesChanged);
        connect(page_, &EditorPageModel::pipResizingChanged, this, &PiPOverlayModel::statesChanged);
        // The interface state can be handed to the page after this model (QML sets properties in any order).
        auto followUi = [this] {
            // Qt::UniqueConnection stops repeated uiChanged signals for the same state from adding
            // duplicate geometryChanged links.
            if (EditorUIState* ui = page_->ui())
                connect(ui, &EditorUIState::pipChanged, this, &PiPOverlayModel::geometryChanged, Qt::UniqueConnection);
            emit geometryChanged();
        };
        connect(page_, &EditorPageModel::uiChanged, this, followUi);
        // Run once now for a state the page already holds.
        followUi();
    }
    // All three signals are emitted, since the page, the geometry and the flags can all differ
    // with the new page.
    emit pageChanged();
    emit geometryChanged();
    emit statesChanged();
}

void PiPOverlayModel::setStageWidth(double width) {
    if (width == stageWidth_) return;
    stageWidth_ = width;
    emit geometryChanged();
}

void PiPOverlayModel::setStageHeight(double height) {
    if (height == stageHeight_) return;
    stageHeight_ = height;
    emit geometryChanged();
}

PiPOverlayGeometry PiPOverlayModel::geometry() const {
    // Without a page or state the default settings still give a box, so the overlay has a layout
    // before QML has set everything.
    const PiPSettings pip = page_ && page_->ui() ? page_->ui()->pip() : EditorUIState::defaultPip();
    return PiPOverlayGeometry::of(stageWidth_, stageHeight_, pip);
}

QRectF PiPOverlayModel::box() const {
    const Rect box = geometry().box;
    return {box.x, box.y, box.width, box.height};
}

QPointF PiPOverlayModel::handle() const {
    const Point handle = geometry().handle;
    return {handle.x, handle.y};
}

bool PiPOverlayModel::isCircle() const {
    // With no page or state the overlay draws the round outline.
    return !page_ || !page_->ui() || page_->ui()->pip().shape == PiPSettings::Shape::circle;
}

bool PiPOverlayModel::hovering() const { return page_ && page_->pipHovering(); }

bool PiPOverlayModel::resizing() const { return page_ && page_->pipResizing(); }

void PiPOverlayModel::move(QPointF pointer) {
    // The controller is needed for the snapshot and the state for the write; without either, the
    // drag changes nothing.
    if (!page_ || !page_->controller() || !page_->ui()) return;
    // The snapshot is taken before the write, so it holds the settings as they were before this
    // change.
    page_->controller()->recordUndoSnapshot(kUndoCoalescing);
    EditorUIState& ui = *page_->ui();
    PiPSettings pip = ui.pip();
    // geometry() is built from the settings before the change, so movedCenter keeps the box inside
    // the stage using the present half extents.
    pip.center = geometry().movedCenter({pointer.x(), pointer.y()});
    ui.setPip(pip);
}

void PiPOverlayModel::resize(QPointF pointer) {
    if (!page_ || !page_->controller() || !page_->ui()) return;
    page_->controller()->recordUndoSnapshot(kUndoCoalescing);
    // The flag is set on each change, not only the first, and stays on until endResize.
    page_->setPipResizing(true);
    EditorUIState& ui = *page_->ui();
    PiPSettings pip = ui.pip();
    // The handle distance grows in step with the current size, so the ratio cancels it out. The
    // result depends only on how far the pointer is from the centre, and repeated steps do not
    // compound.
    pip.size = geometry().resizedSize(pip.size, {pointer.x(), pointer.y()});
    ui.setPip(pip);
}

void PiPOverlayModel::endResize() {
    if (page_) page_->setPipResizing(false);
}

// This forwards to the page, whose pipHoveringChanged comes back here as statesChanged.
void PiPOverlayModel::setHovering(bool on) {
    if (page_) page_->setPipHovering(on);
}

}  // namespace tavix
