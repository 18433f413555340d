// A small recording package whose movies are written as a recording writes them: screen.mov (a changing
// picture, system audio when asked) with its movie fragments cut on request, and mic.m4a (when asked) cut by
// its writer after as much sound; both closed with their index of fragments. Made in
// this process with the real capture writers, in about a second. Also the layout of such a file's boxes,
// where to tear it, and how a hostile file damages its fragments.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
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
// The boxes inside `parent` (a moov, a moof, a traf...), in file order.
std::vector<MovieBox> innerBoxes(const std::filesystem::path& movie, const MovieBox& parent);
// The first box of the type inside `parent`, searched depth first; throws when there is none.
MovieBox innerBox(const std::filesystem::path& movie, const MovieBox& parent, const std::string& type);
// Writes `value` big-endian into `bytes` bytes of the file at `offset`.
void writeBigEndian(const std::filesystem::path& file, uint64_t offset, uint64_t value, int bytes);

// A place to tear a movie written in fragments, and how many of its fragments stay whole there.
struct MovieTear {
    std::string where;
    uint64_t at = 0;  // the file's size after the tear
    int wholeFragments = 0;
};
// Inside each fragment's index (the movie's header for the first, and a fragment's box header for the others),
// inside its data, exactly at its end; inside the closing index; nowhere.
std::vector<MovieTear> tearsOf(const std::filesystem::path& movie);

// A change that makes one fragment of a movie written in fragments (fragment 1 is the one the movie's header
// indexes, fragment n + 1 the n-th moof) name what is not in the file, as a damaged or hostile file does, and how
// many of its fragments stay whole before it.
struct MovieDamage {
    std::string what;
    std::function<void(const std::filesystem::path& movie)> apply;
    int wholeFragments = 0;
};
// Sample data named outside the fragment's own data. For fragment 2 or later: its first run's data offset before
// its mdat (the data of the fragment ahead), into its moof, past the end of the file; its mdat shrunk to a size of
// 16. For fragment 1: its first chunk inside the header, past the end of the file.
std::vector<MovieDamage> misplacedSampleData(int fragment);
// Decode times that go back: the second moof's (fragment 3) base decode time 0, the first moof's (fragment 2)
// 2^63 (negative, as readers take a signed count).
std::vector<MovieDamage> decodeTimesGoingBack();
// No playable picture whatever the rest holds: the movie's header box of size 0 (to the end of the file), its
// picture track's sample count 0xFFFFFFFF, the file cut back to its type box (a disk full before the first
// fragment).
std::vector<MovieDamage> noPlayablePicture();

}  // namespace tavix::testing
