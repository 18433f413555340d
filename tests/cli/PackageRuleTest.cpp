// Which package the commands take: "--package" or the library's newest (with a camera.mov, for the camera
// sync diagnostic).
#include "cli/PackageRule.h"
#include "base/files/FolderLock.h"
#include "support/PackageFixture.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

namespace tavix::cli {
namespace {

namespace fs = std::filesystem;

// Writes packages into a scratch library step by step and checks which package each resolver picks
// at each point.
TEST(PackageRuleTest, PackageOptionElseTheNewestPackageOrTheNewestWithACamera) {
    ::tavix::testing::ScratchFolder library;
    // Writes a package folder into the library and, when asked, an empty camera.mov beside it.
    auto package = [&](const std::string& name, bool camera) {
        const fs::path folder = ::tavix::testing::writePackage(library.path(), name, "{}", "");
        if (camera) ::tavix::testing::writeFile(folder / "camera.mov", "");
        return folder;
    };
    struct Case {
        const char* name;
        Arguments args;
        std::optional<fs::path> newest, newestWithCamera;
    };
    // A separate empty folder stands in for a library with no packages.
    const fs::path empty = library / "empty";
    fs::create_directories(empty);
    // With several --package options the first one wins, and a named package is returned even
    // though it does not exist in the library.
    const std::vector<Case> emptyLibrary = {
        {"empty library", {"tavix"}, std::nullopt, std::nullopt},
        {"--package given", {"tavix", "--package", "x.recording", "--package", "y"}, "x.recording", "x.recording"},
    };
    for (const Case& c : emptyLibrary) {
        EXPECT_EQ(resolvePackage(c.args, empty), c.newest) << c.name;
        EXPECT_EQ(resolvePackageWithCamera(c.args, empty), c.newestWithCamera) << c.name;
    }

    package("20260101-100000.recording", true);
    // The three packages are written with names in time order. The newest one has no camera, so
    // the two resolvers must give different answers.
    const fs::path withCamera = package("20260101-110000.recording", true);
    const fs::path newest = package("20260101-120000.recording", false);
    // A bare --package with no value falls back to the library's choice. A package named without a
    // camera is still taken by the camera resolver.
    const std::vector<Case> cases = {
        {"no option", {"tavix"}, newest, withCamera},
        {"--package last", {"tavix", "--package"}, newest, withCamera},
        {"--package without a camera", {"tavix", "--package", newest.string()}, newest, newest},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(resolvePackage(c.args, library.path()), c.newest) << c.name;
        EXPECT_EQ(resolvePackageWithCamera(c.args, library.path()), c.newestWithCamera) << c.name;
    }

    // A package that a recording still writes into is passed over, unless it is named.
    const fs::path recording = package("20260101-130000.recording", true);
    // Holding the folder lock makes this package look like one that a recording is still writing
    // into.
    auto lock = files::FolderLock::acquire(recording);
    ASSERT_TRUE(lock) << lock.error();
    EXPECT_EQ(resolvePackage({"tavix"}, library.path()), newest);
    EXPECT_EQ(resolvePackageWithCamera({"tavix"}, library.path()), withCamera);
    EXPECT_EQ(resolvePackage({"tavix", "--package", recording.string()}, library.path()), recording);
}

}  // namespace
}  // namespace tavix::cli
