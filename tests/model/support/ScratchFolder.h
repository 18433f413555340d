// A fresh folder for one test, removed with everything in it when the test ends, plus small helpers
// to lay out recording packages in it.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tavix::testing {

class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

void writeFile(const std::filesystem::path& file, std::string_view bytes);

// A package folder `name` in `parent` holding meta.json and events.jsonl with the given bytes; an
// empty metaJson leaves meta.json out.
std::filesystem::path writePackage(const std::filesystem::path& parent, const std::string& name,
                                   std::string_view metaJson, std::string_view eventsJsonl);

}  // namespace tavix::testing
