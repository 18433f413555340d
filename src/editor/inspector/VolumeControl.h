// What a volume row of the audio panel shows and does, for one source (field "systemVolume" or
// "micVolume"): the volume binding (RendererBinding, kind volume) and the slider's undoable wrapper of it,
// the mute button's state and tooltip, the readout, and the mute button's action. The volume is a gain,
// 1.0 = 100 %, edited in 0...2.
//
// Thread: main thread. QML makes it as "VolumeControl" of "Tavix.Editor":
//     VolumeControl { page: view.page; field: "systemVolume" }
// Owns its two bindings; does not own the page.
#pragma once

#include "editor/inspector/RendererBinding.h"
#include "editor/inspector/UndoableBinding.h"

#include <QObject>
#include <QString>

namespace tavix {

class EditorPageModel;

class VolumeControl : public QObject {
    Q_OBJECT
    Q_PROPERTY(tavix::EditorPageModel* page READ page WRITE setPage NOTIFY pageChanged)
    Q_PROPERTY(QString field READ field WRITE setField NOTIFY fieldChanged)
    Q_PROPERTY(tavix::RendererBinding* binding READ binding CONSTANT)
    Q_PROPERTY(tavix::UndoableBinding* sliderBinding READ sliderBinding CONSTANT)
    Q_PROPERTY(bool audible READ audible NOTIFY valueChanged)
    Q_PROPERTY(QString readout READ readout NOTIFY valueChanged)
    Q_PROPERTY(QString muteHelp READ muteHelp NOTIFY valueChanged)
    Q_PROPERTY(double maxGain READ maxGain CONSTANT)  // the slider's upper end

public:
    // The gain unmuting restores: exactly 100 %, not the level before muting.
    static constexpr double kUnmutedGain = 1.0;
    static constexpr double kMaxGain = 2.0;
    static double maxGain() { return kMaxGain; }

    explicit VolumeControl(QObject* parent = nullptr);
    VolumeControl(EditorPageModel& page, const QString& field, QObject* parent = nullptr);

    EditorPageModel* page() const { return binding_.page(); }
    void setPage(EditorPageModel* page);
    const QString& field() const { return binding_.field(); }
    void setField(const QString& field);
    RendererBinding* binding() { return &binding_; }
    UndoableBinding* sliderBinding() { return &slider_; }

    double gain() const { return binding_.value().toDouble(); }
    // Sound is on (gain above 0): the speaker shows sound and the button offers "静音".
    bool audible() const { return gain() > 0; }
    // The gain in percent, "%.0f%%": 150%.
    QString readout() const;
    // "静音" while audible, else "恢复到 100%".
    QString muteHelp() const;

    // The mute button: an undo step of its own, then 0 while audible, else exactly kUnmutedGain.
    Q_INVOKABLE void toggleMute();

signals:
    void pageChanged();
    void fieldChanged();
    void valueChanged();

private:
    RendererBinding binding_;
    UndoableBinding slider_;
};

}  // namespace tavix
