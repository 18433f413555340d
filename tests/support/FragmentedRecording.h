// A small recording package whose movies are written as a recording writes them: screen.mov (a changing
// picture, system audio when asked) with its movie fragments cut on request, and mic.m4a (when asked) cut by
// its writer after as much sound; both closed with their index of fragments. Made in
// this process with the real capture writers, in about a second. Also the layout of such a file's boxes,
// and where to tear it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tavix::testing {

struct FragmentedRecordingOptions {
    int fragments = 3;
    double fragmentSeconds = 1;  // a multiple of 1/30 s: the pictures come 30 a second
    bool systemAudio = true;
    bool microphone = true;
    double micDelay = 0.2;  // the microphone's first sample after the first picture, seconds
    int width = 160;
    int height = 90;

    double seconds() const { return fragments * fragmentSeconds; }
};

// The package `name` in `parent`: screen.mov, mic.m4a, events.jsonl (pointer moves, a click a second) and a
// finished recording's meta.json (duration, the first times, the has-flags).
std::filesystem::path writeFragmentedRecording(const std::filesystem::path& parent, const std::string& name,
                                               const FragmentedRecordingOptions& options = {});

// The top-level boxes of a movie file, in file order.
struct MovieBox {
    std::string type;
    uint64_t offset = 0;
    uint64_t size = 0;
    uint64_t end() const { return offset + size; }
};
std::vector<MovieBox> movieBoxes(const std::filesystem::path& movie);

// A place to tear a movie written in fragments, and how many of its fragments stay whole there.
struct MovieTear {
    std::string where;
    uint64_t at = 0;  // the file's size after the tear
    int wholeFragments = 0;
};
// Inside each fragment's index (the movie's header for the first, and a fragment's box header for the others),
// inside its data, exactly at its end; inside the closing index; nowhere.
std::vector<MovieTear> tearsOf(const std::filesystem::path& movie);

}  // namespace tavix::testing
