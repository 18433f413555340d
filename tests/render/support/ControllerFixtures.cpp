/*
 * Fakes time and files for the editor controller's tests. ManualTiming owns a Shared block that
 * holds the fake clock and the list of live timers; each ManualTimer registers its slot there, and
 * advance walks those slots in deadline order, moving the clock to each deadline before firing
 * that timer. ControllerRig builds a settings store that points the library at a scratch folder,
 * and gives the controller services that read the rig's clock, wall-clock field and timer factory
 * each time they are called. The remaining helpers write, copy and inspect recording packages and
 * their edit.json on disk.
 */
#include "render/support/ControllerFixtures.h"

#include "base/files/AtomicWrite.h"
#include "base/settings/SettingsStore.h"
#include "base/text/Iso8601.h"
#include "base/text/TextFormat.h"
#include "support/CoreApplication.h"
#include "support/MediaFixtures.h"
#include "support/PackageFixture.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace tavix::testing {

// Held through a shared_ptr by ManualTiming and by every timer, so a timer destroyed after its
// ManualTiming still finds the list it has to leave.
struct ManualTiming::Shared {
    struct Timer {
        double deadline = 0;
        std::function<void()> fired;  // empty when stopped
    };
    double now = 1000;  // any origin: the controller only measures differences
    std::vector<Timer*> timers;
};

namespace {

// Holds its Timer by value and registers that slot's address on construction; the destructor
// removes it, so advance never touches a destroyed timer.
class ManualTimer final : public OneShotTimer {
public:
    explicit ManualTimer(std::shared_ptr<ManualTiming::Shared> shared) : shared_(std::move(shared)) {
        shared_->timers.push_back(&timer_);
    }
    ~ManualTimer() override { std::erase(shared_->timers, &timer_); }

    // Restarting replaces both the deadline and the callback; the deadline is counted from the
    // fake clock's current value.
    void start(double seconds, std::function<void()> fired) override {
        timer_.deadline = shared_->now + seconds;
        timer_.fired = std::move(fired);
    }
    void stop() override { timer_.fired = nullptr; }
    bool isActive() const override { return timer_.fired != nullptr; }

private:
    std::shared_ptr<ManualTiming::Shared> shared_;
    ManualTiming::Shared::Timer timer_;
};

}  // namespace

ManualTiming::ManualTiming() : shared_(std::make_shared<Shared>()) { coreApplication(); }
ManualTiming::~ManualTiming() = default;

double ManualTiming::now() const { return shared_->now; }

std::unique_ptr<OneShotTimer> ManualTiming::makeTimer() { return std::make_unique<ManualTimer>(shared_); }

void ManualTiming::advance(double seconds, bool runPostedTasks) {
    const double until = shared_->now + seconds;
    for (;;) {
        Shared::Timer* due = nullptr;
        for (Shared::Timer* timer : shared_->timers)
            if (timer->fired && timer->deadline <= until && (!due || timer->deadline < due->deadline)) due = timer;
        if (!due) break;
        shared_->now = due->deadline;
        // The callback is moved out and the slot is cleared before the call, so the callback may
        // restart its own timer; if the new deadline still falls within `until`, it fires again in
        // this same call.
        std::function<void()> fired = std::move(due->fired);
        due->fired = nullptr;
        fired();
        if (runPostedTasks) QCoreApplication::sendPostedEvents();
    }
    // The clock ends exactly at `until`, even when no timer was due.
    shared_->now = until;
    if (runPostedTasks) QCoreApplication::sendPostedEvents();
}

// Members are built in declaration order, so scratch exists before root and the settings path are
// derived from it; the store holds root under the library's root key before the library receives
// it.
ControllerRig::ControllerRig(bool rendererAvailable)
    : root(scratch / "library"), library([this] {
          auto store =
              std::make_unique<settings::SettingsStore>(QString::fromStdString((scratch / "settings.ini").string()));
          store->setString(RecordingLibrary::kRootKey, QString::fromStdString(root.string()));
          return store;
      }()) {
    std::filesystem::create_directories(root);
    PreviewController::Services services;
    // These lambdas capture the rig and read timing and wallClockMs on every call, so the
    // controller sees later changes a test makes to wallClockMs or to the clock.
    services.monotonicNow = [this] { return timing.now(); };
    services.wallClockMs = [this] { return wallClockMs; };
    services.makeTimer = [this] { return timing.makeTimer(); };
    services.rendererAvailable = [rendererAvailable] { return rendererAvailable; };
    services.library = &library;
    controller = std::make_unique<PreviewController>(std::move(services));
}

