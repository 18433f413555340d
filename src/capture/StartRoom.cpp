#include "capture/StartRoom.h"

#include "base/log/Log.h"
#include "base/text/ByteCountText.h"
#include "capture/PackageWatch.h"

namespace tavix {

std::optional<std::string> startRoomRefusal(const OpenPackageFolder& folder, int64_t marginBytes,
                                            int64_t unwrittenBytes) {
    const int64_t needed = marginBytes + (folder.keepsRoom() ? 0 : int64_t(OpenPackageFolder::kRoomBytes));
    // As the disk watch looks: a start it would stop at once is refused.
    const std::optional<int64_t> available = PackageWatch::roomRunningOut(folder.descriptor(), unwrittenBytes, needed);
    if (!available) return std::nullopt;
    TAVIX_LOG("session", error, "no room to start recording: %lld bytes left, %lld unwritten, %lld needed",
              static_cast<long long>(*available), static_cast<long long>(unwrittenBytes),
              static_cast<long long>(needed));
    return "磁盘空间不足：录制库所在的磁盘只剩 " + text::fileSizeText(*available) + "，开始录制至少要有 " +
           text::fileSizeText(needed + unwrittenBytes) + " 可用空间。清理出空间，或换一个保存位置后再试。";
}

}  // namespace tavix
