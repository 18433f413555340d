// The editing mode chosen for the next recording, remembered in the user's settings under "cameraMode" as its
// text ("放大" or "3D 透视"; "放大" when nothing is stored). Any other stored text is kept as it is and
// records in zoom mode.
// Thread: main thread. Holds the store by reference; the store outlives the object.
// Notifies: rawChanged only when the text changed; every assignment is written, changed or not.
#pragma once

#include "base/settings/SettingsStore.h"
#include "model/CameraMode.h"

#include <QObject>
#include <QString>

namespace tavix::app {

class CameraModeSetting : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString raw READ raw WRITE setRaw NOTIFY rawChanged)

public:
    static constexpr char kKey[] = "cameraMode";

    explicit CameraModeSetting(settings::SettingsStore& store, QObject* parent = nullptr);

    QString raw() const { return raw_; }
    void setRaw(const QString& raw);

    // The mode a recording started now uses: perspective for "3D 透视", zoom for every other text.
    CameraMode mode() const { return modeFromRaw(raw_); }
    static CameraMode modeFromRaw(const QString& raw);

signals:
    void rawChanged();

private:
    settings::SettingsStore& store_;
    QString raw_;
};

}  // namespace tavix::app
