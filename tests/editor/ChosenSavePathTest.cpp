// What the save dialog's answer means: Qt's own dialog answers the folder it shows joined with whatever was
// typed into its name field; the desktop's own dialog answers the file itself.
#include "editor/QuickSaveFileChooser.h"

#include <gtest/gtest.h>

#include <QUrl>

namespace tavix {
namespace {

TEST(ChosenSavePathTest, TheTypedTextDecidesWhereTheFileGoes) {
    const std::filesystem::path home = "/home/林";
    const QUrl shown = QUrl::fromLocalFile("/home/林/Videos");
    struct Case {
        QUrl answered;
        const char* expected;
    };
    const Case cases[] = {
        // What Qt 6.4's own dialog answers for a typed text, as a file URL or as a bare path.
        {QUrl::fromLocalFile("/home/林/Videos/demo.mp4"), "/home/林/Videos/demo.mp4"},
        {QUrl("/home/林/Videos/demo.mp4"), "/home/林/Videos/demo.mp4"},
        {QUrl::fromLocalFile("/home/林/Videos//srv/clips/demo.mp4"), "/srv/clips/demo.mp4"},
        {QUrl("/home/林/Videos//srv/clips/demo.mp4"), "/srv/clips/demo.mp4"},
        {QUrl::fromLocalFile("/home/林/Videos/~/x.mp4"), "/home/林/x.mp4"},
        {QUrl::fromLocalFile("/home/林/Videos/~"), "/home/林"},
        {QUrl::fromLocalFile("/home/林/Videos/片段/x.mp4"), "/home/林/Videos/片段/x.mp4"},
        {QUrl::fromLocalFile("/home/林/Videos/../x.mp4"), "/home/林/x.mp4"},
        {QUrl::fromLocalFile("/home/林/Videos/./a/../x.mp4"), "/home/林/Videos/x.mp4"},
        {QUrl::fromLocalFile("/home/林/Videos/~user/x.mp4"), "/home/林/Videos/~user/x.mp4"},  // only "~" is home
        // The desktop's own dialog: the file as it is, also outside the folder it started in.
        {QUrl::fromLocalFile("/srv/clips/demo.mp4"), "/srv/clips/demo.mp4"},
        {QUrl::fromLocalFile("/home/林/Videos2/demo.mp4"), "/home/林/Videos2/demo.mp4"},
    };
    for (const auto& [answered, expected] : cases) {
        const auto path = chosenSavePath(answered, shown, home);
        ASSERT_TRUE(path) << answered.toString().toStdString();
        EXPECT_EQ(*path, std::filesystem::path(expected)) << answered.toString().toStdString();
    }
    EXPECT_FALSE(chosenSavePath(QUrl("https://example.com/demo.mp4"), shown, home)) << "not on this machine";
    EXPECT_FALSE(chosenSavePath(QUrl(), shown, home));
    EXPECT_EQ(chosenSavePath(QUrl::fromLocalFile("/srv/demo.mp4"), QUrl(), home),
              std::filesystem::path("/srv/demo.mp4"))
        << "no folder known";
}

}  // namespace
}  // namespace tavix
