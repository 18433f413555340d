// Builds RecordingProject values in memory, the way loading a package arranges them: events stably
// sorted by time and split by kind.
#pragma once

#include "model/RecordingProject.h"

#include <optional>
#include <vector>

namespace tavix::testing {

RecordedEvent pointerEvent(RecordedEvent::Kind kind, double t, double x, double y);
RecordedEvent click(double t, double x, double y);
RecordedEvent move(double t, double x, double y);
RecordedEvent appChange(double t);
RecordedEvent zoomIn(double t, std::optional<double> x = std::nullopt, std::optional<double> y = std::nullopt);
RecordedEvent zoomOut(double t);

RecordingProject projectOf(std::vector<RecordedEvent> events, std::optional<double> duration = std::nullopt);

}  // namespace tavix::testing
