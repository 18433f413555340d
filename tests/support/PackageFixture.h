// Lays out small recording packages for tests: files written byte for byte.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tavix::testing {

void writeFile(const std::filesystem::path& file, std::string_view bytes);

// A package folder `name` in `parent` holding meta.json and events.jsonl with the given bytes; an
// empty metaJson leaves meta.json out.
std::filesystem::path writePackage(const std::filesystem::path& parent, const std::string& name,
                                   std::string_view metaJson, std::string_view eventsJsonl);

}  // namespace tavix::testing
