/*
 * Creates a uniquely named folder under the system temp directory with mkdtemp and deletes it
 * recursively on destruction.
 */
#include "model/support/ScratchFolder.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace tavix::testing {

ScratchFolder::ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tavix-model-test-XXXXXX").string();
    // mkdtemp rewrites the XXXXXX in the string's buffer, so pattern holds the created path;
    // failure throws before any test runs.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot create a scratch folder");
    path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
    // The error_code overload keeps the destructor from throwing.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace tavix::testing
