/*
 * Registers the "更多设置" section's view types under "Tavix.App" version 1.0.
 */
#include "app/recorder/MoreSettingsSetup.h"

#include "app/recorder/MoreSettingsView.h"
#include "app/recorder/ShortcutRecorderView.h"

#include <QQmlEngine>
#include <mutex>

namespace tavix::app {

void registerMoreSettingsTypes() {
    // The static once_flag makes a repeated call a no-op, even from several engines.
    static std::once_flag once;
    std::call_once(once, [] {
        constexpr char kAppUri[] = "Tavix.App";
        qmlRegisterType<MoreSettingsView>(kAppUri, 1, 0, "MoreSettingsView");
        qmlRegisterType<ShortcutRecorderView>(kAppUri, 1, 0, "ShortcutRecorderView");
    });
}

}  // namespace tavix::app
