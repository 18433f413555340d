// The recording page's bottom bar as the view reads it: startBarFor (StartBar.h) over the live session,
// permissions, selection and notices, recomputed whenever one of them changes. `status` is "recording", "failed" or
// empty.
// Thread: main thread. Holds the shared objects without owning them; they outlive it.
// Notifies: changed once per recomputation that altered anything.
#pragma once

#include "app/recorder/StartBar.h"
#include "app/shell/AppObjects.h"

#include <QColor>
#include <QObject>
#include <QString>

namespace tavix::app {

class StartBarModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(QString elapsedText READ elapsedText NOTIFY changed)
    Q_PROPERTY(QString scopeLabel READ scopeLabel NOTIFY changed)
    Q_PROPERTY(QString failureMessage READ failureMessage NOTIFY changed)
    Q_PROPERTY(QString buttonText READ buttonText NOTIFY changed)
    Q_PROPERTY(QColor buttonFill READ buttonFill NOTIFY changed)
    Q_PROPERTY(bool buttonEnabled READ buttonEnabled NOTIFY changed)
    Q_PROPERTY(double buttonOpacity READ buttonOpacity NOTIFY changed)
    Q_PROPERTY(QString hintText READ hintText NOTIFY changed)
    Q_PROPERTY(QStringList notices READ notices NOTIFY changed)

public:
    explicit StartBarModel(AppObjects objects, QObject* parent = nullptr);

    const StartBar& bar() const { return bar_; }
    QString status() const;
    QString elapsedText() const { return bar_.elapsedText; }
    QString scopeLabel() const { return bar_.scopeLabel; }
    QString failureMessage() const { return bar_.failureMessage; }
    QString buttonText() const { return bar_.buttonText; }
    QColor buttonFill() const { return bar_.buttonFill; }
    bool buttonEnabled() const { return bar_.buttonEnabled; }
    double buttonOpacity() const { return bar_.buttonOpacity; }
    QString hintText() const { return bar_.hintText; }
    QStringList notices() const { return bar_.notices; }

signals:
    void changed();

private:
    // The resolved scope asks the desktop for its screens: read when the selection changes, not at every tick.
    void selectionChanged();
    void recompute();

    AppObjects objects_;
    CaptureScope resolvedScope_;
    StartBar bar_;
};

}  // namespace tavix::app
