// The live picture of the camera panel: the camera recorder's newest frame, mirrored (as a mirror shows the
// user), cut to a centred square (aspect fill), scaled to the card and cut to its circle, published to the panel's view
// as "image://panels/camera?<n>" whenever a new frame arrived. Thread: main thread; the frames are read from the
// recorder with its thread-safe latestFrame. The camera recorder is the caller's and must outlive the model.
#pragma once

#include "platform/camera/CameraFrame.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>

namespace tavix {

class CameraRecorder;

class CameraPreviewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString frameSource READ frameSource NOTIFY frameSourceChanged)

public:
    static constexpr int kPicturePoints = 148;
    static constexpr int kRefreshMs = 33;  // about the camera's own 30 frames a second

    // `pixelsPerPoint`: the panel's device pixel ratio, so the picture is sharp.
    CameraPreviewModel(const CameraRecorder& camera, double pixelsPerPoint, QObject* parent = nullptr);

    // The frame as the card shows it: mirrored horizontally, the centred square of it, `side` pixels,
    // cut to a circle (transparent outside).
    static QImage cardPicture(const camera::CameraFrame& frame, int side);

    QString frameSource() const { return frameSource_; }

signals:
    void frameSourceChanged();

private:
    void refresh();

    const CameraRecorder& camera_;
    const int side_;
    QTimer timer_;
    std::shared_ptr<const camera::CameraFrame> shown_;
    int shownCount_ = 0;
    QString frameSource_;
};

}  // namespace tavix