std::filesystem::path writeRecording(const std::filesystem::path& folder, const std::string& name, double duration,
                                     const std::vector<std::string>& events, const std::string& cameraMode,
                                     const std::string& createdAt) {
    // The duration is printed with three decimals (2.5 becomes 2.500). cameraMode and createdAt go
    // in without JSON escaping, so they must not contain quotes or backslashes. Capture size, fps
    // and scale factor are fixed.
    const std::string meta = text::formatText(
        R"({"version":1,"captureWidth":320,"captureHeight":180,"fps":60,"scaleFactor":1,"duration":%.3f,)"
        R"("cameraMode":"%s","createdAt":"%s"})",
        duration, cameraMode.c_str(), createdAt.c_str());
    std::string lines;
    // Every event ends with a newline, including the last; with no events the file is empty.
    for (const std::string& event : events) lines += event + "\n";
    const std::filesystem::path package = writePackage(folder, name, meta, lines);
    writeScreenMovie(package, duration);
    return package;
}

void writeScreenMovie(const std::filesystem::path& package, double duration) {
    // One frame per started second plus one, and never fewer than one: 2.5 s gives ceil 3 + 1 = 4
    // frames, while a duration of 0 or below gives 1.
    const int frames = std::max(1, int(std::ceil(duration)) + 1);
    media::testing::writeNumberedMovie(package / "screen.mov", 32, 18, 1, frames);
}

std::filesystem::path writeDemoRecording(const std::filesystem::path& folder, const std::string& name) {
    const std::filesystem::path package = folder / name;
    // Both paths sit inside single quotes for the shell, so neither may contain a single quote.
    const std::string command = std::string("'") + TAVIX_SOURCE_DIR + "/scripts/make-demo-package' '" +
                                package.string() + "' --events-only --size 320x180 >/dev/null";
    // This is a nonfatal check: a failing script is reported, but the screen movie is still
    // written.
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    writeScreenMovie(package, 20);
    return package;
}

std::filesystem::path writeMediaRecording(const std::filesystem::path& folder, const std::string& name,
                                          const std::string& options) {
    const std::filesystem::path package = folder / name;
    // The options go in unquoted, so the shell splits them into separate flags. No screen movie is
    // added here; the script writes the media itself.
    const std::string command = std::string("'") + TAVIX_SOURCE_DIR + "/scripts/make-demo-package' '" +
                                package.string() + "' --size 320x180 " + options + " >/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return package;
}

std::filesystem::path copyRecording(const std::filesystem::path& from, const std::string& name,
                                    const std::function<void(nlohmann::json& meta, std::string& events)>& edit,
                                    const std::vector<std::string>& leaveOut) {
    const std::filesystem::path package = from.parent_path() / name;
    // Any earlier copy with the same name is removed first, so the copy starts from `from` alone.
    std::filesystem::remove_all(package);
    std::filesystem::copy(from, package, std::filesystem::copy_options::recursive);
    for (const std::string& file : leaveOut) std::filesystem::remove(package / file);
    // A missing meta.json reads as an empty object and a missing events file as empty text. Both
    // files are written back afterwards, so naming either one in leaveOut only empties it before
    // `edit` rather than removing it.
    nlohmann::json meta = nlohmann::json::parse(files::readWholeFile(package / "meta.json").value_or("{}"));
    std::string events = files::readWholeFile(package / "events.jsonl").value_or("");
    edit(meta, events);
    // dump(2) re-serializes with two-space indentation, so the file's original formatting and key
    // order are not kept.
    writeFile(package / "meta.json", meta.dump(2));
    writeFile(package / "events.jsonl", events);
    return package;
}

void writeEditFile(const std::filesystem::path& package, const EditDocument& document) {
    const auto saved = EditDocument::save(document, package);
    // On failure, ASSERT_TRUE ends only this helper; the calling test carries on unless it checks
    // for fatal failures itself.
    ASSERT_TRUE(saved) << saved.error();
}

std::string readEditFile(const std::filesystem::path& package) {
    // A missing file and an empty file both give an empty string.
    return files::readWholeFile(package / EditDocument::kFileName).value_or("");
}

std::vector<std::filesystem::path> blockEditBackups(const std::filesystem::path& package, int seconds) {
    std::vector<std::filesystem::path> blockers;
    // Rounded down to the whole second so that each stamp names one second. The loop covers the
    // second before now through `seconds` after it, inclusive: seconds = 3 makes five folders, for
    // now-1 through now+3.
    const auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    for (int s = -1; s <= seconds; ++s) {
        std::string stamp = text::formatIso8601(now + std::chrono::seconds(s));
        // Colons become dashes to match the backup name form being blocked.
        std::ranges::replace(stamp, ':', '-');
        blockers.push_back(package / (std::string(EditDocument::kFileName) + ".corrupt-" + stamp));
        // A directory at that name makes any attempt to create a file there fail.
        std::filesystem::create_directory(blockers.back());
    }
    return blockers;
}

bool hasEditFile(const std::filesystem::path& package) {
    return std::filesystem::exists(package / EditDocument::kFileName);
}

EditDocument::Segment documentSegment(const std::string& id, double start, double end) {
    EditDocument::Segment segment;
    segment.id = id;
    segment.start = start;
    segment.end = end;
    // Marked manual; every other field keeps its default.
    segment.isManual = true;
    return segment;
}

}  // namespace tavix::testing
