/*
 * Builds the user texts for each kind of package trouble: whole texts for the recording page and
 * short ones for the panel. roomRunningOut rounds the bytes left down.
 */
#include "capture/PackageTrouble.h"

#include "base/text/ByteCountText.h"

namespace tavix {

PackageTrouble PackageTrouble::roomRunningOut(int64_t availableBytes) {
    return {Kind::roomRunningOut, "磁盘空间不足：录制库所在的磁盘只剩 " +
                                      text::fileSizeText(availableBytes, text::SizeRounding::down) +
                                      "，录制已自动停止"};
}

PackageTrouble PackageTrouble::moved(const std::filesystem::path& now) {
    // An empty path means the system did not say where the folder went, so the text names no
    // place.
    if (now.empty()) return {Kind::moved, "录制包在录制途中被移走了，录制照常进行，结束后保存在它现在的位置"};
    return {Kind::moved, "录制包在录制途中被移到了 " + now.string() + "，录制照常进行，结束后保存在那里"};
}

PackageTrouble PackageTrouble::gone() {
    return {Kind::gone, "录制包文件夹在录制途中被删除了（或被移到了别的磁盘），录下的内容无法保存"};
}

PackageTrouble PackageTrouble::finishedAfterMove(const std::filesystem::path& now) {
    // finishedAfterMove keeps Kind::moved, so the panel shows the same short words as for moved.
    if (now.empty()) return {Kind::moved, "录制包在录制途中被移走了，这段录制已保存在它现在的位置"};
    return {Kind::moved, "录制包在录制途中被移到了 " + now.string() + "，这段录制已保存在那里"};
}

std::string PackageTrouble::panelText(bool besideChips) const {
    switch (kind) {
        case Kind::roomRunningOut:
            return besideChips ? "⚠ 磁盘将满" : "⚠ 磁盘将满，录制已停止";
        case Kind::moved:
            return besideChips ? "⚠ 包已移走" : "⚠ 录制包已移走，录制继续";
        case Kind::gone:
            return besideChips ? "⚠ 包已删除" : "⚠ 录制包已删除，无法保存";
    }
    // Reached only for a Kind value outside the three cases, and then gives an empty text.
    return {};
}

}  // namespace tavix
