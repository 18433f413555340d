// The application's long-lived shared objects, as the views receive them. The application owns every one
// (TavixApp); a holder of this struct owns none and must not outlive the application.
#pragma once

namespace tavix {
class PermissionManager;
class RecordingSession;
class PreviewController;
class ShortcutSettings;
class ExportController;
class EditorUIState;
class RecordingLibrary;
}  // namespace tavix

namespace tavix::app {

class ScopeSelection;
class CaptureToggles;

struct AppObjects {
    PermissionManager* permissions = nullptr;
    RecordingSession* session = nullptr;
    PreviewController* preview = nullptr;
    ShortcutSettings* shortcuts = nullptr;
    ExportController* exportController = nullptr;
    ScopeSelection* scopeSel = nullptr;
    CaptureToggles* toggles = nullptr;
    EditorUIState* editorUI = nullptr;
    RecordingLibrary* library = nullptr;  // the shared recording library the pages list and open
};

}  // namespace tavix::app
