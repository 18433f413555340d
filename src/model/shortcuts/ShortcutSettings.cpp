/*
 * Holds the two zoom shortcuts and the manual-marks switch in memory, mirrored into the
 * SettingsStore. The shortcuts are stored as Shortcut::toJson bytes and the switch as a bool. The
 * constructor reads them in. Each setter updates its field and emits its signal only on a change,
 * then persist rewrites all three keys.
 */
#include "model/shortcuts/ShortcutSettings.h"

namespace tavix {
namespace {

const QString kZoomInKey = QStringLiteral("shortcut.zoomIn");
const QString kZoomOutKey = QStringLiteral("shortcut.zoomOut");
const QString kManualMarksKey = QStringLiteral("shortcut.manualMarksEnabled");

// Bad data falls back silently: it stays in the store until the next persist overwrites it.
Shortcut loadShortcut(const settings::SettingsStore& store, const QString& key, Shortcut fallback) {
    const std::optional<QByteArray> data = store.dataValue(key);
    if (!data) return fallback;
    // A stored value that fromJson rejects gives the fallback, the same as a missing key.
    return Shortcut::fromJson(std::string_view(data->constData(), size_t(data->size()))).value_or(fallback);
}

// Stores the value, and returns whether it changed.
template <class T>
bool assign(T& field, const T& value) {
    // The comparison uses the type's operator==, so for a Shortcut every modifier bit counts,
    // including the ignored ones.
    if (field == value) return false;
    field = value;
    return true;
}

}  // namespace

ShortcutSettings::ShortcutSettings(settings::SettingsStore& store, QObject* parent)
    : QObject(parent),
      store_(store),
      zoomIn_(loadShortcut(store, kZoomInKey, kDefaultZoomIn)),
      zoomOut_(loadShortcut(store, kZoomOutKey, kDefaultZoomOut)),
      manualMarksEnabled_(store.boolValue(kManualMarksKey).value_or(true)) {}

void ShortcutSettings::setZoomIn(const Shortcut& shortcut) {
    if (assign(zoomIn_, shortcut)) emit zoomInChanged();
    persist();
}

void ShortcutSettings::setZoomOut(const Shortcut& shortcut) {
    if (assign(zoomOut_, shortcut)) emit zoomOutChanged();
    persist();
}

void ShortcutSettings::setManualMarksEnabled(bool enabled) {
    if (assign(manualMarksEnabled_, enabled)) emit manualMarksEnabledChanged();
    persist();
}

void ShortcutSettings::persist() {
    store_.setData(kZoomInKey, QByteArray::fromStdString(zoomIn_.toJson()));
    store_.setData(kZoomOutKey, QByteArray::fromStdString(zoomOut_.toJson()));
    store_.setBool(kManualMarksKey, manualMarksEnabled_);
}

// Each setter persists, so a reset writes the store twice even when nothing changed.
void ShortcutSettings::resetToDefaults() {
    setZoomIn(kDefaultZoomIn);
    setZoomOut(kDefaultZoomOut);
}

}  // namespace tavix
