// Qt's own Simplified Chinese catalogues: both load from Qt's translations folder (package
// qt6-translations-l10n) and make Qt's texts Chinese; a folder without them installs nothing, and either
// way Chinese (China) becomes the default locale that Qt Quick's dialogs format dates with.
#include "editor/QtTranslations.h"
#include "support/CoreApplication.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLocale>

namespace tavix {
namespace {

TEST(QtTranslationsTest, QtsCataloguesLoadAndAMissingOneChangesNothingElse) {
    testing::coreApplication();
    testing::ScratchFolder empty;
    EXPECT_EQ(loadQtTranslations(QString::fromStdString(empty.path().string())), 0);
    EXPECT_EQ(QLocale().language(), QLocale::Chinese);
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancel");

    EXPECT_EQ(loadQtTranslations(), 2) << "qtbase_zh_CN.qm and qtdeclarative_zh_CN.qm";
    EXPECT_NE(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancel") << "Qt's own buttons are Chinese";
}

}  // namespace
}  // namespace tavix
