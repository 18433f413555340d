/*
 * Checks that newUuid gives 36-character upper-case version-4 strings, with the third group
 * starting with 4 and the fourth with 8, 9, A or B, and that 200 calls give 200 different values.
 */
#include "base/files/Uuid.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

namespace tavix::files {
namespace {

TEST(UuidTest, VersionFourInUpperCaseWithoutBraces) {
    const std::regex shape("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const std::string uuid = newUuid();
        EXPECT_EQ(uuid.size(), 36u) << uuid;
        EXPECT_TRUE(std::regex_match(uuid, shape)) << uuid;
        seen.insert(uuid);
    }
    EXPECT_EQ(seen.size(), 200u);
}

}  // namespace
}  // namespace tavix::files
