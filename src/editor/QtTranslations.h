// Qt's own texts in the language of the interface: whatever Qt itself words or formats inside Tavix's
// windows (its controls' texts, dates and sizes in the locale's form). Installs Qt's Simplified Chinese
// catalogues "qtbase_zh_CN.qm" and "qtdeclarative_zh_CN.qm" (Debian package qt6-translations-l10n) on the
// application and makes Chinese (China) the default locale. Only the windowed application does this; the
// command line keeps Qt's defaults.
// Thread: main thread, once the QGuiApplication exists. The translators belong to the application.
#pragma once

#include <QString>

namespace tavix {

inline constexpr const char* kQtCatalogues[] = {"qtbase_zh_CN.qm", "qtdeclarative_zh_CN.qm"};

// Installs each catalogue of kQtCatalogues found in `folder` (empty: Qt's own translations folder) and sets
// the default locale. A catalogue that is missing or does not load is logged (once per catalogue and process)
// and skipped; nothing else changes. Returns how many catalogues were installed.
int loadQtTranslations(const QString& folder = {});

}  // namespace tavix
