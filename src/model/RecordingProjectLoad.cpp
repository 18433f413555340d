#include "model/EventTimeSort.h"
#include "model/EventsFileReader.h"
#include "model/RecordingMetaFile.h"
#include "model/RecordingPackageCheck.h"
#include "model/RecordingPackageFiles.h"
#include "model/RecordingProject.h"
#include "model/ScreenMovieLength.h"
#include "base/log/Log.h"
#include "base/memory/HugePageAdvice.h"
#include "base/text/ByteCountText.h"

#include <algorithm>
#include <new>
#include <stdexcept>

namespace tavix {
namespace {

// Copies the events of one kind, in order, into a list allocated once at its final size.
std::vector<RecordedEvent> eventsOfKind(const std::vector<RecordedEvent>& events, RecordedEvent::Kind kind) {
    const auto isKind = [kind](const RecordedEvent& e) { return e.type == kind; };
    std::vector<RecordedEvent> selected;
    selected.reserve(size_t(std::count_if(events.begin(), events.end(), isKind)));
    memory::adviseHugePages(selected);
    std::copy_if(events.begin(), events.end(), std::back_inserter(selected), isKind);
    return selected;
}

std::optional<std::filesystem::path> existingFile(const std::filesystem::path& path) {
    std::error_code error;
    if (std::filesystem::exists(path, error)) return path;
    return std::nullopt;
}

// The events of the package sorted and split by kind into `project`, or the reason they cannot be.
std::expected<void, ProjectLoadError> loadEvents(const std::filesystem::path& package, RecordingProject& project) {
    const std::filesystem::path file = package / package::kEventsFile;
    try {
        auto decoded = readEventsFile(file);
        if (!decoded) {
            // The user is told in their words; the technical reason goes to the log.
            TAVIX_LOG("project", error, "%s", decoded.error().c_str());
            std::error_code error;
            const bool missing = std::filesystem::status(file, error).type() == std::filesystem::file_type::not_found;
            return std::unexpected(ProjectLoadError{missing ? "未能打开文件“events.jsonl”：录制包里没有这个文件"
                                                            : "未能打开文件“events.jsonl”：文件读不出来"});
        }
        if (decoded->badLines > 0)
            TAVIX_LOG("project", error, "events.jsonl 有 %ld 行无法解析（通常是崩溃截断的尾行）",
                      long(decoded->badLines));
        project.events = std::move(decoded->events);
        sortEventsByTime(project.events);
        project.clicks = eventsOfKind(project.events, RecordedEvent::Kind::click);
        project.keys = eventsOfKind(project.events, RecordedEvent::Kind::key);
        project.appChanges = eventsOfKind(project.events, RecordedEvent::Kind::appChange);
        project.gaps = eventsOfKind(project.events, RecordedEvent::Kind::gap);
        return {};
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    // What was allocated is gone with the exception: the process goes on as before the load.
    project.events = {};
    std::error_code error;
    const auto bytes = std::filesystem::file_size(file, error);
    TAVIX_LOG("project", error, "events.jsonl does not fit in memory (%s bytes)",
              error ? "?" : std::to_string(bytes).c_str());
    return std::unexpected(ProjectLoadError{"内存不够，载入不了这段录制的事件记录 events.jsonl（" +
                                            text::fileSizeText(error ? 0 : int64_t(bytes)) + "）"});
}

}  // namespace

std::expected<RecordingProject, ProjectLoadError> RecordingProject::load(const std::filesystem::path& package) {
    if (auto readable = checkPackageReadable(package); !readable)
        return std::unexpected(ProjectLoadError{readable.error()});
    auto meta = readRecordingMetaFile(package);
    if (!meta) return std::unexpected(ProjectLoadError{meta.error()});

    RecordingProject project;
    project.url = package;
    project.meta = std::move(*meta);
    // Every reader takes the recording's length and its picture from what screen.mov holds: a recording that
    // left no playable picture has nothing to show or export, and a length its movie does not back is not its.
    if (canReadMovieLengths()) {
        const std::optional<double> movie = screenMovieLength(package);
        if (holdsNoPicture(project.meta, movie, holdsScreenMovie(package)))
            return std::unexpected(ProjectLoadError{std::string(kNoPictureMessage)});
        project.holdLengthTo(movie);
    }
    if (auto events = loadEvents(package, project); !events) return std::unexpected(events.error());

    const std::string size =
        std::to_string(project.meta.captureWidth) + "x" + std::to_string(project.meta.captureHeight);
    const std::filesystem::path name = package.has_filename() ? package.filename() : package.parent_path().filename();
    TAVIX_LOG("project", info, "loaded %s %s dur=%.2fs events=%ld clicks=%ld", name.c_str(), size.c_str(),
              project.recordingDuration(), long(project.events.size()), long(project.clicks.size()));
    return project;
}

std::vector<std::filesystem::path> RecordingProject::listRecordings(const std::filesystem::path& directory) {
    std::vector<std::filesystem::path> found;
    std::error_code error;
    for (std::filesystem::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
        const std::filesystem::path& path = it->path();
        if (path.filename().string().starts_with('.')) continue;
        if (path.extension() == package::kExtension) found.push_back(path);
    }
    if (error) return {};
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.filename().string() > b.filename().string(); });
    return found;
}

std::optional<std::filesystem::path> RecordingProject::cameraURL() const {
    return existingFile(url / package::kCameraFile);
}

std::optional<std::filesystem::path> RecordingProject::micURL() const {
    return existingFile(url / package::kMicrophoneFile);
}

}  // namespace tavix
