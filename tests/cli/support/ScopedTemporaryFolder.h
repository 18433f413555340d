// Gives a test its own TMPDIR: a fresh folder, removed with everything in it at the end.
#pragma once

#include <filesystem>
#include <string>

namespace tavix::cli::testing {

class ScopedTemporaryFolder {
public:
    ScopedTemporaryFolder();
    ~ScopedTemporaryFolder();
    ScopedTemporaryFolder(const ScopedTemporaryFolder&) = delete;
    ScopedTemporaryFolder& operator=(const ScopedTemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    std::string previousTmpdir_;
    bool hadTmpdir_ = false;
};

}  // namespace tavix::cli::testing
