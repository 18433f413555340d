/*
 * Registers the edit page's C++ types with QML under one module URI at version 1.0, all inside a
 * std::call_once so that later calls return at once. QML can instantiate the creatable types
 * itself. The uncreatable types can appear as property and argument types, but QML cannot
 * construct them and must receive them from C++. Each singleton is built by a factory lambda the
 * first time an engine asks for it. The motion and timeline types are registered by their own
 * functions, which are handed the same URI so they join this module.
 */
#include "editor/EditorQmlTypes.h"

#include "editor/CompositorSettings.h"
#include "editor/EditorPageLook.h"
#include "editor/EditorPageModel.h"
#include "editor/EditorUIState.h"
#include "editor/SegmentListModel.h"
#include "editor/dialogs/FileDialogModel.h"
#include "editor/inspector/ExportPanelModel.h"
#include "editor/inspector/InspectorColumnModel.h"
#include "editor/inspector/InspectorText.h"
#include "editor/inspector/RendererBinding.h"
#include "editor/inspector/SourceFacts.h"
#include "editor/inspector/UndoableBinding.h"
#include "editor/inspector/VolumeControl.h"
#include "editor/motion/MotionQmlTypes.h"
#include "editor/panels/CursorPanelModel.h"
#include "editor/panels/FramePanelModel.h"
#include "editor/panels/LensPanelModel.h"
#include "editor/panels/PipBinding.h"
#include "editor/panels/PipPanelModel.h"
#include "editor/stage/CircleHitArea.h"
#include "editor/stage/PiPOverlayModel.h"
#include "editor/timeline/TimelineQmlTypes.h"
#include "editor/transport/ScrubberStrip.h"
#include "editor/transport/TransportModel.h"
#include "render/ExportController.h"
#include "render/controller/PreviewController.h"
#include "render/preview/PreviewView.h"

#include <QQmlEngine>
#include <mutex>

namespace tavix {
namespace {

// Every registration below uses this URI, including those made by registerMotionTypes and
// registerTimelineTypes, so one import reaches them all.
constexpr char kEditorUri[] = "Tavix.Editor";

template <typename Type>
void registerHanded(const char* name) {
    // QML can still name the type in properties and signals; creating one in QML fails with this
    // reason.
    qmlRegisterUncreatableType<Type>(kEditorUri, 1, 0, name, "the application or the page model makes these");
}

template <typename Singleton>
void registerSingleton(const char* name) {
    // The factory builds a new, parentless instance for each engine that asks, and that engine
    // takes ownership of it.
    qmlRegisterSingletonType<Singleton>(kEditorUri, 1, 0, name,
                                        [](QQmlEngine*, QJSEngine*) -> QObject* { return new Singleton; });
}

}  // namespace

void registerEditorTypes() {
    // A static once_flag makes repeat calls, including calls for further engines, skip the block;
    // if the lambda throws, the flag stays unset and the next call runs it again.
    static std::once_flag once;
    std::call_once(once, [] {
        qmlRegisterType<EditorPageModel>(kEditorUri, 1, 0, "EditorPageModel");
        qmlRegisterType<PreviewView>(kEditorUri, 1, 0, "PreviewView");
        registerHanded<PreviewController>("PreviewController");
        registerHanded<EditorUIState>("EditorUIState");
        registerHanded<ExportController>("ExportController");
        registerHanded<CompositorSettings>("CompositorSettings");
        registerHanded<SegmentListModel>("SegmentListModel");
        // The inspector: its accordion, the edit bindings of its rows, and its panels' models.
        qmlRegisterType<InspectorColumnModel>(kEditorUri, 1, 0, "InspectorColumnModel");
        // Registered uncreatable so that properties and arguments typed as EditBinding resolve in
        // QML, while QML itself creates only the registered concrete types.
        qmlRegisterUncreatableType<EditBinding>(kEditorUri, 1, 0, "EditBinding", "EditBinding is a base type");
        qmlRegisterType<RendererBinding>(kEditorUri, 1, 0, "RendererBinding");
        qmlRegisterType<UndoableBinding>(kEditorUri, 1, 0, "UndoableBinding");
        qmlRegisterType<VolumeControl>(kEditorUri, 1, 0, "VolumeControl");
        qmlRegisterType<SourcePanelModel>(kEditorUri, 1, 0, "SourcePanelModel");
        qmlRegisterType<ExportPanelModel>(kEditorUri, 1, 0, "ExportPanelModel");
        registerSingleton<InspectorText>("InspectorText");
        // Called with the same URI so that the motion types share this module and version.
        registerMotionTypes(kEditorUri);
        // The picture panels: cursor and ripples, lens, picture-in-picture, frame.
        qmlRegisterType<CursorPanelModel>(kEditorUri, 1, 0, "CursorPanelModel");
        qmlRegisterType<LensPanelModel>(kEditorUri, 1, 0, "LensPanelModel");
        qmlRegisterType<PipPanelModel>(kEditorUri, 1, 0, "PipPanelModel");
        qmlRegisterType<PipBinding>(kEditorUri, 1, 0, "PipBinding");
        qmlRegisterType<FramePanelModel>(kEditorUri, 1, 0, "FramePanelModel");
        // The transport bar and the stage's picture-in-picture handles.
        qmlRegisterType<TransportModel>(kEditorUri, 1, 0, "TransportModel");
        qmlRegisterType<ScrubberStrip>(kEditorUri, 1, 0, "ScrubberStrip");
        qmlRegisterType<PiPOverlayModel>(kEditorUri, 1, 0, "PiPOverlayModel");
        // The file dialogs (the export's save dialog, the library's folder chooser).
        qmlRegisterType<FileDialogModel>(kEditorUri, 1, 0, "FileDialogModel");
        qmlRegisterType<CircleHitArea>(kEditorUri, 1, 0, "CircleHitArea");
        // QML names this singleton EditorLook, not after its class.
        registerSingleton<EditorPageLook>("EditorLook");
        registerSingleton<TimelineLook>("TimelineLook");
        registerTimelineTypes(kEditorUri);
    });
}

}  // namespace tavix
