// The diagnostics' view of a playback item, on compositions written out by hand.
#include "render/controller/CompositionDiagnostics.h"

#include <gtest/gtest.h>

namespace tavix {
namespace {

using Kind = CompositionTrack::Kind;
const std::filesystem::path kScreen = "/p/screen.mov";
const std::filesystem::path kMic = "/p/mic.m4a";

// A stretch placed at `at` for `seconds`, read from `file` starting at `from`. All times are
// converted to composition ticks.
CompositionSegment media(double at, double seconds, const std::filesystem::path& file, double from = 0) {
    return {compositionTicks(at), compositionTicks(seconds), file, compositionTicks(from)};
}
// A stretch with no file is a gap on the track; its line shows the source as nan.
CompositionSegment empty(double at, double seconds) {
    return {compositionTicks(at), compositionTicks(seconds), std::nullopt, 0};
}

// Video and system audio over [0, length), and the narration from `micAt` to `length`.
PlaybackComposition recording(double length, double micAt) {
    return {{
        {1, Kind::video, {media(0, length, kScreen)}},
        {2, Kind::audio, {media(0, length, kScreen)}},
        {3, Kind::audio, {empty(0, micAt), media(micAt, length - micAt, kMic)}},
    }};
}

TEST(CompositionDiagnosticsTest, TrackLinesShowEachTracksRangeAndStretches) {
    PlaybackComposition composition = recording(10, 0.3);
    // The video gets a 0.25 s gap at 4 s, and its third stretch resumes the source at 4 s.
    composition.tracks[0].segments = {media(0, 4, kScreen), empty(4, 0.25), media(4.25, 5.75, kScreen, 4)};
    // Each line holds the track's kind, its id, its range from the first start to the last end,
    // and one bracket per stretch giving target start + length and the source start.
    EXPECT_EQ(compositionTrackLines(composition),
              (std::vector<std::string>{
                  "视频    id=1  轨范围 0.000 → 10.000   [目标 0.000+4.000 ← 源 0.000] [目标 4.000+0.250 ← 源 nan] "
                  "[目标 4.250+5.750 ← 源 4.000]",
                  "音频    id=2  轨范围 0.000 → 10.000   [目标 0.000+10.000 ← 源 0.000]",
                  "音频    id=3  轨范围 0.000 → 10.000   [目标 0.000+0.300 ← 源 nan] [目标 0.300+9.700 ← 源 0.000]",
              }));
    // An empty composition gives no lines. An asset that is a plain file gives one explanatory
    // line instead.
    EXPECT_EQ(compositionTrackLines(PlaybackComposition{}), std::vector<std::string>{});
    EXPECT_EQ(compositionTrackLines(kScreen),
              std::vector<std::string>{"素材不是 composition（没有麦克风时就是原始 screen.mov）"});
}

TEST(CompositionDiagnosticsTest, TheFirstLayoutIssueIsReported) {
    struct Case {
        const char* name;
        PlaybackAsset asset;
        bool hasMicFile;
        std::optional<std::string> issue;
    };
    const double d = 10;  // the recording's duration: an item up to 10 x 1.05 + 0.5 = 11.0 s is fine
    auto withVideo = [](std::vector<CompositionSegment> segments) {
        PlaybackComposition composition = recording(10, 0.3);
        composition.tracks[0].segments = std::move(segments);
        return composition;
    };
    // Removes the narration track, leaving a single audio track.
    auto withoutMicTrack = [] {
        PlaybackComposition composition = recording(10, 0.3);
        composition.tracks.pop_back();
        return composition;
    };
    // Keeps the narration track but gives it no stretches.
    auto withEmptyMicTrack = [] {
        PlaybackComposition composition = recording(10, 0.3);
        composition.tracks.back().segments.clear();
        return composition;
    };
    // Each case breaks at most one rule, so the expected text belongs to that rule. An item of
    // 11.0 s passes but 11.1 s does not. A 0.2 s video gap passes but 0.25 s does not. A missing
    // narration track is reported only when a mic file exists.
    const std::vector<Case> cases = {
        {"as recorded", recording(10, 0.3), true, std::nullopt},
        {"11.0 s", recording(11.0, 0.3), true, std::nullopt},
        {"11.1 s", recording(11.1, 0.3), true, "素材时长 11.10s 远超录制时长 10.00s —— 轨道被顶开了"},
        {"a 0.2 s hole", withVideo({media(0, 4, kScreen), empty(4, 0.2), media(4.2, 5.8, kScreen, 4)}), true,
         std::nullopt},
        {"a 0.25 s hole", withVideo({media(0, 4, kScreen), empty(4, 0.25), media(4.25, 5.75, kScreen, 4)}), true,
         "视频轨中间有 0.25s 空洞"},
        // The narration's start delay is where it was recorded, not a hole.
        {"a narration 0.3 s late", recording(10, 0.3), true, std::nullopt},
        {"a narration 2 s late", recording(10, 2), true, std::nullopt},
        {"an empty track", withEmptyMicTrack(), true, "音频轨 id=3 是空的"},
        {"no narration track", withoutMicTrack(), true, "只有 1 条音轨——麦克风没挂上"},
        {"no narration track, no mic.m4a", withoutMicTrack(), false, std::nullopt},
        {"screen.mov alone", kScreen, true, std::nullopt},
    };
    // Only the first issue found is compared, so each case must contain at most one.
    for (const Case& c : cases) EXPECT_EQ(compositionLayoutIssue(c.asset, d, c.hasMicFile), c.issue) << c.name;
}

}  // namespace
}  // namespace tavix
