// Every Qt Quick window of the process is drawn whole once more right after its first frame at a new size:
// a resize by the user or the window manager, a maximize or its undoing, a move to a monitor of another scale.
//
// Why: Mesa's software OpenGL (llvmpipe, wherever there is no GPU driver: Xvfb, a remote or virtual desktop)
// sizes a window's back buffer from the window's geometry as it reads it at the first drawing after a frame
// was shown. Qt Quick draws more than once between two presented frames (the render loop's frames that only
// update, the preview's own pass), so that reading can come before the size change: the first frame at the new
// size is then drawn into a buffer of the old one (the page shifted down under a black band and cut off when
// the window shrank, the rest of the window left as it was when it grew), and a still page asks for no other
// frame. The frame after it finds the buffer of the right size.
//
// Thread: main thread. Installed once per process on the application object, which owns the filter.
#pragma once

class QCoreApplication;

namespace tavix {

void drawWindowsWholeAfterResize(QCoreApplication& application);

}  // namespace tavix
