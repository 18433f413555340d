/*
 * Keeps a StartBar current for the view by running startBarFor on the live objects whenever a
 * session, permission or selection signal fires. Selection signals go through selectionChanged,
 * which refreshes the cached resolved scope before recomputing. Every other signal recomputes with
 * the cached scope. changed is emitted only when the new bar differs from the previous one.
 */
#include "app/recorder/StartBarModel.h"

#include "app/state/ScopeSelection.h"
#include "capture/PermissionManager.h"
#include "capture/RecordingSession.h"

namespace tavix::app {

StartBarModel::StartBarModel(AppObjects objects, QObject* parent) : QObject(parent), objects_(objects) {
    // Each of these session signals, elapsed ticks included, rebuilds the whole bar from the
    // session's current getters.
    for (auto signal : {&RecordingSession::stateChanged, &RecordingSession::elapsedChanged,
                        &RecordingSession::interruptNoticeChanged, &RecordingSession::packageTroubleChanged,
                        &RecordingSession::micWarningChanged, &RecordingSession::cameraWarningChanged})
        connect(objects_.session, signal, this, &StartBarModel::recompute);
    connect(objects_.permissions, &PermissionManager::screenRecordingChanged, this, &StartBarModel::recompute);
    for (auto signal :
         {&ScopeSelection::readinessChanged, &ScopeSelection::kindChanged, &ScopeSelection::pickedWindowChanged,
          &ScopeSelection::pickedRegionChanged, &ScopeSelection::pickedRegionDisplayChanged})
        connect(objects_.scopeSel, signal, this, &StartBarModel::selectionChanged);
    // Runs once here, so bar_ and resolvedScope_ hold real values before any signal arrives. The
    // objects are dereferenced at this point, so session, permissions and scopeSel must all be
    // non-null.
    selectionChanged();
}

QString StartBarModel::status() const {
    switch (bar_.status) {
        case StartBar::Status::recording:
            return QStringLiteral("recording");
        case StartBar::Status::failed:
            return QStringLiteral("failed");
        case StartBar::Status::none:
            break;
    }
    // The none status maps to an empty string.
    return {};
}

void StartBarModel::selectionChanged() {
    resolvedScope_ = objects_.scopeSel->resolvedScope();
    recompute();
}

void StartBarModel::recompute() {
    const ScopeSelection& selection = *objects_.scopeSel;
    StartBar next = startBarFor({.state = objects_.session->state(),
                                 .elapsed = objects_.session->elapsed(),
                                 .screenRecording = objects_.permissions->screenRecording(),
                                 .selectionReady = selection.isReady(),
                                 .kind = selection.kind(),
                                 .resolvedScope = resolvedScope_,
                                 .closedWindow = selection.closedWindow(),
                                 .interruptNotice = objects_.session->interruptNotice(),
                                 .packageTrouble = objects_.session->packageTrouble(),
                                 .micWarning = objects_.session->micWarning(),
                                 .cameraWarning = objects_.session->cameraWarning()});
    // Compares every field, notices included, so a rebuild that changes nothing emits nothing.
    if (next == bar_) return;
    bar_ = std::move(next);
    emit changed();
}

}  // namespace tavix::app
