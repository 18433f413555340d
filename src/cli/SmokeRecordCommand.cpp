// "--smoke-record <scope>": a short real recording of the main display or a region of it, during which
// the pointer is sent to three known points; then the package is checked against them (SmokeReport.h). A recording
// that was interrupted fails.
#include "capture/CaptureGeometry.h"
#include "capture/RegionRefusal.h"
#include "cli/CommandDesktop.h"
#include "cli/Commands.h"
#include "cli/HeadlessRecording.h"
#include "cli/ReportOutput.h"
#include "cli/SmokeReport.h"
#include "model/RecordingProject.h"
#include "model/geometry/ScreenSpaces.h"
#include "platform/x11/PointerWarp.h"

#include <QTimer>

#include <chrono>

namespace tavix::cli {
namespace {

using namespace std::chrono_literals;

// How long the recording may take from start to finished package.
constexpr auto kDeadline = 20s;
// The pointer rests this long at each probe, so the event sampling records it there.
constexpr auto kProbeRest = 450ms;
// And this long back where it was, before the recording stops.
constexpr auto kReturnRest = 250ms;
// Without a screen to probe the recording still lasts this long.
constexpr auto kNoScreenWait = 2s;

// The pointer's tour: the probes in order, then back where it was.
struct ProbeTour : std::enable_shared_from_this<ProbeTour> {
    std::unique_ptr<x11::PointerWarp> pointer;
    std::vector<Point> stops;  // root pixels
    Point home;
    std::function<void()> done;

    void visit(size_t index) {
        if (index == stops.size()) {
            pointer->moveTo(home);
            QTimer::singleShot(kReturnRest, Qt::PreciseTimer, done);
            return;
        }
        pointer->moveTo(stops[index]);
        QTimer::singleShot(kProbeRest, Qt::PreciseTimer,
                           [self = shared_from_this(), index] { self->visit(index + 1); });
    }
};

// The rectangle the probes are spread over, in global screen points; none without the display's screen.
std::optional<Rect> probedRect(const CaptureScope& scope, const WindowSystem& windows) {
    if (const auto* region = std::get_if<CaptureScope::Region>(&scope.value)) return region->rect;
    const auto* display = std::get_if<CaptureScope::Display>(&scope.value);
    if (!display) return std::nullopt;
    const auto found = screenForDisplayID(windows, display->displayID);
    return found ? std::optional(found->frame) : std::nullopt;
}

// The pointer's tour over the stops, back where it was at the end; without stops (no screen to probe)
// the phase only waits.
MiddlePhase cursorProbes(std::vector<ProbeStop> stops) {
    return [stops = std::move(stops)](std::function<void()> done) {
        auto pointer = !stops.empty() ? x11::PointerWarp::open() : std::unexpected(std::string("no screen"));
        const auto home = pointer ? (*pointer)->position() : std::nullopt;
        if (!home) {
            QTimer::singleShot(kNoScreenWait, Qt::PreciseTimer, std::move(done));
            return;
        }
        auto tour = std::make_shared<ProbeTour>();
        tour->pointer = std::move(*pointer);
        tour->home = *home;
        tour->done = std::move(done);
        for (const ProbeStop& stop : stops) tour->stops.push_back(stop.rootPixels);
        tour->visit(0);
    };
}

std::vector<Point> recordedPositions(const RecordingProject& project) {
    std::vector<Point> samples;
    for (const RecordedEvent& e : project.events)
        if (e.type == RecordedEvent::Kind::move && e.x && e.y) samples.push_back({*e.x, *e.y});
    return samples;
}

}  // namespace

int smokeRecord(const std::string& scopeText) {
    const auto region = smokeRegion(scopeText);
    if (!region) {
        printLine(region.error());
        return 1;
    }
    const CommandDesktop desktop;
    const uint32_t mainDisplay = desktop.mainDisplayID();
    const CaptureScope scope =
        *region ? CaptureScope::region(mainDisplay, **region) : CaptureScope::display(mainDisplay);
    const std::vector<Screen> present = screens(desktop.windows());
    // A region with no part on the screen is refused before anything is recorded.
    if (const auto refusal = unrecordableRegion(scope, present, RegionPickedIn::globalPoints)) {
        printLine("✗ " + *refusal);
        return 1;
    }
    // What the session records of it (a region beyond the screen is cut to it): the probes and the
    // expected size go by that.
    const CaptureScope recorded = recordedScope(scope, present);
    const std::optional<Rect> probed = probedRect(recorded, desktop.windows());
    const std::vector<ProbeStop> stops =
        probed ? probeStops(*probed, desktop.windows().layout()) : std::vector<ProbeStop>{};
    auto box = std::make_shared<SmokeBox>();
    const auto deadline = std::chrono::steady_clock::now() + kDeadline;
    const HeadlessTaskRef task = recordHeadless(scope, box, cursorProbes(stops));

    if (!waitForRecording(task, *box, deadline)) {
        printLine("✗ 超时：录制没有在 20s 内结束");
        return 1;
    }
    if (const auto failure = box->failure()) {
        printLine("✗ " + *failure);
        return 1;
    }
    const auto package = box->package();
    const auto project = package ? RecordingProject::load(*package) : std::unexpected(ProjectLoadError{});
    if (!project) {
        printLine("✗ 录制包读不出来");
        return 1;
    }
    SmokeFindings findings{region->has_value(),         expectedPixelSize(recorded, desktop.windows()),
                           project->meta.captureWidth,  project->meta.captureHeight,
                           recordedPositions(*project), *package};
    if (!stops.empty()) {
        findings.probes.clear();
        for (const ProbeStop& stop : stops) findings.probes.push_back(stop.fraction);
    }
    const SmokeReport report = smokeReport(findings);
    for (const std::string& line : report.lines) printLine(line);
    // The probes may all have been found before the recording was cut short; it still did not run its course.
    if (const std::optional<std::string> interruption = interruptionOf(project->meta)) {
        printLine("✗ " + *interruption);
        return 1;
    }
    return report.passed ? 0 : 1;
}

}  // namespace tavix::cli
