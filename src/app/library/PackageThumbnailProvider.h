// The library cards' pictures for Qt Quick: "image://librarythumb/<package>" gives the package's
// RecordingLibrary::thumbnail (thumb.jpg, made from screen.mov on first demand), asked for anew at each
// request: Images that show it turn their cache off, so thumb.jpg stays the only cache. A package without
// a picture gives one transparent pixel, so whatever the card draws beneath shows through.
// Thread: the GUI thread (Images load it synchronously, as the library's thumbnail is a main-thread call).
#pragma once

#include <QQuickImageProvider>
#include <filesystem>

namespace tavix::app {

class PackageThumbnailProvider : public QQuickImageProvider {
public:
    static constexpr const char* kProviderId = "librarythumb";

    PackageThumbnailProvider();

    // The image source that shows a package's thumbnail.
    static QString imageSource(const std::filesystem::path& package);

    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;
};

}  // namespace tavix::app
