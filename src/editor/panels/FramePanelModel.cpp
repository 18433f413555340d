/*
 * Reads the frame settings from the compositor for the frame panel's switch, background pills and
 * palette swatches, and writes a click back to it. Backgrounds come from kAllFrameBackgrounds and
 * palettes from gradientPresets, each addressed by the index the view clicked. The base class
 * raises changed on the compositor's frameChanged, which rebuilds every list.
 */
#include "editor/panels/FramePanelModel.h"

#include "editor/panels/PictureChoices.h"
#include "model/settings/FramePresets.h"
#include "model/settings/FrameStyle.h"

#include <QColor>
#include <QVariantMap>

namespace tavix {

using namespace panels;

namespace {

// The colour A assumed without a compositor, compared against each palette's colour A.
const Rgba kNoRendererColor{0, 0, 0, 1};

// opaque feeds the swatches shown; withAlpha feeds writes, so stored colours keep the preset's
// alpha.
QColor opaque(const Rgba& c) { return QColor::fromRgbF(c.r, c.g, c.b); }
QColor withAlpha(const Rgba& c) { return QColor::fromRgbF(c.r, c.g, c.b, c.a); }

}  // namespace

FramePanelModel::FramePanelModel(QObject* parent) : PanelModelBase({&CompositorSettings::frameChanged}, parent) {}

bool FramePanelModel::enabled() const {
    const CompositorSettings* settings = renderer();
    return settings && settings->frameEnabled();
}

void FramePanelModel::setEnabled(bool on) {
    if (CompositorSettings* settings = renderer()) {
        settings->setFrameEnabled(on);
    } else {
        // With no compositor no frameChanged can arrive, so changed alone makes the view re-read
        // enabled, which is false.
        emit changed();  // the switch shows off again
    }
}

QVariantList FramePanelModel::backgroundTiles() const {
    const CompositorSettings* settings = renderer();
    QVariantList tiles;
    for (FrameStyle::Background kind : kAllFrameBackgrounds) {
        // The pill label is the kind's raw value string, the same string chooseBackground writes.
        tiles.append(QVariantMap{{"label", QString::fromUtf8(rawValue(kind))},
                                 {"selected", settings && settings->settings().frameStyle.background == kind}});
    }
    return tiles;
}

QVariantList FramePanelModel::palettes() const {
    const CompositorSettings* settings = renderer();
    // Only colour A decides selection, so palettes sharing colour A would all read selected.
    const Rgba current = settings ? settings->settings().frameStyle.colorA : kNoRendererColor;
    QVariantList palettes;
    for (const GradientPreset& preset : gradientPresets()) {
        palettes.append(QVariantMap{{"name", QString::fromUtf8(preset.name)},
                                    {"colorA", opaque(preset.colorA)},
                                    {"colorB", opaque(preset.colorB)},
                                    {"selected", sameColor(current, preset.colorA)}});
    }
    return palettes;
}

void FramePanelModel::chooseBackground(int index) {
    // Indexes outside kAllFrameBackgrounds are ignored before the array is indexed.
    if (index < 0 || size_t(index) >= std::size(kAllFrameBackgrounds)) return;
    if (CompositorSettings* settings = renderer())
        settings->setFrameBackground(QString::fromUtf8(rawValue(kAllFrameBackgrounds[index])));
}

void FramePanelModel::choosePalette(int index) {
    const GradientPreset* preset = entryAt(gradientPresets(), index);
    if (!preset) return;
    // Colour A and colour B are two separate writes, each through its own renderer() lookup.
    if (CompositorSettings* settings = renderer()) settings->setFrameColorA(withAlpha(preset->colorA));
    if (CompositorSettings* settings = renderer()) settings->setFrameColorB(withAlpha(preset->colorB));
}

}  // namespace tavix
