/*
 * Drives the lens panel from the compositor's 3D camera settings: the switch, the preset tiles
 * with their angles and selection, and the tilt warning. Each write is followed by a camera path
 * rebuild through the controller. The base class raises changed on lensChanged. The static helpers
 * give the view the preset miniatures' geometry.
 */
#include "editor/panels/LensPanelModel.h"

#include "editor/panels/PictureChoices.h"
#include "render/controller/PreviewController.h"

#include <QColor>
#include <QVariantMap>

namespace tavix {

using namespace panels;

LensPanelModel::LensPanelModel(QObject* parent) : PanelModelBase({&CompositorSettings::lensChanged}, parent) {}

bool LensPanelModel::enabled() const {
    const CompositorSettings* settings = renderer();
    return settings && settings->lensEnabled();
}

void LensPanelModel::setEnabled(bool on) {
    if (CompositorSettings* settings = renderer()) settings->setLensEnabled(on);
    // The rebuild runs even without a compositor, as long as a controller exists.
    rebuild();
    // Emitted on every call, in addition to any lensChanged the write raises.
    emit changed();  // without a compositor the switch shows off again
}

QVariantList LensPanelModel::presets() const {
    const CompositorSettings* settings = renderer();
    QVariantList presets;
    // Tints repeat by index modulo their count; five presets and five tints give each preset its
    // own.
    const std::span<const Rgba> tints = presetTints();
    for (size_t i = 0; i < cameraPresets().size(); ++i) {
        const CameraPreset& preset = cameraPresets()[i];
        const Rgba& tint = tints[i % tints.size()];
        presets.append(
            QVariantMap{{"name", QString::fromUtf8(preset.name)},
                        {"tint", QColor::fromRgbF(tint.r, tint.g, tint.b)},
                        {"fov", preset.settings.fov},
                        {"yaw", preset.settings.yaw},
                        {"pitch", preset.settings.pitch},
                        {"roll", preset.settings.roll},
                        {"selected", settings && presetMatches(settings->settings().camera3D, preset.settings)}});
    }
    return presets;
}

QString LensPanelModel::tiltMessage() const {
    const CompositorSettings* settings = renderer();
    if (!settings) return {};
    const Camera3DSettings& lens = settings->settings().camera3D;
    // Empty unless the tilt nears this fov's limit or the view is wide; for example, yaw 0 and
    // pitch 0 give tilt 0, so only a fov above 42 warns.
    return QString::fromStdString(tiltCheck(lens.fov, lens.yaw, lens.pitch).message);
}

void LensPanelModel::applyPreset(int index) {
    const CameraPreset* preset = entryAt(cameraPresets(), index);
    if (!preset) return;
    if (CompositorSettings* settings = renderer()) settings->setCamera3D(preset->settings);
    rebuild();
}

void LensPanelModel::rebuild() {
    if (PreviewController* owner = controller()) owner->rebuildCameraTrack();
}

QMatrix4x4 LensPanelModel::plateTransform(double width, double height, double fov, double yaw, double pitch,
                                          double roll, double phase) {
    // The miniature always uses an enabled lens with the given angles, whatever the compositor
    // holds.
    return panels::plateTransform(width, height, Camera3DSettings{true, fov, yaw, pitch, roll}, phase);
}

double LensPanelModel::perspective(double fov) { return tilePerspective(fov); }

}  // namespace tavix
