// Where a path typed into a file dialog's field leads: taken literally, an absolute path is itself, "~" is
// the home folder, anything else lies in the folder the dialog shows.
#include "editor/dialogs/TypedPath.h"

#include <gtest/gtest.h>

namespace tavix {
namespace {

TEST(TypedPathTest, TheTypedTextDecidesWhereItLeads) {
    const std::filesystem::path home = "/home/林", shown = "/home/林/Videos";
    struct Case {
        const char* typed;
        const char* expected;
    };
    for (const auto& [typed, expected] : {
             Case{"demo.mp4", "/home/林/Videos/demo.mp4"}, Case{"片段/demo.mp4", "/home/林/Videos/片段/demo.mp4"},
             Case{"/srv/clips/demo.mp4", "/srv/clips/demo.mp4"}, Case{"/srv/clips/", "/srv/clips"}, Case{"/", "/"},
             Case{"~", "/home/林"}, Case{"~/", "/home/林"}, Case{"~/out/e1.mp4", "/home/林/out/e1.mp4"},
             Case{"~user/x.mp4", "/home/林/Videos/~user/x.mp4"},  // only "~" is home
             Case{"..", "/home/林"}, Case{"../x.mp4", "/home/林/x.mp4"}, Case{"./a/../x.mp4", "/home/林/Videos/x.mp4"},
             Case{" 前后有空格 .mp4", "/home/林/Videos/ 前后有空格 .mp4"},  // a name is taken as it is
         }) {
        const auto target = typedPathTarget(typed, shown, home);
        ASSERT_TRUE(target) << typed;
        EXPECT_EQ(*target, std::filesystem::path(expected)) << typed;
    }
    EXPECT_FALSE(typedPathTarget("", shown, home));
    EXPECT_FALSE(typedPathTarget("   ", shown, home));
}

TEST(TypedPathTest, AFolderIsNamedByItsFormOnlyWithATrailingSlashOrAsHomeOrDots) {
    for (const char* folder : {"out/", "/srv/", "~", ".", ".."}) EXPECT_TRUE(namesFolderByForm(folder)) << folder;
    for (const char* other : {"out", "/srv", "~/x", "a.mp4", "..a"}) EXPECT_FALSE(namesFolderByForm(other)) << other;
}

}  // namespace
}  // namespace tavix
