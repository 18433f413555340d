// The zoom-mark shortcuts and the manual-marks switch, kept in the user defaults.
// Thread: main thread. Every setter writes the user defaults synchronously.
// Observable: a setter notifies only when the value changes, but always persists all three values.
// Owns: nothing; the store must outlive this object.
#pragma once

#include "model/shortcuts/Shortcut.h"
#include "base/settings/SettingsStore.h"

#include <QObject>

namespace tavix {

class ShortcutSettings : public QObject {
    Q_OBJECT
    Q_PROPERTY(tavix::Shortcut zoomIn READ zoomIn WRITE setZoomIn NOTIFY zoomInChanged)
    Q_PROPERTY(tavix::Shortcut zoomOut READ zoomOut WRITE setZoomOut NOTIFY zoomOutChanged)
    Q_PROPERTY(
        bool manualMarksEnabled READ manualMarksEnabled WRITE setManualMarksEnabled NOTIFY manualMarksEnabledChanged)

public:
    static constexpr Shortcut kDefaultZoomIn{18, Shortcut::kOption};   // Alt+1 on a US layout
    static constexpr Shortcut kDefaultZoomOut{19, Shortcut::kOption};  // Alt+2 on a US layout

    // Loads the three values from the store; a missing or undecodable value gives its default.
    // Writes nothing.
    explicit ShortcutSettings(settings::SettingsStore& store, QObject* parent = nullptr);

    Shortcut zoomIn() const { return zoomIn_; }
    Shortcut zoomOut() const { return zoomOut_; }
    bool manualMarksEnabled() const { return manualMarksEnabled_; }

    void setZoomIn(const Shortcut& shortcut);
    void setZoomOut(const Shortcut& shortcut);
    void setManualMarksEnabled(bool enabled);

    // Writes all three values to the store.
    void persist();
    // Both shortcuts back to their defaults through their setters; the manual-marks switch stays.
    Q_INVOKABLE void resetToDefaults();

signals:
    void zoomInChanged();
    void zoomOutChanged();
    void manualMarksEnabledChanged();

private:
    settings::SettingsStore& store_;
    Shortcut zoomIn_;
    Shortcut zoomOut_;
    bool manualMarksEnabled_;
};

}  // namespace tavix
