// The private scratch folder of one benchmark program: made on first use, removed with everything in it
// when the program ends (after the last benchmark, whatever the benchmarks left there).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace tavix::bench {

class BenchFolder {
public:
    BenchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tavix-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        path_ = pattern;
    }
    ~BenchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// A function-local static: destroyed after every static made later (the paths and packages below it),
// which an atexit handler registered while it was being made would not be.
inline const std::filesystem::path& benchFolder() {
    static const BenchFolder folder;
    return folder.path();
}

}  // namespace tavix::bench
