#include "capture/LostRecording.h"

#include "model/RecordingPackageFiles.h"

#include <system_error>

namespace tavix {

std::optional<std::string> lostRecordingReason(const std::filesystem::path& package) {
    std::error_code error;
    if (!std::filesystem::is_directory(package, error))
        return "这段录制已丢失：录制包文件夹 " + package.string() +
               " 在录制途中被删除或移走了，录下的内容都没有保存下来。";
    if (!std::filesystem::is_regular_file(package / package::kScreenFile, error))
        return "这段录制已丢失：录制包 " + package.string() + " 里的 " + package::kScreenFile +
               " 在录制途中被删除了，画面没有保存下来。";
    return std::nullopt;
}

}  // namespace tavix
