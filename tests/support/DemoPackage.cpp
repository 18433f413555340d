/*
 * Builds the demo package only once, by running the repository's make-demo-package script into a
 * function-local static scratch folder, and returns the same path to every caller.
 */
#include "support/DemoPackage.h"

#include "support/MediaFixtures.h"
#include "support/ScratchFolder.h"

namespace tavix::testing {

const std::filesystem::path& demoPackage() {
    static const ScratchFolder folder;
    static const std::filesystem::path package = [] {
        std::filesystem::path p = folder / "20260101-120000.recording";
        media::testing::runCommand(std::string(TAVIX_SOURCE_DIR) + "/scripts/make-demo-package '" + p.string() +
                                   "' --seconds 2 --size 320x180");
        return p;
    }();
    return package;
}

}  // namespace tavix::testing
