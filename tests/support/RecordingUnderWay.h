// The package a recording in another process is making, once its recording has begun: a package in the library
// whose meta.json (the one written at the start, marked unfinished) holds its first frame's time.
// Thread: the test's; polls the library every 50 ms.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>

namespace tavix::testing {

// The package in `library` whose recording has had its first frame; none within `within`.
std::optional<std::filesystem::path> packageOnceRecording(const std::filesystem::path& library,
                                                          std::chrono::milliseconds within = std::chrono::seconds(60));

}  // namespace tavix::testing
