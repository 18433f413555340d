/*
 * Readies a QML engine for the library page. It registers the page's C++ types once per process
 * and gives each engine the thumbnail provider unless the engine already has one under that id.
 */
#include "app/library/LibraryPageSetup.h"

#include "app/library/LibraryCards.h"
#include "app/library/LibraryPalette.h"
#include "app/library/LibraryView.h"
#include "app/library/PackageThumbnailProvider.h"

#include <QQmlEngine>
#include <mutex>

namespace tavix::app {
namespace {

constexpr char kAppUri[] = "Tavix.App";

void registerLibraryTypes() {
    // call_once means a second engine, or a repeated call, does not register the types again.
    static std::once_flag once;
    std::call_once(once, [] {
        qmlRegisterType<LibraryView>(kAppUri, 1, 0, "LibraryView");
        // QML can name LibraryCards, for example as a property type, but cannot create one.
        qmlRegisterUncreatableType<LibraryCards>(kAppUri, 1, 0, "LibraryCards", "LibraryView.cards makes them");
        qmlRegisterSingletonType<LibraryPalette>(
            kAppUri, 1, 0, "LibraryPalette", [](QQmlEngine*, QJSEngine*) -> QObject* { return new LibraryPalette; });
    });
}

}  // namespace

void prepareLibraryPage(QQmlEngine& engine) {
    registerLibraryTypes();
    const QString providerId = QString::fromLatin1(PackageThumbnailProvider::kProviderId);
    // The check makes a second call on the same engine harmless. The engine takes ownership of the
    // provider it is given.
    if (!engine.imageProvider(providerId)) engine.addImageProvider(providerId, new PackageThumbnailProvider);
}

}  // namespace tavix::app
