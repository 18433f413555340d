// Hands work to the main (Qt) thread.
// Thread: any. The task runs later on the thread of QCoreApplication's event loop; when no
// application object exists the task is dropped and logged.
#pragma once

#include <functional>

namespace tavix {

void postToMain(std::function<void()> task);
bool isMainThread();

}  // namespace tavix
