// Registers the timeline's C++ types with QML under "Tavix.Editor": its model (TimelineModel) and the
// canvases of the ruler and the marker lane (RulerCanvas, MarkerLaneCanvas), the blocks' drag
// controller (SegmentDrag) and the visible segments (VisibleSegments). Called by
// registerEditorTypes, once.
// Thread: main thread, before a view that uses them loads.
#pragma once

namespace tavix {

void registerTimelineTypes(const char* uri);

}  // namespace tavix
