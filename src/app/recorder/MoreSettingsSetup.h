// The C++ types of the recording page's "更多设置" section in the QML module "Tavix.App": MoreSettingsView
// and ShortcutRecorderView. Done before an engine shows the section.
// Thread: main thread; registers once per process, later calls do nothing.
#pragma once

namespace tavix::app {

void registerMoreSettingsTypes();

}  // namespace tavix::app
