/*
 * Polls a library folder until some package's meta.json holds firstFramePTS, returning the first
 * such package the directory listing yields, or nothing at the deadline.
 */
#include "support/RecordingUnderWay.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <thread>

namespace tavix::testing {

std::optional<std::filesystem::path> packageOnceRecording(const std::filesystem::path& library,
                                                          std::chrono::milliseconds within) {
    const auto deadline = std::chrono::steady_clock::now() + within;
    while (std::chrono::steady_clock::now() < deadline) {
        std::error_code error;
        // With the error code, a missing library yields no entries and polling goes on.
        for (const auto& entry : std::filesystem::directory_iterator(library, error)) {
            std::ifstream meta(entry.path() / "meta.json");
            // Parsing without exceptions turns a missing or half-written meta.json into a
            // discarded value, which is not an object and is skipped.
            const nlohmann::json json = nlohmann::json::parse(meta, nullptr, false);
            if (json.is_object() && json.contains("firstFramePTS")) return entry.path();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return std::nullopt;
}

}  // namespace tavix::testing
