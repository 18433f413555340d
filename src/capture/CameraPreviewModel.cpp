/*
 * Polls the recorder's newest frame on a main-thread timer and turns each frame not yet shown into
 * the round card picture. It publishes that picture under one image name and changes the source
 * URL, so the view asks for it again.
 */
#include "capture/CameraPreviewModel.h"

#include "capture/CameraRecorder.h"
#include "capture/PanelEngine.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace tavix {
namespace {

const QString kImageName = QStringLiteral("camera");

}  // namespace

// side_ is at least 148 pixels: a ratio of 1.5 gives 222, and any ratio below 1 keeps 148.
CameraPreviewModel::CameraPreviewModel(const CameraRecorder& camera, double pixelsPerPoint, QObject* parent)
    : QObject(parent), camera_(camera), side_(int(std::ceil(kPicturePoints * std::max(1.0, pixelsPerPoint)))) {
    connect(&timer_, &QTimer::timeout, this, &CameraPreviewModel::refresh);
    timer_.start(kRefreshMs);
    // Shows a frame that is already available without waiting for the first tick.
    refresh();
}

QImage CameraPreviewModel::cardPicture(const camera::CameraFrame& frame, int side) {
    const uint8_t* pixels = frame.baseAddress();
    if (!pixels) return {};
    // BGRA bytes in memory are ARGB32 words on a little-endian machine; the frames are opaque.
    const QImage whole(pixels, frame.width, frame.height, frame.bytesPerRow, QImage::Format_RGB32);
    const int square = std::min(frame.width, frame.height);
    // For a 1280 x 720 frame the square is 720 pixels wide, starting at x 280.
    const QImage centre = whole.copy((frame.width - square) / 2, (frame.height - square) / 2, square, square);
    const QImage scaled =
        centre.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).mirrored(true, false);
    // Cut to the card's circle, so the view needs no mask of its own.
    QImage round(side, side, QImage::Format_ARGB32_Premultiplied);
    round.fill(Qt::transparent);
    QPainter painter(&round);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath circle;
    circle.addEllipse(QRectF(0, 0, side, side));
    painter.setClipPath(circle);
    painter.drawImage(0, 0, scaled);
    return round;
}

void CameraPreviewModel::refresh() {
    std::shared_ptr<const camera::CameraFrame> latest = camera_.latestFrame();
    // The same shared frame as last shown means no new one has arrived.
    if (!latest || latest == shown_) return;
    const QImage picture = cardPicture(*latest, side_);
    if (picture.isNull()) return;
    // The frame is kept only once its picture is made, so a frame without pixels is tried again at
    // the next tick.
    shown_ = std::move(latest);
    publishPanelImage(kImageName, picture);
    frameSource_ = QStringLiteral("image://panels/%1?%2").arg(kImageName).arg(++shownCount_);
    emit frameSourceChanged();
}

}  // namespace tavix
