/*
 * Maps pages to their tab texts through one table and reads launch flags from the process
 * arguments. It turns tab clicks, the window showing, application activation and recording-session
 * changes into page switches and calls on the library, preview and permissions objects. setMode
 * emits modeChanged only on a real change, so the mode and showsReloadLatest bindings update once
 * per switch.
 */
#include "app/shell/RootView.h"

#include "base/log/Log.h"
#include "base/text/Numbers.h"
#include "capture/PermissionManager.h"
#include "capture/RecordingHUD.h"
#include "capture/RecordingSession.h"
#include "model/library/RecordingLibrary.h"
#include "render/controller/PreviewController.h"

#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <cmath>
#include <utility>

namespace tavix::app {

namespace {

// The table's order is the tabs' order, since tabs() walks it. Each text must be unique, because
// rootModeFromRaw returns the first match.
constexpr std::pair<RootView::Mode, std::string_view> kModeRaw[] = {
    {RootView::Mode::record, "录制"},
    {RootView::Mode::library, "录制库"},
    {RootView::Mode::edit, "编辑"},
};

QString utf8(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

}  // namespace

std::string_view rawValue(RootView::Mode mode) {
    for (const auto& [m, raw] : kModeRaw)
        if (m == mode) return raw;
    return {};
}

std::optional<RootView::Mode> rootModeFromRaw(std::string_view raw) {
    for (const auto& [m, text] : kModeRaw)
        if (text == raw) return m;
    return std::nullopt;
}

RootView::RootView(AppObjects objects, QStringList arguments, QObject* parent)
    : QObject(parent), objects_(objects), arguments_(std::move(arguments)), mode_(initialMode(arguments_)) {
    connect(objects_.session, &RecordingSession::stateChanged, this,
            [this] { recordingStateChanged(objects_.session->state()); });
    // qobject_cast yields null under an application without a GUI, and then no activation handler
    // is connected.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive) applicationBecameActive();
        });
    }
}

RootView::Mode RootView::initialMode(const QStringList& arguments) {
    if (arguments.contains(QStringLiteral("--edit"))) return Mode::edit;
    if (arguments.contains(QStringLiteral("--library"))) return Mode::library;
    return Mode::record;
}

std::optional<double> RootView::seekTime(const QStringList& arguments) {
    const qsizetype flag = arguments.indexOf(QStringLiteral("--seek"));
    // A "--seek" in last place has no value. For example, {"--seek"} gives nothing, and {"--seek",
    // "12.5"} gives 12.5 if parseNumber accepts it.
    if (flag < 0 || flag + 1 >= arguments.size()) return std::nullopt;
    const QByteArray value = arguments[flag + 1].toUtf8();
    const auto t = text::parseNumber(std::string_view(value.constData(), size_t(value.size())));
    if (!t || std::isnan(*t)) return std::nullopt;  // nan would leave the playhead nowhere
    return t;
}

void RootView::setMode(Mode mode) {
    if (mode_ == mode) return;
    mode_ = mode;
    emit modeChanged();
}

void RootView::showEditPage() { setMode(Mode::edit); }

// Unlike showEditPage, a tab switch also refreshes the library, or loads the latest recording on
// the edit page when nothing is open. This runs even when the page was already selected.
void RootView::selectMode(Mode mode) {
    setMode(mode);
    switch (mode) {
        case Mode::library:
            objects_.library->refresh();
            break;
        case Mode::edit:
            if (!objects_.preview->hasProject()) objects_.preview->loadLatest();
            break;
        case Mode::record:
            break;
    }
}

void RootView::selectMode(const QString& raw) {
    const QByteArray text = raw.toUtf8();
    if (const auto mode = rootModeFromRaw(std::string_view(text.constData(), size_t(text.size())))) {
        selectMode(*mode);
        return;
    }
    TAVIX_LOG("app", error, "no page is called '%s'", text.constData());
}

void RootView::reloadLatest() { objects_.preview->loadLatest(); }

void RootView::shown() {
    if (arguments_.contains(QString::fromLatin1(RecordingHUD::kDemoArgument))) {
        // The panel for a look at it: no recording runs, and its stop button only puts it away.
        RecordingHUD::shared().setLaunchArguments(arguments_);
        RecordingHUD::shared().show(std::nullopt, *objects_.session, objects_.shortcuts,
                                    [] { RecordingHUD::shared().hide(); });
    }
    // Covers a launch with "--edit": the constructor already chose the edit page, so no selectMode
    // has loaded anything yet.
    if (mode_ == Mode::edit && !objects_.preview->hasProject()) objects_.preview->loadLatest();
}

void RootView::applicationBecameActive() {
    objects_.permissions->refresh();
    objects_.permissions->refreshScreenRecordingViaShareableContent();
    if (const auto t = seekTime(arguments_)) {
        // The timer is tied to the preview, and the QPointer skips the seek if the preview is gone
        // by then. The time is captured by value.
        QTimer::singleShot(kSeekDelay, objects_.preview,
                           [preview = QPointer<PreviewController>(objects_.preview), t = *t] {
                               if (preview) preview->seek(t);
                           });
    }
}

void RootView::recordingStateChanged(const RecordingSessionState& state) {
    // Only a finished state with a package path opens anything. A failed state, an empty package
    // and any state after applicationQuits() leave the page as it is.
    if (state.kind() != RecordingSessionState::Case::finished || state.package().empty() || applicationQuits_) return;
    objects_.preview->open(state.package());
    objects_.library->refresh();
    setMode(Mode::edit);
}

QString RootView::modeText() const { return utf8(rawValue(mode_)); }

QStringList RootView::tabs() {
    QStringList texts;
    for (const auto& [mode, raw] : kModeRaw) texts << utf8(raw);
    return texts;
}

QString RootView::reloadLatestText() { return QStringLiteral("重新载入最近录制"); }
QString RootView::hintTitle() { return QStringLiteral("录制完成后切到「编辑」页预览效果"); }
QString RootView::hintBody() {
    return QStringLiteral("画面是纯净的：不含光标、不含本 App 窗口。\n光标与涟漪在预览时按元数据重绘。");
}

}  // namespace tavix::app
