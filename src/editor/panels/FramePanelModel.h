// What the "画框" panel decides: the "启用" switch, whether the rows below it show (a compositor and the
// frame on), the background pills and the twelve palette swatches (selected by colour A alone), and their
// actions. All of them write the compositor directly: no undo step, no autosave; turning the frame off keeps
// every value. Without a compositor the switch reads off and nothing is written.
//
// Thread: main thread. QML makes it as "FramePanelModel" of "Tavix.Editor" and sets `page`.
#pragma once

#include "editor/panels/PanelModelBase.h"

#include <QVariantList>

namespace tavix {

class FramePanelModel : public PanelModelBase {
    Q_OBJECT
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY changed)
    Q_PROPERTY(bool showsDetails READ showsDetails NOTIFY changed)
    Q_PROPERTY(QVariantList backgroundTiles READ backgroundTiles NOTIFY changed)  // {label, selected}
    Q_PROPERTY(QVariantList palettes READ palettes NOTIFY changed)                // {name, colorA, colorB, selected}

public:
    explicit FramePanelModel(QObject* parent = nullptr);

    bool enabled() const;
    void setEnabled(bool on);
    bool showsDetails() const { return enabled(); }
    QVariantList backgroundTiles() const;
    QVariantList palettes() const;

    Q_INVOKABLE void chooseBackground(int index);
    // Colour A, then colour B of the palette at `index`.
    Q_INVOKABLE void choosePalette(int index);
};

}  // namespace tavix
