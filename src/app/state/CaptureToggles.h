// Which side streams the next recording includes, remembered across launches in the user's settings under
// "capture.keyboard", "capture.microphone", "capture.systemAudio" and "capture.camera".
//
// A stored value counts only when it is a boolean (SettingsStore::boolValue); anything else, or nothing,
// gives the toggle's default (keyboard, microphone and system audio on, camera off), and the next
// assignment overwrites it.
// Thread: main thread. Holds the store by reference; the store outlives the object.
// Notifies: a field's signal only when the value changed; every assignment is written, changed or not.
#pragma once

#include "base/settings/SettingsStore.h"

#include <QObject>
#include <QString>

namespace tavix::app {

class CaptureToggles : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool keyboard READ keyboard WRITE setKeyboard NOTIFY keyboardChanged)
    Q_PROPERTY(bool microphone READ microphone WRITE setMicrophone NOTIFY microphoneChanged)
    Q_PROPERTY(bool systemAudio READ systemAudio WRITE setSystemAudio NOTIFY systemAudioChanged)
    Q_PROPERTY(bool camera READ camera WRITE setCamera NOTIFY cameraChanged)

public:
    explicit CaptureToggles(settings::SettingsStore& store, QObject* parent = nullptr);

    // The stored toggle "capture.<field>", or `fallback` when the store holds no boolean there.
    static bool readToggle(const QString& field, bool fallback, const settings::SettingsStore& store);

    bool keyboard() const { return keyboard_; }
    void setKeyboard(bool on);
    bool microphone() const { return microphone_; }
    void setMicrophone(bool on);
    bool systemAudio() const { return systemAudio_; }
    void setSystemAudio(bool on);
    bool camera() const { return camera_; }
    void setCamera(bool on);

signals:
    void keyboardChanged();
    void microphoneChanged();
    void systemAudioChanged();
    void cameraChanged();

private:
    void assign(bool& field, bool on, const char* name, void (CaptureToggles::*changed)());

    settings::SettingsStore& store_;
    bool keyboard_;
    bool microphone_;
    bool systemAudio_;
    bool camera_;
};

}  // namespace tavix::app
