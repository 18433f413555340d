// The marks on a recording: from its start to its end (held to the movie where the caller held it), both ends
// included; a length that is not positive bounds nothing but the start.
#include "model/RecordingSpan.h"

#include "model/support/ProjectInMemory.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace tavix {
namespace {

std::vector<double> timesOf(std::span<const RecordedEvent> events) {
    std::vector<double> times;
    for (const RecordedEvent& event : events) times.push_back(event.t);
    return times;
}

TEST(RecordingSpanTest, OnlyTheMarksFromTheStartToTheEndAreOnTheRecording) {
    struct Case {
        const char* name;
        std::optional<double> duration;
        std::optional<double> movie;  // the length held to the movie
        std::vector<double> on;
    };
    const Case cases[] = {
        {"a 10 s recording", 10.0, std::nullopt, {0, 5, 10}},
        {"35 s claimed, 10 s of movie", 35.0, 10.0, {0, 5, 10}},
        {"a length that is not positive", -5.0, std::nullopt, {0, 5, 10, 10.5}},
        {"no length: the last event's", std::nullopt, std::nullopt, {0, 5, 10, 10.5}},
    };
    for (const Case& c : cases) {
        std::vector<RecordedEvent> events;
        for (double t : {-0.5, 0.0, 5.0, 10.0, 10.5}) events.push_back(testing::click(t, 0.5, 0.5));
        events.push_back(testing::move(7, 0.5, 0.5));
        RecordingProject project = testing::projectOf(events, c.duration);
        project.screenMovieSeconds = c.movie;
        EXPECT_EQ(timesOf(clicksOnRecording(project)), c.on) << c.name;
        std::vector<double> all = c.on;
        all.insert(all.begin() + 2, 7);
        EXPECT_EQ(timesOf(eventsOnRecording(project)), all) << c.name;
    }
}

}  // namespace
}  // namespace tavix
