/*
 * Writes a recording package with fixed metadata, the given marks as events and an empty screen
 * movie into the user's temporary folder. syntheticPackageName derives the folder name from the
 * mark count and duration. makeSyntheticPackage first clears any folder of that name with
 * removeSyntheticPackage, then writes meta, events and movie in that order and returns the folder.
 * Callers remove the folder again with removeSyntheticPackage.
 */
#include "cli/SyntheticPackage.h"

#include "model/RecordedEventJson.h"
#include "model/RecordingMetaJson.h"
#include "model/RecordingPackageFiles.h"
#include "base/files/AtomicWrite.h"
#include "base/files/TempDir.h"
#include "base/json/JsonWrite.h"

#include <chrono>
#include <cmath>
#include <fstream>

namespace tavix::cli {
namespace {

// Every field is fixed except createdAt, which is floored to whole seconds, and duration, which is
// the caller's value and so the only field that can make encoding fail.
RecordingMeta syntheticMeta(double durationSeconds) {
    RecordingMeta meta;
    meta.version = 1;
    meta.createdAt = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    meta.source = RecordingMeta::Source::display;
    meta.displayID = 1;
    meta.captureWidth = 1920;
    meta.captureHeight = 1080;
    meta.fps = 60;
    meta.scaleFactor = 2.0;
    meta.duration = durationSeconds;
    meta.interrupted = false;
    meta.droppedFrames = 0;
    meta.cursorSeparated = true;
    meta.hasSystemAudio = meta.hasMicrophone = meta.hasCamera = false;
    meta.cameraMode = CameraMode::zoom;
    meta.scope = CaptureScope::display(0);
    return meta;
}

}  // namespace

std::string syntheticPackageName(size_t markCount, double durationSeconds) {
    // Example: 3 marks and 2.5999 s give "tavix-test-3-2599" followed by package::kExtension; -1.5
    // s gives "-1500".
    const auto milliseconds = static_cast<long long>(durationSeconds * 1000);  // truncates toward zero
    return "tavix-test-" + std::to_string(markCount) + "-" + std::to_string(milliseconds) + package::kExtension;
}

std::optional<std::filesystem::path> makeSyntheticPackage(const std::vector<SyntheticMark>& marks,
                                                          double durationSeconds) {
    // The name needs the duration's milliseconds as an integer.
    if (!std::isfinite(durationSeconds) || std::abs(durationSeconds) > 1e12) return std::nullopt;
    const auto temporary = files::userTemporaryFolder();
    if (!temporary) return std::nullopt;
    const std::filesystem::path folder = *temporary / syntheticPackageName(marks.size(), durationSeconds);

    // Clearing first means nothing from an earlier package of the same name survives, such as
    // extra event lines or a non-empty movie; create_directories then makes the folder fresh.
    removeSyntheticPackage(folder);
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) return std::nullopt;

    std::string metaText;
    try {
        metaText = recordingMetaFileText(syntheticMeta(durationSeconds));
    } catch (const json::EncodeError&) {
        return std::nullopt;  // the empty folder stays, as a failed encoding leaves it
    }
    std::ofstream(folder / package::kMetaFile, std::ios::binary) << metaText;  // a failed write shows at load

    // Events are appended in the order of the marks, so their stored order is the caller's order,
    // sorted or not.
    std::string events;
    for (const SyntheticMark& mark : marks) {
        RecordedEvent event;
        event.t = mark.t;
        event.type = mark.kind;
        event.x = mark.x;
        event.y = mark.y;
        try {
            events += encodeEventLine(event);
        } catch (const json::EncodeError&) {
            // A mark with a non-finite number is left out, like any mark that cannot be encoded.
        }
    }
    (void)files::writeAtomically(folder / package::kEventsFile, events);
    // Constructing and destroying the stream creates an empty file, or empties an existing one.
    std::ofstream(folder / package::kScreenFile, std::ios::binary);
    return folder;
}

// The error_code overload keeps a failure from throwing.
void removeSyntheticPackage(const std::filesystem::path& folder) {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

}  // namespace tavix::cli
