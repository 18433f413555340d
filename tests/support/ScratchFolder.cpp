/*
 * Creates a uniquely named folder under the system temporary directory and can point $TMPDIR at it
 * through the ScopedEnv in tmpdir_. The destructor restores that variable before it deletes the
 * folder's tree.
 */
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace tavix::testing {

ScratchFolder::ScratchFolder(Tmpdir tmpdir) {
    std::string pattern = (std::filesystem::temp_directory_path() / "tavix-test-XXXXXX").string();
    // mkdtemp replaces the six X's in place, so pattern then holds the real path.
    if (!::mkdtemp(pattern.data())) ADD_FAILURE() << "cannot create a scratch folder from " << pattern;
    path_ = pattern;
    if (tmpdir == Tmpdir::pointTmpdirHere) tmpdir_.emplace("TMPDIR", path_.string());
}

ScratchFolder::~ScratchFolder() {
    tmpdir_.reset();
    std::error_code error;
    std::filesystem::remove_all(path_, error);
}

std::string ScratchFolder::listing() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    std::string text;
    for (const auto& name : names) text += (text.empty() ? "" : " ") + name;
    return text;
}

}  // namespace tavix::testing
