/*
 * Builds diagnostic text for a playback asset: one line per composition track listing its
 * segments, and a check that returns the first layout issue it meets. The check runs in a fixed
 * order. It compares the overall length against the recording, then checks each track for
 * emptiness and for holes after its first media segment, then counts audio tracks when a mic file
 * exists. An asset that is not a composition yields a single explanatory line and no issue.
 */
#include "render/controller/CompositionDiagnostics.h"

#include "base/text/TextFormat.h"

#include <algorithm>
#include <limits>

namespace tavix {
namespace {

using text::formatText;

const char* kindName(const CompositionTrack& track) {
    return track.kind == CompositionTrack::Kind::video ? "视频" : "音频";
}

std::string segmentText(const CompositionSegment& segment) {
    // An empty stretch plays no source: its source start is no number.
    const double sourceStart =
        segment.isEmpty() ? std::numeric_limits<double>::quiet_NaN() : compositionSeconds(segment.sourceStart);
    return formatText("[目标 %.3f+%.3f ← 源 %.3f]", compositionSeconds(segment.targetStart),
                      compositionSeconds(segment.duration), sourceStart);
}

}  // namespace

std::vector<std::string> compositionTrackLines(const PlaybackAsset& asset) {
    const auto* composition = std::get_if<PlaybackComposition>(&asset);
    // Only a composition has tracks to list; anything else gets one fixed line.
    if (!composition) return {"素材不是 composition（没有麦克风时就是原始 screen.mov）"};
    std::vector<std::string> lines;
    for (const CompositionTrack& track : composition->tracks) {
        std::string segments;
        for (const CompositionSegment& segment : track.segments)
            segments += (segments.empty() ? "" : " ") + segmentText(segment);
        lines.push_back(formatText("%-5s id=%d  轨范围 %.3f → %.3f   %s", kindName(track), int(track.trackId),
                                   compositionSeconds(track.rangeStart()), compositionSeconds(track.rangeEnd()),
                                   segments.c_str()));
    }
    return lines;
}

std::optional<std::string> compositionLayoutIssue(const PlaybackAsset& asset, double recordingDuration,
                                                  bool hasMicFile) {
    const auto* composition = std::get_if<PlaybackComposition>(&asset);
    if (!composition) return std::nullopt;
    const double length = compositionSeconds(composition->duration());
    // Example: a 10 s recording allows up to 10 × 1.05 + 0.5 = 11 s before the item counts as
    // stretched.
    if (length > recordingDuration * kStretchFactor + kStretchSlack)
        return formatText("素材时长 %.2fs 远超录制时长 %.2fs —— 轨道被顶开了", length, recordingDuration);
    // The tolerance is converted to ticks once, so each segment's duration is compared in the same
    // units.
    const int64_t toleratedHole = compositionTicks(kToleratedHole);
    for (const CompositionTrack& track : composition->tracks) {
        // A track whose range has zero or negative length is reported before its segments are
        // looked at.
        if (track.rangeEnd() - track.rangeStart() <= 0)
            return std::string(kindName(track)) + "轨 id=" + std::to_string(track.trackId) + " 是空的";
        // The hole search starts at the first non-empty segment, so a leading empty stretch never
        // counts, and a track made only of empty segments finds no hole.
        const auto firstMedia = std::find_if(track.segments.begin(), track.segments.end(),
                                             [](const CompositionSegment& s) { return !s.isEmpty(); });
        const auto hole = std::find_if(firstMedia, track.segments.end(), [&](const CompositionSegment& s) {
            return s.isEmpty() && s.duration > toleratedHole;
        });
        if (hole != track.segments.end())
            return formatText("%s轨中间有 %.2fs 空洞", kindName(track), compositionSeconds(hole->duration));
    }
    const int audioTracks = composition->audioTrackCount();
    // Without a mic file, any number of audio tracks passes.
    if (hasMicFile && audioTracks < 2) return "只有 " + std::to_string(audioTracks) + " 条音轨——麦克风没挂上";
    return std::nullopt;
}

}  // namespace tavix
