// Registers the motion and segments panels' C++ types with QML under "Tavix.Editor": MotionPanelModel,
// FollowSpeedBinding, the ease tiles' EaseCurves singleton, SegmentCardModel and SegmentBinding. Called by
// registerEditorTypes, once.
// Thread: main thread, before a view that uses them loads.
#pragma once

namespace tavix {

void registerMotionTypes(const char* uri);

}  // namespace tavix
