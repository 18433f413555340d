// A fresh private folder for one test (or one test program), removed with everything in it when the
// object goes away. The one scratch-folder helper of the tests.
// Thread: the test's main thread (pointing $TMPDIR at it changes the process's environment).
#pragma once

#include "support/ScopedEnv.h"

#include <filesystem>
#include <optional>
#include <string>

namespace tavix::testing {

class ScratchFolder {
public:
    // pointTmpdirHere: $TMPDIR names the folder while it lives, so that the code under test (and the
    // programs it starts) put their temporary files in it.
    enum class Tmpdir { unchanged, pointTmpdirHere };

    explicit ScratchFolder(Tmpdir tmpdir = Tmpdir::unchanged);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
    // The names of the entries, sorted.
    std::string listing() const;

private:
    std::filesystem::path path_;
    std::optional<ScopedEnv> tmpdir_;
};

}  // namespace tavix::testing
