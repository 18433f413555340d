// A recording package of input events only (meta.json of a 1920x1080 60 fps recording and events.jsonl,
// no picture), as the benches that time the editor on long recordings write them. Aborts when a file
// cannot be written. Thread: the caller's.
#pragma once

#include "base/files/AtomicWrite.h"
#include "base/text/TextFormat.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace tavix::bench {

inline void writeEventsPackage(const std::filesystem::path& package, double duration, const std::string& events) {
    std::filesystem::create_directories(package);
    const std::string meta = text::formatText(
        R"({"version":1,"captureWidth":1920,"captureHeight":1080,"fps":60,"scaleFactor":1,"duration":%.3f,)"
        R"("cameraMode":"放大","createdAt":"2025-01-01T00:00:00Z"})",
        duration);
    if (!files::writeAtomically(package / "meta.json", meta) ||
        !files::writeAtomically(package / "events.jsonl", events))
        std::abort();
}

}  // namespace tavix::bench
