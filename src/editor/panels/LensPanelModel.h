// What the "视角" panel decides: the "启用" switch, whether rows 2 on show (a compositor and the lens on),
// the five camera presets (name, tint, angles, selected by the match test), the tilt message, and the
// switch's and the presets' actions. Both write the compositor directly (no undo step; a preset writes the
// whole lens as one change) and then rebuild the camera path once, which schedules the autosave; without a
// compositor they only rebuild. The degree rows use the inspector's DegreeRow.
//
// Thread: main thread. QML makes it as "LensPanelModel" of "Tavix.Editor" and sets `page`.
#pragma once

#include "editor/panels/PanelModelBase.h"

#include <QMatrix4x4>
#include <QVariantList>

namespace tavix {

class LensPanelModel : public PanelModelBase {
    Q_OBJECT
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY changed)
    Q_PROPERTY(bool showsDetails READ showsDetails NOTIFY changed)
    // {name, tint, fov, yaw, pitch, roll, selected}, in the presets' order.
    Q_PROPERTY(QVariantList presets READ presets NOTIFY changed)
    Q_PROPERTY(QString tiltMessage READ tiltMessage NOTIFY changed)  // "" for none

public:
    explicit LensPanelModel(QObject* parent = nullptr);

    bool enabled() const;
    void setEnabled(bool on);
    bool showsDetails() const { return enabled(); }
    QVariantList presets() const;
    QString tiltMessage() const;

    Q_INVOKABLE void applyPreset(int index);

    // The preset tile's miniature, for its view: the plate's transform in its own coordinates, and the
    // perspective strength of a field of view.
    Q_INVOKABLE static QMatrix4x4 plateTransform(double width, double height, double fov, double yaw, double pitch,
                                                 double roll, double phase);
    Q_INVOKABLE static double perspective(double fov);

private:
    void rebuild();
};

}  // namespace tavix
