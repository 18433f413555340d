// The texts of the library page that come from a recording's summary: the card's date, size line, counts,
// audio sources and notes, the header's summary and the trash confirmation's message.
// Thread: any. Pure, but for the local time zone that dates are shown in. Numbers in the C locale; sizes in
// the decimal units of text::fileSizeText.
#pragma once

#include "model/CameraMode.h"
#include "model/library/RecordingLibraryItem.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace tavix::app {

inline constexpr char kInterruptedNote[] = "录制被中断，素材可能不完整";
inline constexpr char kNoPictureNote[] = "录制中断得太早，画面没有保存下来，这段录制打不开";
inline constexpr char kNoPictureBadge[] = "无画面";
inline constexpr char kPendingMark[] = "…";  // a value still being read

// The thumbnail's badge: RecordingLibrary::durationText, kNoPictureBadge for a recording that left no
// picture, kPendingMark while a crashed recording's length is read.
std::string cardDurationText(const RecordingLibraryItem& item);
// The note under the counts: kNoPictureNote, kInterruptedNote, or empty.
std::string cardNoteText(const RecordingLibraryItem& item);
// "MM-dd HH:mm:ss" in the local time zone.
std::string cardDateText(std::chrono::sys_seconds createdAt);
// "2880×1800 · 60fps · 85.2 MB": the pixel size (truncated to whole pixels), the frame rate, the package size.
std::string cardSizeLine(const RecordingLibraryItem& item);
// "3 标记", "12 点击"; "… 标记", "… 点击" while the item's counts are read.
std::string markCountText(const RecordingLibraryItem& item);
std::string clickCountText(const RecordingLibraryItem& item);
// "麦克风" and then "系统音", each only when the recording has it.
std::vector<std::string> audioSourceTexts(const RecordingLibraryItem& item);
// "3D 透视" for a perspective recording, "放大" for every other.
std::string cameraModeText(CameraMode mode);
// "12 份 · 3.40 GB".
std::string librarySummaryText(size_t count, int64_t totalBytes);
// "05-14 09:30:12 · 85.2 MB。可以从回收站恢复。"
std::string trashMessage(const RecordingLibraryItem& item);

}  // namespace tavix::app
