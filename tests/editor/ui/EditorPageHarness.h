// The edit page in a real window, hosted as the root view will host it: the real editor controller on a
// hand-moved clock with a scratch library of generated packages, the interface state and an export
// controller whose save dialog answers as the test scripts it (cancelled unless told otherwise). The page is
// shown at the main window's default size less its top bar; a single panel can be hosted the same way
// (load(url, size), or loadText with a small scene that takes the same three required properties).
#pragma once

#include "editor/EditorUIState.h"
#include "render/ExportController.h"
#include "render/support/ControllerFixtures.h"
#include "support/ui/UiWindow.h"

#include <QSize>
#include <QUrl>
#include <functional>
#include <memory>

namespace tavix::testing {

// Answers every save dialog with `answer`: none is a user who cancels it. With `passOn` set, that chooser
// (the real dialog) answers instead.
class ScriptedSaveChooser : public SaveFileChooser {
public:
    std::optional<std::filesystem::path> chooseSaveFile(const SaveFileRequest& request) override {
        ++asked;
        lastRequest = request;
        if (whileAsked) whileAsked();
        return passOn ? passOn->chooseSaveFile(request) : answer;
    }

    std::optional<std::filesystem::path> answer;
    SaveFileChooser* passOn = nullptr;
    int asked = 0;
    SaveFileRequest lastRequest;
    std::function<void()> whileAsked;  // runs while the dialog would be open
};

class EditorPageHarness {
public:
    static constexpr QSize kPageSize{1060, 680};
    static inline const QUrl kEditorView{"qrc:/qt/qml/Tavix/editor/EditorView.qml"};
    static constexpr double kPanelInset = 11;  // between an inspector block's edge and its panel

    // Without `rendererAvailable` the controller has no compositor, as on a machine where it cannot run.
    explicit EditorPageHarness(bool rendererAvailable = true);

    // Shows the view (the page by default) with the controller, the interface state and the export
    // controller as its required properties; false (and a test failure) when it does not load.
    bool load(const QUrl& view = kEditorView, QSize size = kPageSize);
    bool loadText(const QByteArray& qml, QSize size);

    PreviewController& controller() { return *rig.controller; }
    UiWindow& window() { return *ui; }
    QQuickItem* item(const char* name) { return ui->item(name); }
    // A 10 s package in the library whose name reads as a start time, with a few clicks (no media).
    std::filesystem::path record(const std::string& name, const std::string& createdAt);
    // A package with real media, `seconds` long at 320 x 180 (make-demo-package): screen video with system
    // sound, narration and camera.
    std::filesystem::path recordWithMedia(const std::string& name, int seconds);

    QVariantMap requiredProperties();

    // Waits until the inspector block `title` stands open at the full height of its panel's rows (the panel
    // exists and the accordion's spring has come to rest); false when that takes longer than `deadlineMs`.
    bool waitUntilCategoryOpen(const QString& title, int deadlineMs);

    ControllerRig rig;
    EditorUIState state;
    ScriptedSaveChooser chooser;
    ExportController exportController{chooser};
    std::unique_ptr<UiWindow> ui;
};

}  // namespace tavix::testing
