// The playback benchmarks' recording: a 20 s 1920x1080 60 fps demo package with sound, camera and input
// events, made once by scripts/make-demo-package in build/bench-player and kept there for later runs.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace tavix::bench {

inline const std::filesystem::path& demoRecording1080p() {
    static const std::filesystem::path path = [] {
        std::filesystem::path p =
            std::filesystem::path(TAVIX_SOURCE_DIR) / "build/bench-player/demo-20s-1920x1080.recording";
        if (!std::filesystem::exists(p / "meta.json")) {
            std::printf("making %s ...\n", p.c_str());
            const std::string command = std::string(TAVIX_SOURCE_DIR) + "/scripts/make-demo-package '" + p.string() +
                                        "' --seconds 20 --size 1920x1080";
            if (std::system(command.c_str()) != 0) std::abort();
        }
        return p;
    }();
    return path;
}

}  // namespace tavix::bench
