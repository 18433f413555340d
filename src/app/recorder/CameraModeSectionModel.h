// The logic of the recording page's camera-mode section ("镜头语言"), one per page: the two tiles (zoom,
// perspective) with their titles, subtitles and selection for the stored "cameraMode" text, and whether
// they work (not while recording). The section keeps no state: the page owns the stored text and writes
// what a tile's tap chose (its raw value).
// Thread: main thread. Holds the session by a guarded pointer.
#pragma once

#include "app/recorder/RecordingWatch.h"

#include <QObject>
#include <QString>
#include <QVariantList>

namespace tavix::app {

class CameraModeSectionModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString storedRaw READ storedRaw WRITE setStoredRaw NOTIFY tilesChanged)
    Q_PROPERTY(tavix::RecordingSession* session READ session WRITE setSession NOTIFY tilesEnabledChanged)
    // One map per mode, zoom first: raw (the title and what a tap stores), subtitle, selected.
    Q_PROPERTY(QVariantList tiles READ tiles NOTIFY tilesChanged)
    Q_PROPERTY(bool tilesEnabled READ tilesEnabled NOTIFY tilesEnabledChanged)

public:
    explicit CameraModeSectionModel(QObject* parent = nullptr);

    QString storedRaw() const { return storedRaw_; }
    void setStoredRaw(const QString& raw);
    RecordingSession* session() const { return recording_.session(); }
    void setSession(RecordingSession* session) { recording_.setSession(session); }

    QVariantList tiles() const;
    bool tilesEnabled() const;

signals:
    void tilesChanged();
    void tilesEnabledChanged();

private:
    QString storedRaw_;
    RecordingWatch recording_;
};

}  // namespace tavix::app
