/*
 * Backs the QML export panel. It reads and writes the export controller's settings through index
 * pickers and derives the size and estimate texts from the open recording. It also maps the
 * controller's state onto a panel State that reports only the open recording's own outcome. Two
 * guarded pointers, to the export controller and the preview controller, are set from QML, and
 * their signals are forwarded as the panel's change signals. shownState_ remembers the kind of
 * state last shown, so followState can tell a progress step from a new state and raise
 * stateAreaShown only for a new one.
 */
#include "editor/inspector/ExportPanelModel.h"

#include "base/text/ByteCountText.h"
#include "base/text/TextFormat.h"
#include "platform/desktop/DesktopFileViewer.h"
#include "render/controller/PreviewController.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace tavix {
namespace {

// Progress reports are frame counts over a frame total; this keeps 0.29 from reading as 28 % after the
// multiplication's rounding, far below what a whole percent could show.
constexpr double kPercentSlack = 1e-9;

// Two spellings of one package folder ("a/b.recording/" and "a/./b.recording") name the same recording.
std::filesystem::path packageKey(const std::filesystem::path& package) {
    std::error_code error;
    // The error_code overload of absolute does not throw; the error itself is not inspected.
    std::filesystem::path key = std::filesystem::absolute(package, error).lexically_normal();
    // Normalising keeps a trailing separator as an empty file name. For example, "a/b.recording/"
    // becomes ".../a/b.recording/", and dropping it here gives ".../a/b.recording", the same key
    // as "a/./b.recording".
    if (!key.has_filename()) key = key.parent_path();
    return key;
}

template <class Enum, std::size_t N>
QStringList rawValues(const Enum (&all)[N]) {
    QStringList texts;
    // The texts follow the array's order, so index i of the list and of the array name the same
    // value.
    for (Enum value : all) texts.append(QString::fromUtf8(rawValue(value)));
    return texts;
}

template <class Enum, std::size_t N>
int indexOf(const Enum (&all)[N], Enum value) {
    const auto found = std::find(std::begin(all), std::end(all), value);
    // -1 when no entry holds the value, which the pickers read as no option chosen.
    return found == std::end(all) ? -1 : int(found - std::begin(all));
}

}  // namespace

ExportPanelModel::ExportPanelModel(QObject* parent) : QObject(parent) {}

ExportPanelModel::~ExportPanelModel() = default;

void ExportPanelModel::setExportController(ExportController* controller) {
    // The same controller again: nothing to rewire and no signals.
    if (controller == export_) return;
    // Drops every connection from the old controller to this panel, the lambda included, so its
    // later signals reach nothing here.
    if (export_) disconnect(export_, nullptr, this, nullptr);
    export_ = controller;
    if (export_) {
        connect(export_, &ExportController::settingsChanged, this, &ExportPanelModel::settingsChanged);
        connect(export_, &ExportController::settingsChanged, this, &ExportPanelModel::sizeChanged);
        // A state change of the controller answers something the user did, so followState may ask
        // for the area to be scrolled into view.
        connect(export_, &ExportController::stateChanged, this, [this] { followState(true); });
    }
    // Resyncs shownState_ directly instead of through followState, so switching controllers never
    // asks for a scroll.
    shownState_ = state();
    emit exportControllerChanged();
    emit settingsChanged();
    emit sizeChanged();
    // Every property can differ under another controller, so each notify signal fires.
    emit stateChanged();
}

void ExportPanelModel::setController(PreviewController* controller) {
    if (controller == controller_) return;
    if (controller_) disconnect(controller_, nullptr, this, nullptr);
    controller_ = controller;
    if (controller_) {
        connect(controller_, &PreviewController::projectChanged, this, &ExportPanelModel::recordingChanged);
        connect(controller_, &PreviewController::projectChanged, this, &ExportPanelModel::sizeChanged);
        // Another recording has other outcomes: the panel follows, but nobody asked it anything.
        connect(controller_, &PreviewController::projectChanged, this, [this] { followState(false); });
    }
    emit controllerChanged();
    emit recordingChanged();
    emit sizeChanged();
    // Emits stateChanged and clears any reveal notice; `false` keeps the view from scrolling.
    followState(false);
}

void ExportPanelModel::followState(bool answersAnAction) {
    // Emitted on every call, progress steps included, since progress and progressText share this
    // notify signal.
    emit stateChanged();
    // A notice belongs to the file shown; another state shows no file, or another one.
    setRevealNotice({});
    // Example: progress moving from 0.3 to 0.4 stays Exporting and returns here, while Exporting
    // turning into Finished goes on.
    if (state() == shownState_) return;  // a progress step, or nothing new for the open recording
    shownState_ = state();
    // Only the open recording's own export answers the user here: another's that ends changes the area
    // without scrolling to it.
    if (answersAnAction && stateIsOpenRecordings()) emit stateAreaShown();
}

