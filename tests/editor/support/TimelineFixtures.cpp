/*
 * Builds a package for the timeline's tests. Click events and zoom marks become JSON event lines,
 * merged in time order and written by writeRecording. A tiny numbered screen movie is added on
 * request. Unless the segments are to be inferred, the given spans are written as the package's
 * edit document.
 */
#include "editor/support/TimelineFixtures.h"

#include "base/text/TextFormat.h"
#include "render/support/ControllerFixtures.h"
#include "support/MediaFixtures.h"

#include <QSize>

#include <algorithm>
#include <cmath>

namespace tavix::testing {
namespace {

// The smallest movie that plays: the timeline's tests look at times, not pictures.
constexpr QSize kMovieSize{64, 36};
// At ten frames a second, a 60 s recording gets lround(600) = 600 frames, one every 0.1 s.
constexpr int kMovieFps = 10;

}  // namespace

std::filesystem::path writeTimelineRecording(const std::filesystem::path& folder, const std::string& name,
                                             const TimelineRecording& recording) {
    // Each line is paired with its time, so clicks and marks can be merged into one time-ordered
    // stream.
    std::vector<std::pair<double, std::string>> events;
    for (double t : recording.clicks)
        events.emplace_back(
            t, text::formatText(R"({"t":%.4f,"type":"click","x":0.4,"y":0.5,"button":"left","clickCount":1})", t));
    for (const TimelineRecording::Mark& mark : recording.marks)
        events.emplace_back(mark.t,
                            text::formatText(R"({"t":%.4f,"type":"%s"})", mark.t, mark.zoomIn ? "zoomIn" : "zoomOut"));
    // The sort is stable and keyed on time only, so equal times keep their order: a click and a
    // zoomIn both at 2.0 stay click first.
    std::ranges::stable_sort(events, {}, &std::pair<double, std::string>::first);
    std::vector<std::string> lines;
    for (auto& [t, line] : events) lines.push_back(std::move(line));
    const auto package = writeRecording(folder, name, recording.duration, lines);
    if (recording.withScreenMovie)
        media::testing::writeNumberedMovie(package / "screen.mov", kMovieSize.width(), kMovieSize.height(), kMovieFps,
                                           int(std::lround(recording.duration * kMovieFps)));
    // Returning before edit.json is written leaves the controller to infer the segments from the
    // clicks when it opens the package.
    if (recording.inferred) return package;

    EditDocument document;
    // emplace makes the optional list present even when no spans are given.
    auto& segments = document.segments.emplace();
    for (const TimelineRecording::Span& span : recording.segments) {
        segments.push_back(documentSegment(span.id, span.start, span.end));
        // documentSegment takes only the id and the range, so the two flags are set on the built
        // segment afterwards.
        segments.back().enabled = span.enabled;
        segments.back().isManual = span.manual;
    }
    writeEditFile(package, document);
    return package;
}

}  // namespace tavix::testing
