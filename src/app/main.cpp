// Entry of the tavix executable: command-line modes first, then (later) the window.
#include "platform/log/Log.h"

int main(int, char**) {
    TAVIX_LOG("app", notice, "the main window is not built yet; nothing to do");
    return 0;
}
