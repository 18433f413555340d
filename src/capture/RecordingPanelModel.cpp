/*
 * Feeds the recording panel's QML from the session and the shortcut settings. Every relevant
 * signal of either is funnelled into the one `changed` signal, so the view re-reads all properties
 * on any change. Getters read live state through QPointers and fall back to neutral values once
 * the session or settings are gone. Marks arrive through lastMarkChanged and go to takeMark, which
 * lights a chip and schedules its fade.
 */
#include "capture/RecordingPanelModel.h"

#include "capture/RecordingSession.h"
#include "model/shortcuts/ShortcutSettings.h"

#include <cmath>
#include <cstdio>

namespace tavix {

RecordingPanelModel::RecordingPanelModel(RecordingSession& session, ShortcutSettings* shortcuts,
                                         const KeyLayout& layout, std::function<void()> stop, QObject* parent)
    : QObject(parent), session_(&session), shortcuts_(shortcuts), layout_(layout), stop_(std::move(stop)) {
    connect(session_, &RecordingSession::elapsedChanged, this, &RecordingPanelModel::changed);
    connect(session_, &RecordingSession::isZoomedInChanged, this, &RecordingPanelModel::changed);
    connect(session_, &RecordingSession::endedSideStreamsChanged, this, &RecordingPanelModel::changed);
    connect(session_, &RecordingSession::packageTroubleChanged, this, &RecordingPanelModel::changed);
    // Not forwarded to changed directly: takeMark sets the flash first, then emits.
    connect(session_, &RecordingSession::lastMarkChanged, this, [this] { takeMark(session_->lastMark()); });
    // With null settings nothing is connected, and showsChips stays false.
    if (shortcuts_) {
        connect(shortcuts_, &ShortcutSettings::zoomInChanged, this, &RecordingPanelModel::changed);
        connect(shortcuts_, &ShortcutSettings::zoomOutChanged, this, &RecordingPanelModel::changed);
        connect(shortcuts_, &ShortcutSettings::manualMarksEnabledChanged, this, &RecordingPanelModel::changed);
    }
}

std::string RecordingPanelModel::elapsedText(double seconds) {
    // NaN, infinities, zero and negatives read as 0, and fractions are truncated: 59.9 s reads
    // "00:59".
    const long long whole = std::isfinite(seconds) && seconds > 0 ? static_cast<long long>(seconds) : 0;
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld", whole / 60, whole % 60);
    return text;
}

std::string RecordingPanelModel::noticeText(const std::optional<PackageTrouble>& trouble,
                                            const std::vector<EndedSideStream>& ended, bool besideChips) {
    // Package trouble takes precedence over ended side streams, whether or not the notice sits
    // beside the chips.
    if (trouble) return trouble->panelText(besideChips);
    if (ended.empty()) return {};
    if (besideChips) return "⚠ 素材中断";
    std::string streams;
    // Stream names are joined with "、" in the order the session keeps them.
    for (const EndedSideStream& one : ended) streams += (streams.empty() ? "" : "、") + one.stream;
    return "⚠ " + streams + "已中断";
}

QString RecordingPanelModel::noticeText() const {
    // Once the session is destroyed the QPointer is null and no notice shows.
    if (!session_) return {};
    return QString::fromStdString(noticeText(session_->packageTrouble(), session_->endedSideStreams(), showsChips()));
}

QString RecordingPanelModel::timeText() const {
    return QString::fromStdString(elapsedText(session_ ? session_->elapsed() : 0));
}

bool RecordingPanelModel::showsChips() const { return shortcuts_ && shortcuts_->manualMarksEnabled(); }

QString RecordingPanelModel::shortcutText(bool zoomIn) const {
    if (!shortcuts_) return QString::fromUtf8(kNoShortcut);
    const std::string text = (zoomIn ? shortcuts_->zoomIn() : shortcuts_->zoomOut()).displayString(layout_);
    // The placeholder also stands in when the shortcut's display string is empty, for example an
    // unset combination.
    return QString::fromStdString(text.empty() ? std::string(kNoShortcut) : text);
}

QString RecordingPanelModel::zoomInText() const { return shortcutText(true); }
QString RecordingPanelModel::zoomOutText() const { return shortcutText(false); }
// Exactly one chip is active: zoom-in unless the session says it is zoomed in; with no session,
// zoom-in.
bool RecordingPanelModel::zoomInActive() const { return !session_ || !session_->isZoomedIn(); }
bool RecordingPanelModel::zoomOutActive() const { return session_ && session_->isZoomedIn(); }

void RecordingPanelModel::stop() {
    if (stop_) stop_();
}

void RecordingPanelModel::takeMark(const std::optional<RecordingMarkPulse>& mark) {
    if (!mark) return;
    flash_ = MarkFlashState::lit(mark->kind, mark->seq);
    emit changed();
    // The sequence is copied so the delayed check compares against this mark, not whatever flash_
    // holds by then.
    const int64_t seq = mark->seq;
    // The timer is bound to this object as context, so it is dropped if the model is destroyed
    // first.
    QTimer::singleShot(kFlashHold, this, [this, seq] {
        const MarkFlashState after = flash_.afterFlashOf(seq);
        // Skips a redundant notification when afterFlashOf leaves the state as it is, as when a
        // newer mark now holds the flash.
        if (after == flash_) return;
        flash_ = after;
        emit changed();
    });
}

}  // namespace tavix
