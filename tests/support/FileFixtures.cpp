/*
 * Reads files back whole and lists leftover temporaries, for use in test assertions.
 */
#include "support/FileFixtures.h"

#include <fstream>
#include <iterator>

namespace tavix::testing {

std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // Reads the stream to its end in binary. A file that could not be opened yields an empty
    // string.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> leftoverTemporaries(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().starts_with(".tavix-")) names.push_back(entry.path().filename());
    return names;
}

}  // namespace tavix::testing
