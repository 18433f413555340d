/*
 * Answers the 画中画 panel's questions from the page's controller and interface state, fetching both
 * through the page on each call. rewire keeps every signal link in connections_ and rebuilds them
 * whenever the page, its controller or its state changes. As a result, changed fires only for
 * project or picture-in-picture edits of the objects the page holds now. Writes copy pip(), change
 * one part and hand it back through setPip or setPipCenter.
 */
#include "editor/panels/PipPanelModel.h"

#include "model/settings/FramePresets.h"
#include "model/settings/PiPSettings.h"

#include <QVariantMap>

namespace tavix {

PipPanelModel::PipPanelModel(QObject* parent) : QObject(parent) {}

void PipPanelModel::setPage(EditorPageModel* page) {
    if (page == page_) return;
    // No separate disconnect is needed: the old page's links are all in connections_, which rewire
    // drops first.
    page_ = page;
    rewire();
    emit pageChanged();
}

void PipPanelModel::rewire() {
    // The links to the previous page, controller and state are dropped before new ones are made,
    // so a replaced object no longer fires changed here.
    for (const QMetaObject::Connection& connection : connections_) disconnect(connection);
    connections_.clear();
    if (page_) {
        // controllerChanged and uiChanged rerun rewire, which reconnects to the new objects. The
        // page links are made again on each run, so each exists once.
        connections_.push_back(connect(page_, &EditorPageModel::controllerChanged, this, &PipPanelModel::rewire));
        connections_.push_back(connect(page_, &EditorPageModel::uiChanged, this, &PipPanelModel::rewire));
        if (PreviewController* controller = page_->controller())
            connections_.push_back(
                connect(controller, &PreviewController::projectChanged, this, &PipPanelModel::changed));
        if (EditorUIState* state = ui())
            connections_.push_back(connect(state, &EditorUIState::pipChanged, this, &PipPanelModel::changed));
    }
    // This is emitted once at the end, so the view rereads every property after a rewire, a null
    // page included.
    emit changed();
}

bool PipPanelModel::hasCamera() const {
    const PreviewController* controller = page_ ? page_->controller() : nullptr;
    // All three must hold: a controller, an open project and a camera URL. If any is missing, the
    // rows stay hidden.
    return controller && controller->project() && controller->project()->cameraURL().has_value();
}

// Without a state the details stay hidden even when a camera exists.
bool PipPanelModel::showsDetails() const { return hasCamera() && ui() && ui()->pip().enabled; }

bool PipPanelModel::showsCornerRadius() const {
    return showsDetails() && ui()->pip().shape == PiPSettings::Shape::rounded;
}

// There is one tile per entry of kAllPiPShapes, in that order, so a tile's index is the one
// chooseShape takes. Without a state no tile is selected.
QVariantList PipPanelModel::shapeTiles() const {
    const EditorUIState* state = ui();
    QVariantList tiles;
    for (PiPSettings::Shape shape : kAllPiPShapes)
        tiles.append(QVariantMap{{"label", QString::fromUtf8(rawValue(shape))},
                                 {"selected", state && state->pip().shape == shape}});
    return tiles;
}

QStringList PipPanelModel::corners() {
    QStringList names;
    // The names come from the same corner table cornerCenter reads, so button i moves to corner i.
    for (const PiPCornerPreset& corner : pipCornerPresets()) names.append(QString::fromUtf8(corner.name));
    return names;
}

void PipPanelModel::chooseShape(int index) {
    // Indexes outside kAllPiPShapes, such as -1 or the count itself, are rejected before the array
    // is read.
    if (index < 0 || size_t(index) >= std::size(kAllPiPShapes)) return;
    if (EditorUIState* state = ui()) {
        // The whole settings are copied and only the shape is changed, so every other field is
        // written back as it was.
        PiPSettings next = state->pip();
        next.shape = kAllPiPShapes[index];
        state->setPip(next);
    }
}

QPointF PipPanelModel::center() const {
    const EditorUIState* state = ui();
    return state ? state->pipCenter() : QPointF();
}

QPointF PipPanelModel::cornerCenter(int index) const {
    const std::span<const PiPCornerPreset> presets = pipCornerPresets();
    // An out-of-range index such as -1 gives the current centre, so a move towards it goes
    // nowhere.
    if (index < 0 || size_t(index) >= presets.size()) return center();
    return {presets[size_t(index)].center.x, presets[size_t(index)].center.y};
}

void PipPanelModel::moveCenter(QPointF center) {
    if (EditorUIState* state = ui()) state->setPipCenter(center);
}

}  // namespace tavix
