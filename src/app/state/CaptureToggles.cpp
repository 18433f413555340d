/*
 * Keeps four capture toggles in memory, each read once at construction from the settings key
 * "capture.<field>" with its default. Every setter goes through one helper that writes the value
 * back and, through a member pointer, emits that field's own change signal only when the value
 * actually differed.
 */
#include "app/state/CaptureToggles.h"

namespace tavix::app {

namespace {
QString keyOf(const QString& field) { return QStringLiteral("capture.") + field; }
}  // namespace

CaptureToggles::CaptureToggles(settings::SettingsStore& store, QObject* parent)
    : QObject(parent),
      store_(store),
      keyboard_(readToggle(QStringLiteral("keyboard"), true, store)),
      microphone_(readToggle(QStringLiteral("microphone"), true, store)),
      systemAudio_(readToggle(QStringLiteral("systemAudio"), true, store)),
      camera_(readToggle(QStringLiteral("camera"), false, store)) {}

bool CaptureToggles::readToggle(const QString& field, bool fallback, const settings::SettingsStore& store) {
    return store.boolValue(keyOf(field)).value_or(fallback);
}

void CaptureToggles::assign(bool& field, bool on, const char* name, void (CaptureToggles::*changed)()) {
    const bool differs = field != on;
    field = on;
    // The write happens even when the value is unchanged, so a non-boolean stored at that key is
    // replaced by a real boolean on the first assignment.
    store_.setBool(keyOf(QString::fromLatin1(name)), on);
    if (differs) emit(this->*changed)();
}

void CaptureToggles::setKeyboard(bool on) { assign(keyboard_, on, "keyboard", &CaptureToggles::keyboardChanged); }
void CaptureToggles::setMicrophone(bool on) {
    assign(microphone_, on, "microphone", &CaptureToggles::microphoneChanged);
}
void CaptureToggles::setSystemAudio(bool on) {
    assign(systemAudio_, on, "systemAudio", &CaptureToggles::systemAudioChanged);
}
void CaptureToggles::setCamera(bool on) { assign(camera_, on, "camera", &CaptureToggles::cameraChanged); }

}  // namespace tavix::app
