// What the "鼠标" panel decides: its cursor style tiles (label, tooltip, selected), ripple style pills and
// colour swatches, and their actions. The tiles and swatches write the compositor directly: no undo step, no
// autosave (the next save takes them along); without a compositor nothing is selected but the white swatch
// (the colour reads white then) and the actions do nothing. The panel's sliders and switches use the
// inspector's bindings.
//
// Thread: main thread. QML makes it as "CursorPanelModel" of "Tavix.Editor" and sets `page`.
#pragma once

#include "editor/panels/PanelModelBase.h"

#include <QVariantList>

namespace tavix {

class CursorPanelModel : public PanelModelBase {
    Q_OBJECT
    Q_PROPERTY(QVariantList cursorTiles READ cursorTiles NOTIFY changed)  // {label, help, selected}
    Q_PROPERTY(QVariantList rippleTiles READ rippleTiles NOTIFY changed)  // {label, selected}
    Q_PROPERTY(QVariantList swatches READ swatches NOTIFY changed)        // {name, color, selected}

public:
    explicit CursorPanelModel(QObject* parent = nullptr);

    QVariantList cursorTiles() const;
    QVariantList rippleTiles() const;
    QVariantList swatches() const;

    // The tile, pill or swatch at `index` of its list was clicked.
    Q_INVOKABLE void chooseCursorStyle(int index);
    Q_INVOKABLE void chooseRippleStyle(int index);
    Q_INVOKABLE void chooseRippleColor(int index);
};

}  // namespace tavix
