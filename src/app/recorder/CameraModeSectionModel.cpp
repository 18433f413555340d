/*
 * Builds the tiles afresh from the stored text on every read, so the only state kept is that text
 * and the session watch. A change of the recording state is forwarded as tilesEnabledChanged.
 */
#include "app/recorder/CameraModeSectionModel.h"

#include "app/recorder/CameraModeRules.h"

#include <QVariantMap>

namespace tavix::app {
namespace {
// The size is passed explicitly because a string_view need not end in a NUL.
QString qtText(std::string_view utf8) { return QString::fromUtf8(utf8.data(), qsizetype(utf8.size())); }
}  // namespace

CameraModeSectionModel::CameraModeSectionModel(QObject* parent) : QObject(parent) {
    // tilesEnabledChanged is also the session property's notify, so one signal covers both a new
    // session and a recording starting or ending.
    connect(&recording_, &RecordingWatch::changed, this, &CameraModeSectionModel::tilesEnabledChanged);
}

void CameraModeSectionModel::setStoredRaw(const QString& raw) {
    if (storedRaw_ == raw) return;
    storedRaw_ = raw;
    emit tilesChanged();
}

QVariantList CameraModeSectionModel::tiles() const {
    // The UTF-8 bytes live in this local, which keeps the view valid for the call.
    const QByteArray stored = storedRaw_.toUtf8();
    const CameraMode current = currentCameraMode(std::string_view(stored.constData(), stored.size()));
    QVariantList tiles;
    // Tiles follow the order of kAllCameraModes. Exactly one is selected, since unknown text falls
    // back to zoom.
    for (CameraMode mode : kAllCameraModes)
        tiles.append(QVariantMap{{"raw", qtText(rawValue(mode))},
                                 {"subtitle", qtText(cameraModeSubtitle(mode))},
                                 {"selected", mode == current}});
    return tiles;
}

bool CameraModeSectionModel::tilesEnabled() const { return cameraModeTilesEnabled(recording_.recording()); }

}  // namespace tavix::app
