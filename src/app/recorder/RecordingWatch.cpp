/*
 * Republishes the session's stateChanged as changed. recording() answers false while no session is
 * set or the guarded pointer has gone null.
 */
#include "app/recorder/RecordingWatch.h"

namespace tavix::app {

void RecordingWatch::setSession(RecordingSession* session) {
    if (session_ == session) return;
    // The old connection is dropped first, so a replaced session's state changes no longer emit
    // changed.
    disconnect(stateConnection_);
    session_ = session;
    if (session) stateConnection_ = connect(session, &RecordingSession::stateChanged, this, &RecordingWatch::changed);
    emit changed();
}

bool RecordingWatch::recording() const {
    return session_ && session_->state().kind() == RecordingSessionState::Case::recording;
}

}  // namespace tavix::app
