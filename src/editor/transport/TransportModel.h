// What the transport bar decides: which of its controls act, the play button's label and tooltip, the two
// time labels, where the playhead knob sits, and the bar's actions (frame steps, play and pause, a new zoom
// segment at the playhead, deleting the selected one, scrubbing). The bar's buttons and its keys call the
// same actions, and each key acts exactly when its button is enabled.
//
// The playback group, the new-segment button and the scrubber need an open recording; the delete button a
// selected segment. Everything the bar changes goes through the controller, except the selection.
//
// Thread: main thread. Does not own the controller or the interface state, which must outlive it.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

namespace tavix {

class EditorUIState;
class PreviewController;

class TransportModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(tavix::PreviewController* controller READ controller WRITE setController NOTIFY controllerChanged)
    Q_PROPERTY(tavix::EditorUIState* ui READ ui WRITE setUi NOTIFY uiChanged)
    Q_PROPERTY(bool hasRecording READ hasRecording NOTIFY hasRecordingChanged)
    Q_PROPERTY(bool canDeleteSegment READ canDeleteSegment NOTIFY canDeleteSegmentChanged)
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY isPlayingChanged)
    Q_PROPERTY(QString playLabel READ playLabel NOTIFY isPlayingChanged)
    Q_PROPERTY(QString playHelp READ playHelp NOTIFY isPlayingChanged)
    Q_PROPERTY(QString currentTimeText READ currentTimeText NOTIFY currentTimeChanged)
    Q_PROPERTY(QString durationText READ durationText NOTIFY durationChanged)
    // The playhead's share of the recording, 0...1: the knob's place along the scrubber.
    Q_PROPERTY(double playheadFraction READ playheadFraction NOTIFY playheadFractionChanged)

public:
    explicit TransportModel(QObject* parent = nullptr);

    PreviewController* controller() const { return controller_; }
    void setController(PreviewController* controller);
    EditorUIState* ui() const { return ui_; }
    void setUi(EditorUIState* ui);

    bool hasRecording() const;
    bool canDeleteSegment() const;
    bool isPlaying() const;
    QString playLabel() const;
    QString playHelp() const;
    QString currentTimeText() const;
    QString durationText() const;
    double playheadFraction() const;

    // One frame of the open recording (1/60 s without one) back (-1) or on (+1), or one second with
    // `oneSecond` (Shift held); the controller keeps the playhead inside the recording.
    Q_INVOKABLE void stepFrame(int direction, bool oneSecond);
    // Pauses while playing, else plays (from the start when the playhead stands at the end).
    Q_INVOKABLE void togglePlayback();
    // A zoom segment around the playhead, selected; when the controller makes none (no recording, no
    // room), the selection stays as it is.
    Q_INVOKABLE void addSegmentAtPlayhead();
    // Deletes the selected segment and clears the selection; nothing without one.
    Q_INVOKABLE void deleteSelectedSegment();
    // The playhead to the time under a pointer at `pointerX` on a scrubber `width` points wide (the
    // controller clamps positions off either end to the recording). Nothing without a recording.
    Q_INVOKABLE void scrub(double pointerX, double width);
    // Room left and right of a badge label, in points (Keycap.h).
    Q_INVOKABLE static double keycapPadding(const QString& label);

signals:
    void controllerChanged();
    void uiChanged();
    void hasRecordingChanged();
    void canDeleteSegmentChanged();
    void isPlayingChanged();
    void currentTimeChanged();
    void durationChanged();
    void playheadFractionChanged();

private:
    void seek(double t);

    QPointer<PreviewController> controller_;
    QPointer<EditorUIState> ui_;
};

}  // namespace tavix
