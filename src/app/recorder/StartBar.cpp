/*
 * Builds the bottom bar's contents as a pure function of one StartBarInput. The session state
 * gives the status fields, and recording or not gives the button's text and fill. Permission and
 * selection readiness give whether the button reacts and how bright it is. The function also picks
 * a readiness hint and lists the notices in a fixed order without duplicates.
 */
#include "app/recorder/StartBar.h"

#include "app/recorder/ScopeSectionRules.h"

#include <cstdint>
#include <cstdio>

namespace tavix::app {

QString formatElapsed(double seconds) {
    const auto whole = static_cast<int64_t>(seconds);
    // The fraction is cut toward zero. For example, 75.678 gives whole 75 and hundredths 67, shown
    // as 01:15.67.
    const auto hundredths = static_cast<int64_t>((seconds - static_cast<double>(whole)) * 100);
    char text[48];
    std::snprintf(text, sizeof text, "%02lld:%02lld.%02lld", static_cast<long long>(whole / 60),
                  static_cast<long long>(whole % 60), static_cast<long long>(hundredths));
    return QString::fromLatin1(text);
}

QString scopeLabel(const CaptureScope& scope) {
    if (std::holds_alternative<CaptureScope::Window>(scope.value)) return QStringLiteral("窗口");
    if (std::holds_alternative<CaptureScope::Region>(scope.value)) return QStringLiteral("选定区域");
    // Any scope that is neither a window nor a region reads as full screen.
    return QStringLiteral("全屏");
}

QColor startFill() { return QColor::fromRgbF(0.9f, 0.35f, 0.35f); }
QColor stopFill() { return QColor::fromRgbF(0.22f, 0.22f, 0.22f); }

StartBar startBarFor(const StartBarInput& input) {
    using Case = RecordingSessionState::Case;
    const Case state = input.state.kind();
    const bool recording = state == Case::recording;
    const bool screenGranted = input.screenRecording == PermissionManager::Status::granted;

    StartBar bar;
    if (recording) {
        bar.status = StartBar::Status::recording;
        bar.elapsedText = formatElapsed(input.elapsed);
        bar.scopeLabel = scopeLabel(input.resolvedScope);
    } else if (state == Case::failed) {
        bar.status = StartBar::Status::failed;
        bar.failureMessage = QString::fromStdString(input.state.message());
    }
    bar.buttonText = recording ? QStringLiteral("停止录制") : QStringLiteral("开始录制");
    bar.buttonFill = recording ? stopFill() : startFill();
    // Recording leaves the button enabled so it can stop. Preparing and finishing disable it even
    // when screen access and selection are ready.
    bar.buttonEnabled = screenGranted && input.selectionReady && state != Case::preparing && state != Case::finishing;
    // A start or stop in progress disables the button without dimming it.
    bar.buttonOpacity = screenGranted && input.selectionReady ? 1.0 : StartBar::kUnavailableOpacity;
    // A hint appears only when the selection is not ready. A non-window kind asks for a region;
    // the window kind names the closed window when one is known, and otherwise asks for any
    // window.
    if (!input.selectionReady && input.kind != ScopeSelection::Kind::window)
        bar.hintText = QStringLiteral("先框选一块区域");
    else if (!input.selectionReady && input.closedWindow)
        bar.hintText =
            QString::fromStdString("「" + windowPickerHeaderText(input.closedWindow) + "」已关闭，先另选一个窗口");
    else if (!input.selectionReady)
        bar.hintText = QStringLiteral("先选一个窗口");
    // A gone package in a failed state is left out, because the failure message already tells it.
    // Every other package trouble is listed.
    const bool toldByTheFailure =
        input.packageTrouble && state == Case::failed && input.packageTrouble->kind == PackageTrouble::Kind::gone;
    const std::optional<std::string> packageNotice =
        input.packageTrouble && !toldByTheFailure ? std::optional(input.packageTrouble->text) : std::nullopt;
    // The order is interruption, package, microphone, camera. Empty texts are skipped, and equal
    // texts appear once.
    for (const std::optional<std::string>* notice :
         {&input.interruptNotice, &packageNotice, &input.micWarning, &input.cameraWarning})
        if (*notice && !(*notice)->empty() && !bar.notices.contains(QString::fromStdString(**notice)))
            bar.notices.append(QString::fromStdString(**notice));
    return bar;
}

}  // namespace tavix::app
