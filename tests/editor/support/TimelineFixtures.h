// Recordings for the timeline's tests: a package with chosen clicks, zoom marks and segments (written as its
// edit document, so nothing is inferred), in a controller rig's library.
#pragma once

#include "model/document/EditDocument.h"

#include <filesystem>
#include <string>
#include <vector>

namespace tavix::testing {

struct TimelineRecording {
    struct Mark {
        double t = 0;
        bool zoomIn = true;
    };
    struct Span {
        const char* id;
        double start;
        double end;
        bool enabled = true;
        bool manual = false;
    };

    double duration = 60;
    std::vector<double> clicks;
    std::vector<Mark> marks;
    std::vector<Span> segments;
    // No edit document: the segments are inferred from the clicks on opening (and count as no hand edit).
    bool inferred = false;
    // A screen.mov as long as the recording (a tiny one) at a real frame rate, so that the controller can play
    // and seek frame by frame; without it, one of a frame a second (writeRecording).
    bool withScreenMovie = false;
};

// The package `name` in `folder`, with the recording's events and (unless inferred) its segments in edit.json.
std::filesystem::path writeTimelineRecording(const std::filesystem::path& folder, const std::string& name,
                                             const TimelineRecording& recording);

}  // namespace tavix::testing
