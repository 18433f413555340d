/*
 * Reads the stored text once at construction, defaulting to zoom's raw value. setRaw writes to the
 * store before comparing, and modeFromRaw maps any unknown text to zoom.
 */
#include "app/recorder/CameraModeSetting.h"

namespace tavix::app {

CameraModeSetting::CameraModeSetting(settings::SettingsStore& store, QObject* parent)
    : QObject(parent),
      store_(store),
      raw_(store.stringValue(QString::fromLatin1(kKey))
               .value_or(QString::fromUtf8(rawValue(CameraMode::zoom).data(), rawValue(CameraMode::zoom).size()))) {}

void CameraModeSetting::setRaw(const QString& raw) {
    // Written before the equality check, so even an unchanged assignment reaches the store.
    store_.setString(QString::fromLatin1(kKey), raw);
    if (raw == raw_) return;
    raw_ = raw;
    emit rawChanged();
}

CameraMode CameraModeSetting::modeFromRaw(const QString& raw) {
    // toStdString yields UTF-8, the form cameraModeFromRaw compares against.
    return cameraModeFromRaw(raw.toStdString()).value_or(CameraMode::zoom);
}

}  // namespace tavix::app
