// What the recording panel shows, decided here so the panel's QML only lays it out: the elapsed time, the
// two mark chips (shown with manual marks on; the active one is the mark that makes sense next, the lit
// one flashes after each new mark), the notice of what befell the package (its disk, its folder) or of side
// streams that ended while recording, and the stop action.
//
// Thread: main thread. Follows the session and the shortcut settings through their signals; both (and the
// key layout) are the caller's and must outlive the model. Notifies `changed` for every shown value.
#pragma once

#include "capture/MarkFlashState.h"
#include "capture/PackageTrouble.h"
#include "capture/RecordingMetaCompletion.h"
#include "capture/RecordingSessionState.h"
#include "model/RecordedEvent.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tavix {

class KeyLayout;
class RecordingSession;
class ShortcutSettings;

class RecordingPanelModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString timeText READ timeText NOTIFY changed)
    Q_PROPERTY(bool showsChips READ showsChips NOTIFY changed)
    Q_PROPERTY(QString zoomInText READ zoomInText NOTIFY changed)
    Q_PROPERTY(QString zoomOutText READ zoomOutText NOTIFY changed)
    Q_PROPERTY(bool zoomInActive READ zoomInActive NOTIFY changed)
    Q_PROPERTY(bool zoomOutActive READ zoomOutActive NOTIFY changed)
    Q_PROPERTY(bool zoomInLit READ zoomInLit NOTIFY changed)
    Q_PROPERTY(bool zoomOutLit READ zoomOutLit NOTIFY changed)
    Q_PROPERTY(QString noticeText READ noticeText NOTIFY changed)  // empty: none

public:
    // How long a chip stays lit after its mark (then it fades out in the view).
    static constexpr std::chrono::milliseconds kFlashHold{140};
    static constexpr char kNoShortcut[] = "—";

    // `shortcuts` may be null (no chips). `stop` runs when the panel's stop button is pressed.
    RecordingPanelModel(RecordingSession& session, ShortcutSettings* shortcuts, const KeyLayout& layout,
                        std::function<void()> stop, QObject* parent = nullptr);

    // "%02d:%02d" of whole seconds; the minutes do not wrap into hours (3725 s read "62:05").
    static std::string elapsedText(double seconds);
    // The panel's notice: what befell the package first (PackageTrouble::panelText: the disk running out of
    // room, the folder moved or gone; the recording page says it whole), else its word on side streams that ended
    // while recording (meta.json and the recording page name them and why at the stop): the streams, as
    // "⚠ 系统声音、麦克风已中断"; beside the chips, where there is room for little, "⚠ 素材中断"; nothing when
    // neither happened.
    static std::string noticeText(const std::optional<PackageTrouble>& trouble,
                                  const std::vector<EndedSideStream>& ended, bool besideChips);

    QString timeText() const;
    bool showsChips() const;
    QString zoomInText() const;
    QString zoomOutText() const;
    bool zoomInActive() const;
    bool zoomOutActive() const;
    bool zoomInLit() const { return flash_.kind == RecordedEvent::Kind::zoomIn; }
    bool zoomOutLit() const { return flash_.kind == RecordedEvent::Kind::zoomOut; }
    QString noticeText() const;
    const MarkFlashState& flash() const { return flash_; }

    Q_INVOKABLE void stop();

    // A new last mark of the session (connected to it; tests may hand marks in): lights its chip, which
    // goes dark kFlashHold later unless a newer mark lit one meanwhile. Nothing for no mark.
    void takeMark(const std::optional<RecordingMarkPulse>& mark);

signals:
    void changed();

private:
    QString shortcutText(bool zoomIn) const;

    QPointer<RecordingSession> session_;  // the panel may outlive it for a moment after hide
    QPointer<ShortcutSettings> shortcuts_;
    const KeyLayout& layout_;
    std::function<void()> stop_;
    MarkFlashState flash_;
};

}  // namespace tavix