FileViewer& ExportPanelModel::fileViewer() {
    // A viewer set by setFileViewer wins; the desktop one is made once, and only when none is set.
    if (fileViewer_) return *fileViewer_;
    if (!desktopFileViewer_) desktopFileViewer_ = std::make_unique<DesktopFileViewer>();
    return *desktopFileViewer_;
}

// --- Pickers ---

ExportSettings ExportPanelModel::settings() const {
    // Without a controller the pickers show fixed defaults: mp4, source resolution and 60 fps.
    // editSettings drops any edit until a controller is set.
    return export_ ? export_->settings()
                   : ExportSettings{ExportSettings::Format::mp4, ExportSettings::Resolution::source, 60, 0.08};
}

void ExportPanelModel::editSettings(const std::function<void(ExportSettings&)>& edit) {
    if (!export_) return;
    // Copies the whole settings, edits them and writes them back, so one picker's change leaves
    // the other values as the controller holds them.
    ExportSettings next = export_->settings();
    edit(next);
    export_->setSettings(next);
}

QStringList ExportPanelModel::formatOptions() { return rawValues(kAllExportFormats); }

QStringList ExportPanelModel::resolutionOptions() { return rawValues(kAllExportResolutions); }

QStringList ExportPanelModel::fpsOptions() {
    QStringList texts;
    for (int fps : kFpsChoices) texts.append(QString::number(fps));
    return texts;
}

int ExportPanelModel::formatIndex() const { return indexOf(kAllExportFormats, settings().format); }

void ExportPanelModel::setFormatIndex(int index) {
    // Out-of-range indexes, -1 included, are ignored rather than read past the array.
    if (index < 0 || index >= int(std::size(kAllExportFormats))) return;
    editSettings([&](ExportSettings& s) { s.format = kAllExportFormats[index]; });
}

int ExportPanelModel::resolutionIndex() const { return indexOf(kAllExportResolutions, settings().resolution); }

void ExportPanelModel::setResolutionIndex(int index) {
    if (index < 0 || index >= int(std::size(kAllExportResolutions))) return;
    editSettings([&](ExportSettings& s) { s.resolution = kAllExportResolutions[index]; });
}

int ExportPanelModel::fpsIndex() const {
    // A rate that is not a choice, such as 24, finds nothing and gives -1.
    const int64_t fps = settings().fps;
    const auto found = std::find(std::begin(kFpsChoices), std::end(kFpsChoices), fps);
    return found == std::end(kFpsChoices) ? -1 : int(found - std::begin(kFpsChoices));
}

void ExportPanelModel::setFpsIndex(int index) {
    if (index < 0 || index >= int(std::size(kFpsChoices))) return;
    editSettings([&](ExportSettings& s) { s.fps = kFpsChoices[index]; });
}

std::string ExportPanelModel::formatNote(ExportSettings::Format format) {
    // Only mov gets the HEVC note; every other format reads the H.264 one.
    return format == ExportSettings::Format::mov ? "HEVC · 同画质体积约小 40%" : "H.264 · 兼容性最好，随处可播";
}

QString ExportPanelModel::formatNote() const { return QString::fromStdString(formatNote(settings().format)); }

// --- Size line ---

const RecordingProject* ExportPanelModel::project() const {
    // Null without a controller, or while it has no project open.
    return controller_ ? controller_->project().get() : nullptr;
}

bool ExportPanelModel::hasRecording() const { return project() != nullptr; }

std::string ExportPanelModel::sizeText(const ExportSettings& settings, const RecordingProject& project) {
    const ExportSettings::PixelSize size = settings.outputSize(project.meta.captureWidth, project.meta.captureHeight);
    // The widths are cast to long long to match %lld.
    return text::formatText("%lld×%lld", static_cast<long long>(size.width), static_cast<long long>(size.height));
}

std::string ExportPanelModel::estimateText(const ExportSettings& settings, const RecordingProject& project) {
    const ExportSettings::PixelSize size = settings.outputSize(project.meta.captureWidth, project.meta.captureHeight);
    // The estimate depends on the output size and the recording's duration, which is why
    // sizeChanged follows both settingsChanged and projectChanged.
    return "约 " + text::fileSizeText(settings.estimatedBytes(size.width, size.height, project.recordingDuration()));
}

QString ExportPanelModel::sizeText() const {
    const RecordingProject* open = project();
    // Empty while no recording is open.
    return open ? QString::fromStdString(sizeText(settings(), *open)) : QString();
}

QString ExportPanelModel::estimateText() const {
    const RecordingProject* open = project();
    return open ? QString::fromStdString(estimateText(settings(), *open)) : QString();
}

// --- State area ---

bool ExportPanelModel::stateIsOpenRecordings() const {
    if (!export_) return false;
    const RecordingProject* open = project();
    // Compares absolute, normalised package paths, so two spellings of one recording still match.
    return open && packageKey(open->url) == packageKey(export_->recording());
}

