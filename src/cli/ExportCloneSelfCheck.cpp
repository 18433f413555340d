// "--test-export-clone": the export's copy of the compositor carries every setting and the camera
// track of its source, and shares no state with it.
#include "cli/Commands.h"
#include "cli/ReportOutput.h"
#include "cli/SettingsDescription.h"
#include "cli/SyntheticProject.h"
#include "model/effects/StandardEffects.h"
#include "base/text/TextFormat.h"
#include "render/PreviewRenderer.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace tavix::cli {
namespace {

using text::formatText;

constexpr int kTrackProbes = 20;  // the tracks are compared at 21 evenly spread times
// Any framing or target difference above this counts as a mismatched track.
constexpr double kTrackTolerance = 1e-9;

// Settings 1 to 13 with values that differ from a new renderer's.
RendererSettings nonDefaultSettings(RendererSettings s) {
    // The values are written over a copy of the renderer's current settings, so fields not set
    // here keep that renderer's values.
    s.rippleSettings.size = 0.077;
    s.rippleSettings.duration = 0.44;
    s.rippleSettings.opacity = 0.31;
    s.rippleSettings.stroke = false;
    s.rippleSettings.enabled = false;
    s.cursorSettings.visible = false;
    s.cursorSettings.scale = 2.9;
    s.cursorSettings.smoothing = 0.21;
    s.cursorSettings.smoothingWindow = 0.33;
    s.cursorSettings.clickShrink = 0.27;
    s.frameStyle.enabled = true;
    s.frameStyle.padding = 0.11;
    s.frameStyle.cornerRadius = 0.055;
    s.frameStyle.shadow = 0.77;
    s.camera3D = {true, 41, 19, -8, 3};
    s.transitionEase = CameraEase::springy;
    s.pip.enabled = false;
    s.pip.size = 0.39;
    s.pip.center = {0.23f, 0.61f};
    s.pip.cornerRadius = 0.29;
    s.pip.border = 0.044;
    s.pip.shadow = 0.66;
    s.pip.mirrored = false;
    s.motionBlurEnabled = false;
    s.motionBlurStrength = 0.42;
    s.systemVolume = 0.35;
    s.micVolume = 1.75;
    s.manualZoom = true;
    s.zoomLevel = 3.7;
    s.zoomCenter = {0.18f, 0.82f};
    return s;
}

// The camera track as the editor builds it for these settings.
CameraTrack editorCameraTrack(const RecordingProject& project, const RendererSettings& s) {
    // The track is made the same way the report and export make it, from the settings' camera3D
    // and transition ease.
    return standardEffects(project, s.camera3D, s.transitionEase).track;
}

void compare(const char* label, const std::string& source, const std::string& copy,
             std::vector<std::string>& problems) {
    // Only a difference is recorded, with both descriptions, so an empty result means every field
    // matched.
    if (source != copy) problems.push_back(std::string(label) + "：源 " + source + "，克隆 " + copy);
}

// A null pointer and a track without samples both count as empty. Only emptiness is compared here,
// and the samples are checked by trackDeviation.
bool trackIsEmpty(const RendererSettings& s) { return !s.cameraTrack || s.cameraTrack->samples.empty(); }

std::vector<std::string> compareSettings(const RendererSettings& a, const RendererSettings& b) {
    std::vector<std::string> problems;
    compare("ripple", describe(a.rippleSettings), describe(b.rippleSettings), problems);
    compare("cursor", describe(a.cursorSettings), describe(b.cursorSettings), problems);
    compare("frameStyle", describe(a.frameStyle), describe(b.frameStyle), problems);
    compare("camera3D", describe(a.camera3D), describe(b.camera3D), problems);
    compare("transitionEase", describe(a.transitionEase), describe(b.transitionEase), problems);
    compare("pip", describe(a.pip), describe(b.pip), problems);
    compare("motionBlurEnabled", describe(a.motionBlurEnabled), describe(b.motionBlurEnabled), problems);
    compare("motionBlurStrength", describe(a.motionBlurStrength), describe(b.motionBlurStrength), problems);
    compare("systemVolume", describe(a.systemVolume), describe(b.systemVolume), problems);
    compare("micVolume", describe(a.micVolume), describe(b.micVolume), problems);
    compare("manualZoom", describe(a.manualZoom), describe(b.manualZoom), problems);
    compare("zoomLevel", describe(a.zoomLevel), describe(b.zoomLevel), problems);
    compare("zoomCenter", describe(a.zoomCenter), describe(b.zoomCenter), problems);
    compare("cameraTrack 是否为空", describe(trackIsEmpty(a)), describe(trackIsEmpty(b)), problems);
    return problems;
}

// The largest difference in framing or target between the tracks over [0, duration].
double trackDeviation(const CameraTrack& a, const CameraTrack& b, double duration) {
    double largest = 0;
    for (int i = 0; i <= kTrackProbes; ++i) {
        const double t = duration * i / kTrackProbes;
        // A pose's deviation is the larger of the framing difference and the target distance. For
        // example, equal framing with targets off by (0.003, 0.004) gives 0.005.
        const CameraPose p = a.pose(t), q = b.pose(t);
        const float dx = p.target.x - q.target.x, dy = p.target.y - q.target.y;
        largest = std::max({largest, std::abs(p.framing - q.framing), double(std::sqrt(dx * dx + dy * dy))});
    }
    return largest;
}

}  // namespace

