// What the editor controller's tests share: a clock and one-shot timers moved by hand, small recording
// packages in a library of their own, and a controller wired to all of them.
#pragma once

#include "model/document/EditDocument.h"
#include "model/library/RecordingLibrary.h"
#include "render/controller/PreviewController.h"
#include "support/ScratchFolder.h"

#include <cstdint>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tavix::testing {

// A monotonic clock that stands still until advanced, and timers that fire on it.
class ManualTiming {
public:
    ManualTiming();
    ~ManualTiming();
    ManualTiming(const ManualTiming&) = delete;
    ManualTiming& operator=(const ManualTiming&) = delete;

    double now() const;
    std::unique_ptr<OneShotTimer> makeTimer();
    // Moves the clock on by `seconds`, firing each timer that falls due on the way at its deadline, and
    // (unless told not to) runs the tasks they posted to the main thread.
    void advance(double seconds, bool runPostedTasks = true);

    struct Shared;

private:
    std::shared_ptr<Shared> shared_;  // shared with the timers, which may outlive this object
};

// A controller on hand-moved time, with a library rooted in a scratch folder.
struct ControllerRig {
    explicit ControllerRig(bool rendererAvailable = true);

    ScratchFolder scratch;
    std::filesystem::path root;  // the library's folder
    ManualTiming timing;
    int64_t wallClockMs = 1'700'000'000'000;  // what the controller reads as the wall clock
    RecordingLibrary library;
    std::unique_ptr<PreviewController> controller;
};

// A recording package `name` in `folder`: meta.json with the duration, camera mode (raw text) and creation
// time (ISO 8601; the library lists the newest first), the given events.jsonl lines and a screen.mov of the
// duration (writeScreenMovie).
std::filesystem::path writeRecording(const std::filesystem::path& folder, const std::string& name, double duration,
                                     const std::vector<std::string>& events = {},
                                     const std::string& cameraMode = "放大",
                                     const std::string& createdAt = "2025-01-01T00:00:00Z");
// make-demo-package --events-only: 20 s of pointer moves with clicks and one mark pair, with a screen.mov.
std::filesystem::path writeDemoRecording(const std::filesystem::path& folder, const std::string& name);
// make-demo-package with its media at 320x180 and the options given ("--seconds 3 --camera-delay 0.5").
std::filesystem::path writeMediaRecording(const std::filesystem::path& folder, const std::string& name,
                                          const std::string& options);
// A copy of the package `from` named `name` beside it, with meta.json and events.jsonl as `edit` leaves
// them (events as lines) and without the files named in `leaveOut`.
std::filesystem::path copyRecording(const std::filesystem::path& from, const std::string& name,
                                    const std::function<void(nlohmann::json& meta, std::string& events)>& edit,
                                    const std::vector<std::string>& leaveOut = {});

// A screen.mov of at least `duration` seconds in the package: small numbered frames, one a second (the editor
// opens only a recording whose screen movie has a picture; these tests look at other things).
void writeScreenMovie(const std::filesystem::path& package, double duration);

// The document's edit.json written into the package; the file's bytes read back.
void writeEditFile(const std::filesystem::path& package, const EditDocument& document);
std::string readEditFile(const std::filesystem::path& package);
bool hasEditFile(const std::filesystem::path& package);
// Folders under the backup names of an unreadable edit.json for the next `seconds` seconds (and the last
// one), so that every backup made meanwhile fails; remove them to let backups succeed again.
std::vector<std::filesystem::path> blockEditBackups(const std::filesystem::path& package, int seconds);

// A segment of the document at start..end.
EditDocument::Segment documentSegment(const std::string& id, double start, double end);

}  // namespace tavix::testing
