/*
 * Makes a uniquely named folder under the temporary directory and points TMPDIR at it for as long
 * as the object lives. The destructor restores the earlier TMPDIR, or unsets it if there was none,
 * and then deletes the folder.
 */
#include "cli/support/ScopedTemporaryFolder.h"

#include <cstdlib>
#include <stdexcept>

namespace tavix::cli::testing {

ScopedTemporaryFolder::ScopedTemporaryFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tavix-cli-test-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in the pattern in place, so pattern then holds the created path.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    if (const char* previous = std::getenv("TMPDIR")) {
        hadTmpdir_ = true;
        previousTmpdir_ = previous;
    }
    ::setenv("TMPDIR", path_.c_str(), 1);
}

ScopedTemporaryFolder::~ScopedTemporaryFolder() {
    if (hadTmpdir_)
        ::setenv("TMPDIR", previousTmpdir_.c_str(), 1);
    else
        ::unsetenv("TMPDIR");
    std::error_code ignored;
    // Removal errors are ignored, so the destructor does not throw.
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace tavix::cli::testing
