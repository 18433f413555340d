/*
 * Sets and reads a test file's access list by running setfacl and getfacl through the media test
 * helper's runCommand, with the path wrapped in single quotes so the shell takes it as one word.
 */
#include "support/AccessLists.h"

#include "support/MediaFixtures.h"

namespace tavix::testing {
namespace {

std::string quoted(const std::filesystem::path& file) {
    std::string text = "'";
    // Each single quote closes the quoting, adds an escaped quote and reopens it, so a name like
    // it's is passed as 'it'\''s'.
    for (char c : file.string()) text += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return text + "'";
}

}  // namespace

void setAccessList(const std::filesystem::path& file, const std::string& options) {
    media::testing::runCommand("setfacl " + options + " " + quoted(file));
}

std::string accessListOf(const std::filesystem::path& file) {
    return media::testing::runCommand("getfacl --omit-header --numeric --absolute-names " + quoted(file) +
                                      " 2>/dev/null");
}

}  // namespace tavix::testing
