#include "editor/InterfaceSetup.h"

#include "base/log/Log.h"
#include "editor/EditorQmlTypes.h"
#include "editor/look/DialogPalette.h"
#include "editor/look/InterfaceFont.h"
#include "editor/look/Motion.h"
#include "editor/look/Palette.h"
#include "editor/look/SweepShineLook.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSurfaceFormat>
#include <mutex>

namespace tavix {
namespace {

constexpr char kLookUri[] = "Tavix.Look";
constexpr char kModuleImportPath[] = "qrc:/qt/qml";  // where qml/CMakeLists.txt puts the module
// The Qt Quick Controls style: one that lets the views draw every control in Tavix's own look (the native
// styles refuse a custom background or indicator).
constexpr char kControlsStyle[] = "Basic";

template <typename Singleton>
void registerSingleton(const char* name) {
    // Each engine gets its own instance and owns it; the values are the same constants for all.
    qmlRegisterSingletonType<Singleton>(kLookUri, 1, 0, name,
                                        [](QQmlEngine*, QJSEngine*) -> QObject* { return new Singleton; });
}

void registerLookTypes() {
    static std::once_flag once;
    std::call_once(once, [] {
        registerSingleton<look::Palette>("Palette");
        registerSingleton<look::Motion>("Motion");
        registerSingleton<look::SweepShineLook>("SweepShineLook");
        registerSingleton<look::Fonts>("Fonts");
        qmlRegisterUncreatableType<look::MotionToken>(kLookUri, 1, 0, "MotionToken",
                                                      "MotionToken values come from Motion and SweepShineLook");
    });
}

}  // namespace

void prepareInterfaceGraphics() {
    // The basic render loop draws on the main thread, where the preview ticks the editor controller and its
    // players, and reads the controller's renderer state, between the interface's own changes.
    qputenv("QSG_RENDER_LOOP", "basic");
    // A window asked for a frame draws it at once instead of after Qt's idle wait (5 ms by default): the
    // preview paces its frames itself (FramePacer), and that wait would come on top of each frame's work.
    // Animations stay paced by the render loop's own timer.
    if (!qEnvironmentVariableIsSet("QT_QPA_UPDATE_IDLE_TIME")) qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setVersion(3, 3);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setDepthBufferSize(24);
    format.setStencilBufferSize(8);  // Qt Quick clips rotated and rounded items with the stencil
    QSurfaceFormat::setDefaultFormat(format);
}

void applyInterfaceFont() {
    for (const char* family : {look::kInterfaceFamily, look::kMonospacedFamily}) {
        if (!QFontDatabase::families().contains(QString::fromUtf8(family)))
            TAVIX_LOG("interface", error, "the font \"%s\" is missing (package fonts-noto-cjk); text falls back",
                      family);
    }
    QGuiApplication::setFont(look::interfaceFont(look::kBodyPoints));
}

void applyDialogPalette() { QGuiApplication::setPalette(look::dialogPalette()); }

void prepareInterfaceEngine(QQmlEngine& engine) {
    engine.addImportPath(QString::fromUtf8(kModuleImportPath));
    if (QQuickStyle::name().isEmpty()) QQuickStyle::setStyle(QString::fromLatin1(kControlsStyle));
    registerLookTypes();
    registerEditorTypes();
}

}  // namespace tavix
