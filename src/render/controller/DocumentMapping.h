// The bridge between an edit document (edit.json) and the editor's live picture settings, both ways.
// The segments and the three detection options are the controller's (PreviewController); these functions
// cover what the compositor holds. Pure; any thread.
#pragma once

#include "model/document/EditDocument.h"
#include "model/effects/Sensitivity.h"
#include "render/RendererSettings.h"

namespace tavix {

// The document's picture and audio settings written into `settings`: ripple and frame in place (a colour
// list without exactly four numbers keeps the current colour), cursor, 3D lens, picture-in-picture,
// transition curve, motion blur and volumes replaced. Unknown texts give arrow, circle and smooth.
// The lens's `enabled` is taken as stored; the controller then sets it from the recording's camera mode.
void applyDocumentSettings(const EditDocument& document, RendererSettings& settings);

// The reverse: every renderer-backed field of the document from `settings`.
void writeDocumentSettings(const RendererSettings& settings, EditDocument& document);

// "保守" and "密集" name their sensitivity; any other text (also "标准") is standard.
Sensitivity documentSensitivity(const EditDocument& document);

}  // namespace tavix