int testExportClone() {
    printLine(kRuleLine);
    printLine(" 导出渲染器克隆");
    printLine(kRuleLine);
    // Without a headless OpenGL context the check cannot run and returns 1.
    auto made = PreviewRenderer::createHeadless();
    if (!made) {
        printLine("  ✗ OpenGL 不可用");
        return 1;
    }
    PreviewRenderer& source = **made;
    const auto project = loadSyntheticProject({{1.0, RecordedEvent::Kind::zoomIn, 0.3, 0.4}}, 5.0);
    if (!project) {
        printLine("  ✗ 造不出合成素材");
        return 1;
    }
    RendererSettings settings = nonDefaultSettings(source.settings());
    // The track is attached before setSettings, so the clone has a non-empty track to be compared
    // against.
    settings.cameraTrack = std::make_shared<const CameraTrack>(editorCameraTrack(*project, settings));
    source.setSettings(settings);

    auto cloned = source.copyForExport(project);
    if (!cloned) {
        printLine("  ✗ 克隆失败");
        return 1;
    }
    const PreviewRenderer& copy = **cloned;
    std::vector<std::string> problems = compareSettings(source.settings(), copy.settings());
    // Samples are compared only when both sides have a track. A track present on one side alone
    // already shows up in the emptiness comparison.
    if (source.settings().cameraTrack && copy.settings().cameraTrack) {
        const double deviation =
            trackDeviation(*source.settings().cameraTrack, *copy.settings().cameraTrack, project->recordingDuration());
        if (deviation > kTrackTolerance)
            problems.push_back(formatText("cameraTrack 采样不一致，最大偏差 %.3e", deviation));
    }

    // The source is changed after cloning; if the clone shared pip or camera3D storage with it,
    // the clone would show these new values. The check relies on 0.99 and 60 differing from the
    // values set earlier (0.39 and 41).
    RendererSettings changed = source.settings();
    changed.pip.size = 0.99;
    changed.camera3D.fov = 60;
    source.setSettings(changed);
    if (copy.settings().pip.size == 0.99) problems.push_back("克隆与源共享了 pip（改源影响了克隆）");
    if (copy.settings().camera3D.fov == 60) problems.push_back("克隆与源共享了 camera3D");
    // This catches a copy that is just the source object itself.
    if (&copy == &source) problems.push_back("根本没克隆，返回的是同一个对象");

    // Fourteen means the 13 settings plus the camera track.
    printLine("  源渲染器 14 项参数全部设为非默认值，逐项比对克隆");
    return printSelfCheckSummary("克隆完整且独立", problems);
}

}  // namespace tavix::cli
