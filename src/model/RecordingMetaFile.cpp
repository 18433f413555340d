/*
 * Reads a package's meta.json under a size cap and decodes it. A read failure or a decode error
 * becomes a user-facing message followed by the technical cause.
 */
#include "model/RecordingMetaFile.h"

#include "model/RecordingMetaJson.h"
#include "model/RecordingPackageFiles.h"
#include "base/files/AtomicWrite.h"

namespace tavix {

std::expected<RecordingMeta, std::string> readRecordingMetaFile(const std::filesystem::path& package) {
    auto bytes = files::readWholeFile(package / package::kMetaFile, kMaxMetaFileBytes);
    if (!bytes) return std::unexpected(std::string("未能打开文件“meta.json”：") + bytes.error());
    try {
        return decodeRecordingMetaText(*bytes);
    } catch (const json::DecodeError& error) {
        return std::unexpected(std::string("未能读取数据“meta.json”，因为它的格式不正确：") + error.what());
    }
}

}  // namespace tavix
