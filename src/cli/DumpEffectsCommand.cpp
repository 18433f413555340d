// "--dump-effects": the package rule, loading, then the effect report.
#include "cli/Commands.h"
#include "cli/EffectReport.h"
#include "cli/PackageRule.h"
#include "cli/ReportOutput.h"
#include "model/RecordingProject.h"

#include "model/library/RecordingLibrary.h"
#include "base/settings/SettingsStore.h"

namespace tavix::cli {

int dumpEffectsCommand(const Arguments& args) {
    const auto package = resolvePackage(args, RecordingLibrary::resolvedRoot(settings::SettingsStore()));
    if (!package) {
        printLine("找不到录制包。先录一段，或用 --package <路径> 指定。");
        return 1;
    }
    // As the editor and the exports read it: the length screen.mov holds, and a recording that saved no picture
    // refused with the same reason.
    auto project = RecordingProject::load(*package);
    if (!project) {
        printLine("读取失败：" + project.error().description);
        return 1;
    }
    return dumpEffects(*project, args);
}

}  // namespace tavix::cli
