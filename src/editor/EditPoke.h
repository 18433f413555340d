// The "--edit-poke" launch flag: a diagnostic run of programmatic edits on the edit page, made a while after
// each showing of the page, so that the preview, the panels and the autosave can be watched reacting to
// edits nobody clicked. The edits take no undo snapshot.
// Thread: main thread.
#pragma once

#include <QStringList>

namespace tavix {

class CompositorSettings;
class EditorUIState;
class PreviewController;

inline constexpr char kEditPokeFlag[] = "--edit-poke";
// Seconds after the page shows: long enough for the page and a recording opened at launch to settle.
inline constexpr double kEditPokeDelay = 2.0;

// Whether the process arguments hold the whole argument "--edit-poke".
bool wantsEditPoke(const QStringList& arguments);

// The edits: the picture-in-picture moves to (0.31, 0.42) and grows to 0.37 (through the interface state,
// which the page passes on to the compositor); with a compositor the cursor becomes the crosshair, the
// ripples 0.038 and the transition curve cinema; the follow speed becomes 0.88; the camera track is rebuilt
// (which schedules the autosave).
void applyEditPoke(PreviewController& controller, EditorUIState& ui, CompositorSettings& renderer);

}  // namespace tavix
