// The C++ types of the edit page, registered for QML under "Tavix.Editor": the page model and the live
// preview (PreviewView), created by the page, the application objects it is handed (PreviewController,
// EditorUIState, ExportController), the adapters it exposes (CompositorSettings, SegmentListModel), the models
// and items of its bars (TransportModel, ScrubberStrip, PiPOverlayModel, CircleHitArea) and the singletons
// EditorLook and TimelineLook.
// Thread: main thread; registering more than once does nothing.
#pragma once

namespace tavix {

void registerEditorTypes();

}  // namespace tavix
