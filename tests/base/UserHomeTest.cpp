/*
 * Checks that userDatabaseHome gives the same absolute path while HOME points elsewhere. HOME is
 * restored, or unset again, before the comparison, so a failed expectation cannot leave it
 * changed.
 */
#include "base/files/UserHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace tavix::files {
namespace {

TEST(UserHomeTest, TheUserDatabaseHomeDoesNotFollowTheHomeVariable) {
    const std::optional<std::filesystem::path> before = userDatabaseHome();
    ASSERT_TRUE(before) << "the test user has a record with a home";
    EXPECT_TRUE(before->is_absolute()) << *before;

    const char* saved = std::getenv("HOME");
    const std::optional<std::string> previous = saved ? std::optional<std::string>(saved) : std::nullopt;
    ::setenv("HOME", "/elsewhere/sandbox-home", 1);
    const std::optional<std::filesystem::path> moved = userDatabaseHome();
    previous ? ::setenv("HOME", previous->c_str(), 1) : ::unsetenv("HOME");
    EXPECT_EQ(moved, before);
}

}  // namespace
}  // namespace tavix::files
