/*
 * Writes files byte for byte and lays out a package folder holding meta.json and events.jsonl
 * under a parent, for tests that read recording packages.
 */
#include "support/PackageFixture.h"

#include <fstream>
#include <stdexcept>

namespace tavix::testing {

void writeFile(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    // This check also catches a file that could not be opened, since writing to it fails too.
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

std::filesystem::path writePackage(const std::filesystem::path& parent, const std::string& name,
                                   std::string_view metaJson, std::string_view eventsJsonl) {
    const std::filesystem::path package = parent / name;
    std::filesystem::create_directories(package);
    if (!metaJson.empty()) writeFile(package / "meta.json", metaJson);
    writeFile(package / "events.jsonl", eventsJsonl);
    return package;
}

}  // namespace tavix::testing
