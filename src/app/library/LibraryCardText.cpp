/*
 * Turns a RecordingLibraryItem's fields into the card texts, mostly each from its own fields. The
 * trash message reuses the card's date text. Where two states compete, such as pending against
 * known values or no picture against interrupted, the order of the checks decides which text wins.
 */
#include "app/library/LibraryCardText.h"

#include "base/text/ByteCountText.h"
#include "base/text/TextFormat.h"

#include <cmath>
#include <ctime>

namespace tavix::app {
namespace {

// A pixel count as a whole number, truncated toward zero; 0 for one no meta.json can hold.
long long wholePixels(double pixels) {
    // Converting a NaN, an infinity or a value outside long long's range is undefined, so those
    // give 0. The limit 9.0e18 stays below the largest long long (about 9.22e18). For example,
    // 2880.7 gives 2880 and -0.5 gives 0.
    if (!std::isfinite(pixels) || std::fabs(pixels) >= 9.0e18) return 0;
    return static_cast<long long>(std::trunc(pixels));
}

}  // namespace

std::string cardDateText(std::chrono::sys_seconds createdAt) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(createdAt);
    std::tm local{};
    // localtime_r returns null for a time it cannot convert; the card then shows "--" instead of
    // reading an unset tm.
    if (!::localtime_r(&seconds, &local)) return "--";
    char text[32];
    // This format always gives 14 characters (for example "05-14 09:30:12"), well within the
    // 32-byte buffer.
    std::strftime(text, sizeof text, "%m-%d %H:%M:%S", &local);
    return text;
}

std::string cardSizeLine(const RecordingLibraryItem& item) {
    return text::formatText("%lld×%lld · %lldfps · ", wholePixels(item.pixelSize.width),
                            wholePixels(item.pixelSize.height), static_cast<long long>(item.fps)) +
           text::fileSizeText(item.bytes);
}

std::string cardDurationText(const RecordingLibraryItem& item) {
    // A pending length is checked first, so the no-picture badge shows only once the length has
    // been read.
    if (item.lengthPending) return kPendingMark;
    if (item.noPicture) return kNoPictureBadge;
    return item.durationText();
}

std::string cardNoteText(const RecordingLibraryItem& item) {
    // No picture is checked before interrupted, so a card carries at most one note.
    if (item.noPicture) return kNoPictureNote;
    return item.interrupted ? kInterruptedNote : "";
}

std::string markCountText(const RecordingLibraryItem& item) {
    // While the counts are read, the pending mark stands in for the number but the label stays.
    if (item.countsPending) return std::string(kPendingMark) + " 标记";
    return text::formatText("%lld 标记", static_cast<long long>(item.markCount));
}

std::string clickCountText(const RecordingLibraryItem& item) {
    if (item.countsPending) return std::string(kPendingMark) + " 点击";
    return text::formatText("%lld 点击", static_cast<long long>(item.clickCount));
}

std::vector<std::string> audioSourceTexts(const RecordingLibraryItem& item) {
    std::vector<std::string> sources;
    if (item.hasMic) sources.emplace_back("麦克风");
    if (item.hasSystemAudio) sources.emplace_back("系统音");
    return sources;
}

std::string cameraModeText(CameraMode mode) { return std::string(rawValue(mode)); }

std::string librarySummaryText(size_t count, int64_t totalBytes) {
    return text::formatText("%zu 份 · ", count) + text::fileSizeText(totalBytes);
}

std::string trashMessage(const RecordingLibraryItem& item) {
    return cardDateText(item.createdAt) + " · " + text::fileSizeText(item.bytes) + "。可以从回收站恢复。";
}

}  // namespace tavix::app
