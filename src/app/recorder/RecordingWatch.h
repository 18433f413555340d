// Whether the recording session is recording now, for the sections whose controls rest while it does.
// Thread: main thread. Holds the session by a guarded pointer; without one nothing is recording.
#pragma once

#include "capture/RecordingSession.h"

#include <QObject>
#include <QPointer>

namespace tavix::app {

class RecordingWatch : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    RecordingSession* session() const { return session_; }
    void setSession(RecordingSession* session);  // emits changed when the session or its answer changes
    bool recording() const;

signals:
    void changed();

private:
    QPointer<RecordingSession> session_;
    QMetaObject::Connection stateConnection_;
};

}  // namespace tavix::app
