/*
 * Builds the cursor panel's tile, pill and swatch lists from PictureChoices' fixed tables. In each
 * list, the entry matching the compositor's current setting is marked selected. A clicked index
 * maps back to its table entry, which is written to the compositor. The base class raises changed
 * on the compositor's cursor and ripple signals, so the lists are rebuilt after each write.
 */
#include "editor/panels/CursorPanelModel.h"

#include "editor/panels/PictureChoices.h"

#include <QColor>
#include <QVariantMap>

namespace tavix {

using namespace panels;

namespace {

// The ripple colour assumed without a compositor; it equals the white preset, so only that swatch
// reads selected then.
const Rgba kNoRendererColor{1, 1, 1, 1};

}  // namespace

CursorPanelModel::CursorPanelModel(QObject* parent)
    : PanelModelBase({&CompositorSettings::cursorChanged, &CompositorSettings::rippleChanged}, parent) {}

QVariantList CursorPanelModel::cursorTiles() const {
    const CompositorSettings* settings = renderer();
    QVariantList tiles;
    for (const CursorStyleChoice& choice : cursorStyleChoices()) {
        // The label is the style's raw value string; a tile is selected only when a compositor
        // exists and uses that style.
        tiles.append(QVariantMap{{"label", QString::fromUtf8(rawValue(choice.style))},
                                 {"help", QString::fromUtf8(choice.help)},
                                 {"selected", settings && settings->cursorStyleValue() == choice.style}});
    }
    return tiles;
}

QVariantList CursorPanelModel::rippleTiles() const {
    const CompositorSettings* settings = renderer();
    QVariantList tiles;
    for (const RippleStyleChoice& choice : rippleStyleChoices()) {
        tiles.append(QVariantMap{{"label", QString::fromUtf8(choice.label)},
                                 {"selected", settings && settings->settings().rippleSettings.style == choice.style}});
    }
    return tiles;
}

QVariantList CursorPanelModel::swatches() const {
    const CompositorSettings* settings = renderer();
    // Selection compares only red, green and blue within kColorMatch, so alpha never affects which
    // swatch is selected.
    const Rgba current = settings ? settings->settings().rippleSettings.color : kNoRendererColor;
    QVariantList swatches;
    for (const RipplePreset& preset : ripplePresets()) {
        // The colour shown is opaque; the preset's alpha only matters when the swatch is chosen.
        swatches.append(QVariantMap{{"name", QString::fromUtf8(preset.name)},
                                    {"color", QColor::fromRgbF(preset.color.r, preset.color.g, preset.color.b)},
                                    {"selected", sameColor(current, preset.color)}});
    }
    return swatches;
}

void CursorPanelModel::chooseCursorStyle(int index) {
    // When entryAt yields no entry, the click does nothing.
    const CursorStyleChoice* choice = entryAt(cursorStyleChoices(), index);
    if (CompositorSettings* settings = renderer(); settings && choice) settings->setCursorStyleValue(choice->style);
}

void CursorPanelModel::chooseRippleStyle(int index) {
    const RippleStyleChoice* choice = entryAt(rippleStyleChoices(), index);
    CompositorSettings* settings = renderer();
    if (!settings || !choice) return;
    // A pill writes both the style, as its raw integer, and that style's duration; for example
    // "ring" sets 0.4 s.
    settings->setRippleStyle(int(rawValue(choice->style)));
    settings->setRippleDuration(choice->duration);
}

void CursorPanelModel::chooseRippleColor(int index) {
    const RipplePreset* preset = entryAt(ripplePresets(), index);
    if (CompositorSettings* settings = renderer(); settings && preset) {
        const Rgba& c = preset->color;
        // The written colour keeps the preset's alpha, unlike the opaque swatch shown.
        settings->setRippleColor(QColor::fromRgbF(c.r, c.g, c.b, c.a));
    }
}

}  // namespace tavix
