// The process-wide set-up of the Qt Quick interface, in one place for the application and the interface
// tests alike:
//   1. prepareInterfaceGraphics() before the QGuiApplication exists: Qt Quick draws through OpenGL with a
//      3.3 core default surface format, the context the preview's compositor draws into, on the main thread
//      (the basic render loop), and a frame a window asks for is drawn at once (no idle wait first);
//   2. applyInterfaceFont() once it exists: the interface font (look/InterfaceFont.h) becomes the
//      application's font;
//   3. applyDialogPalette() once it exists: what Qt Quick Controls draw in Qt's own colours (a scroll bar,
//      a field's selection) takes the shared look's dark palette (look/DialogPalette.h) as the application's
//      palette;
//   4. prepareInterfaceEngine(engine) for every engine that shows Tavix views: the import path of the
//      compiled "Tavix" module, the Qt Quick Controls style (Basic, which lets the views restyle every
//      control, unless one was chosen already), the "Tavix.Look" singletons (Palette, Motion,
//      SweepShineLook, Fonts) and the edit page's types of "Tavix.Editor" (EditorQmlTypes.h).
// Thread: main thread.
#pragma once

class QQmlEngine;

namespace tavix {

void prepareInterfaceGraphics();
void applyInterfaceFont();
void applyDialogPalette();
void prepareInterfaceEngine(QQmlEngine& engine);

}  // namespace tavix
