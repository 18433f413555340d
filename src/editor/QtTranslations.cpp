/*
 * Loads every catalogue of kQtCatalogues from the given folder, or from Qt's translations path
 * when the folder is empty, and installs each one that loads on the application. Translators that
 * fail are deleted. The default locale is then set however many catalogues loaded, and the count
 * installed is returned.
 */
#include "editor/QtTranslations.h"

#include "base/log/Log.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QSet>
#include <QTranslator>

namespace tavix {

int loadQtTranslations(const QString& folder) {
    // Remembers the files already logged, so repeat calls report each missing path only once per
    // process.
    static QSet<QString> reported;  // main thread only
    const QString where = folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : folder;
    int installed = 0;
    for (const char* catalogue : kQtCatalogues) {
        const QString file = QDir(where).filePath(QString::fromUtf8(catalogue));
        // Parented to the application, so an installed translator lives as long as it does.
        auto* translator = new QTranslator(QCoreApplication::instance());
        if (translator->load(file) && QCoreApplication::installTranslator(translator)) {
            ++installed;
            continue;
        }
        delete translator;
        if (!reported.contains(file)) {
            reported.insert(file);
            TAVIX_LOG("interface", notice,
                      "Qt's dialogs keep their English texts: %s is missing or unreadable "
                      "(package qt6-translations-l10n)",
                      file.toUtf8().constData());
        }
    }
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    return installed;
}

}  // namespace tavix
