/*
 * Builds one process-wide QML engine on the first call of panelEngine, with the Tavix module's
 * import path and an image provider registered as "panels", and keeps the one SessionDesktop the
 * panels share. C++ hands pictures to QML through publishPanelImage, which first makes sure the
 * engine and its provider exist. QML reads them back by name through requestImage, possibly from
 * Qt Quick's loader threads, so both sides lock the same mutex.
 */
#include "capture/PanelEngine.h"

#include <QMutex>
#include <QMutexLocker>
#include <QQuickImageProvider>
#include <map>
#include <memory>

namespace tavix {
namespace {

constexpr char kModuleImportPath[] = "qrc:/qt/qml";  // where qml/CMakeLists.txt puts the Tavix module
constexpr char kModuleRoot[] = "qrc:/qt/qml/Tavix/";
constexpr char kProviderName[] = "panels";

// Qt Quick may ask for an image from its loader threads: the pictures are guarded.
class PanelImageProvider final : public QQuickImageProvider {
public:
    PanelImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

    QImage requestImage(const QString& id, QSize* size, const QSize&) override {
        // Only the part before '?' names the picture: "camera?7" and "camera?8" both find
        // "camera", so a changing suffix makes QML ask again for the same stored picture.
        const QString name = id.section(QLatin1Char('?'), 0, 0);
        QMutexLocker locker(&mutex_);
        const auto found = images_.find(name);
        // An unknown name yields a null image, and `size` gets that null image's size.
        const QImage image = found == images_.end() ? QImage() : found->second;
        if (size) *size = image.size();
        return image;
    }

    void publish(const QString& name, const QImage& image) {
        QMutexLocker locker(&mutex_);
        // A null image removes the entry, so later requests for that name get a null image.
        if (image.isNull())
            images_.erase(name);
        else
            images_[name] = image;
    }

private:
    QMutex mutex_;
    std::map<QString, QImage> images_;
};

PanelImageProvider* provider = nullptr;  // owned by the engine

}  // namespace

QQmlEngine& panelEngine() {
    // A function-local static: the lambda runs once, on the first call, and every later call
    // returns the same engine.
    static QQmlEngine* engine = [] {
        auto* made = new QQmlEngine;  // process-wide, like the panels; never torn down before Qt
        made->addImportPath(QString::fromLatin1(kModuleImportPath));
        provider = new PanelImageProvider;
        made->addImageProvider(QString::fromLatin1(kProviderName), provider);
        return made;
    }();
    return *engine;
}

const SessionDesktop& panelDesktop() {
    // Made on the first call and kept until exit; every caller shares this one desktop.
    static const std::unique_ptr<SessionDesktop> desktop = std::make_unique<SessionDesktop>("");
    return *desktop;
}

QUrl panelViewUrl(const char* relativePath) {
    return QUrl(QString::fromLatin1(kModuleRoot) + QString::fromLatin1(relativePath));
}

void publishPanelImage(const QString& name, const QImage& image) {
    // Called for its side effect: the first call sets `provider`, so `provider` is not null on the
    // next line.
    panelEngine();
    provider->publish(name, image);
}

}  // namespace tavix
