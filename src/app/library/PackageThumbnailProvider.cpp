/*
 * Serves card thumbnails to Qt Quick. imageSource turns a package path into a URL whose id is the
 * path's bytes in unpadded base64url. requestImage reverses that, asks RecordingLibrary::thumbnail
 * using a movie frame grabber and still-image files, and copies the RGBA frame into a QImage. A
 * bad id or a missing picture gives a transparent 1×1 image, and a valid requested size rescales
 * the result.
 */
#include "app/library/PackageThumbnailProvider.h"

#include "model/library/RecordingLibrary.h"
#include "platform/media/MediaThumbnailSources.h"

#include <QByteArray>
#include <QImage>

namespace tavix::app {
namespace {

// The package path as one URL segment of letters, digits, "-" and "_": any byte of a path survives it.
constexpr auto kIdEncoding = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

}  // namespace

PackageThumbnailProvider::PackageThumbnailProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

QString PackageThumbnailProvider::imageSource(const std::filesystem::path& package) {
    return QStringLiteral("image://%1/%2")
        .arg(QString::fromLatin1(kProviderId),
             QString::fromLatin1(QByteArray::fromStdString(package.string()).toBase64(kIdEncoding)));
}

QImage PackageThumbnailProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize) {
    // An id that is not valid base64url skips the lookup and falls through to the transparent
    // pixel.
    const auto decoded = QByteArray::fromBase64Encoding(id.toLatin1(), kIdEncoding);
    QImage image;
    if (decoded) {
        media::MediaMovieFrameGrabber grabber;
        media::MediaStillImageFiles images;
        if (auto frame = RecordingLibrary::thumbnail(decoded.decoded.toStdString(), grabber, images)) {
            // The QImage wraps the frame's buffer with four bytes per pixel per row. copy() gives
            // it its own pixels before the frame goes out of scope.
            image =
                QImage(frame->rgba.data(), frame->widthPx, frame->heightPx, frame->widthPx * 4, QImage::Format_RGBA8888)
                    .copy();
        }
    }
    if (image.isNull()) {
        image = QImage(1, 1, QImage::Format_RGBA8888);
        image.fill(Qt::transparent);
    } else if (requestedSize.isValid() && !requestedSize.isEmpty()) {
        // The result covers the requested size and may overflow one side. A 1600×900 frame asked
        // for at 320×320 comes out 320 high and wider than 320.
        image = image.scaled(requestedSize, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    }
    // Reports the returned image's actual size, not the requested one.
    if (size) *size = image.size();
    return image;
}

}  // namespace tavix::app