int ExportPanelModel::state() const {
    if (!export_) return Idle;
    // For another recording only a running export shows. Its finished, failed or cancelled outcome
    // reads Idle here until that recording is open again.
    if (!stateIsOpenRecordings())  // another recording's outcome waits for it; its running export shows
        return export_->state().kind == ExportController::State::Kind::exporting ? Exporting : Idle;
    switch (export_->state().kind) {
        case ExportController::State::Kind::idle:
            return Idle;
        case ExportController::State::Kind::exporting:
            return Exporting;
        case ExportController::State::Kind::finished:
            return Finished;
        case ExportController::State::Kind::failed:
            return Failed;
        case ExportController::State::Kind::cancelled:
            return Cancelled;
    }
    // Reached only if the kind holds a value outside the listed enumerators.
    return Idle;
}

std::string ExportPanelModel::progressText(double progress) {
    // NaN or infinity reads as 0, and values are clamped, so 1.2 reads 100.
    const double percent = std::isfinite(progress) ? std::clamp(progress, 0.0, 1.0) * 100 : 0;
    // Example: 0.29 * 100 evaluates to 28.999999999999996 in double. floor alone gives 28; with
    // the slack it gives 29.
    return text::formatText("导出中 %d%%", static_cast<int>(std::floor(percent + kPercentSlack)));
}

QString ExportPanelModel::progressText() const { return QString::fromStdString(progressText(progress())); }

double ExportPanelModel::progress() const {
    // Zero in every panel state but Exporting, so the bar is empty then.
    if (!export_ || state() != Exporting) return 0;
    const double p = export_->state().progress;
    return std::isfinite(p) ? std::clamp(p, 0.0, 1.0) : 0;
}

QString ExportPanelModel::fileName() const {
    if (!export_ || state() != Finished) return {};
    // Only the file's name; its folder is not shown.
    return QString::fromStdString(export_->state().destination.filename().string());
}

QString ExportPanelModel::message() const {
    return export_ && state() == Failed ? QString::fromStdString(export_->state().message) : QString();
}

std::string ExportPanelModel::otherExportNote(const std::filesystem::path& recording) {
    return "这是另一份录制「" + PreviewController::displayName(recording) + "」的导出，打开那份录制可以看到结果";
}

QString ExportPanelModel::otherExportNote() const {
    // Only while an export runs for a recording other than the open one.
    if (!export_ || state() != Exporting || stateIsOpenRecordings()) return {};
    return QString::fromStdString(otherExportNote(export_->recording()));
}

void ExportPanelModel::startExport() {
    // Does nothing when either controller, the open project or the renderer is missing.
    if (!export_ || !controller_ || !controller_->project() || !controller_->renderer()) return;
    export_->startExport(controller_->project(), controller_->renderer()->settings());
}

void ExportPanelModel::cancelExport() {
    if (export_) export_->cancelExport();
}

void ExportPanelModel::reset() {
    // Only an outcome is left for idle: a running export keeps its state until it ends.
    if (export_ && (state() == Finished || state() == Failed)) export_->setState(ExportController::State::idle());
}

void ExportPanelModel::revealResult() {
    if (!export_ || state() != Finished) return;
    setRevealNotice({});
    const std::filesystem::path file = export_->state().destination;
    FileViewer& viewer = fileViewer();
    // The handler holds a guarded pointer, so a panel destroyed before the viewer reports is not
    // touched. It also checks that the finished file is still the one revealed, so a late report
    // about an older file shows nothing.
    viewer.setUnavailableHandler([panel = QPointer<ExportPanelModel>(this), file](const std::filesystem::path&) {
        if (!panel || !panel->export_ || panel->state() != Finished || panel->export_->state().destination != file)
            return;
        panel->setRevealNotice(QStringLiteral("没有找到文件管理器，请自己打开这个位置：") +
                               QFile::decodeName(QByteArray::fromStdString(file.string())));
    });
    viewer.revealItem(file);
}

void ExportPanelModel::setRevealNotice(const QString& notice) {
    // An unchanged notice emits nothing, and so does not ask for a second scroll.
    if (notice == revealNotice_) return;
    revealNotice_ = notice;
    emit revealNoticeChanged();
    // Only a non-empty notice scrolls the area into view; clearing one does not.
    if (!notice.isEmpty()) emit stateAreaShown();
}

double ExportPanelModel::contentYShowing(double top, double bottom, double viewHeight, double contentY,
                                         double contentHeight) {
    // The largest scroll position, which is 0 when the content is no taller than the view.
    const double highest = std::max(0.0, contentHeight - viewHeight);
    double y = contentY;
    // Example: a view 400 high at contentY 0 with a span from 500 to 560. Here 560 + 11 = 571 >
    // 400, so y = 171; then 500 − 11 = 489 is not below 171, so y stays 171.
    if (bottom + kShownMargin > y + viewHeight) y = bottom + kShownMargin - viewHeight;
    if (top - kShownMargin < y) y = top - kShownMargin;  // the top wins when the span is taller than the view
    // The clamp keeps y within 0 to highest, so a span near either end cannot scroll past the
    // content.
    return std::clamp(y, 0.0, highest);
}

}  // namespace tavix
