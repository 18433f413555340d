// What an engine needs before it shows the library page (qml/app/library/LibraryPage.qml), besides
// prepareInterfaceEngine: the page's C++ types in the QML module "Tavix.App" (LibraryView, LibraryCards,
// the LibraryPalette singleton) and the thumbnail provider (PackageThumbnailProvider).
// Thread: main thread; once per engine (types are registered once per process, the provider once per engine).
#pragma once

class QQmlEngine;

namespace tavix::app {

void prepareLibraryPage(QQmlEngine& engine);

}  // namespace tavix::app
