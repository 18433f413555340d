/*
 * Each setter swaps a guarded pointer, moves this view's connections to the new object and emits
 * the signal of the properties that depend on it. The save-location buttons and their notice go
 * through LibraryRootActions. The shown path is recomputed from the root and the width QML
 * reports, elided in the middle to kRootPathLines lines.
 */
#include "app/recorder/MoreSettingsView.h"

#include "app/recorder/MiddleElision.h"
#include "editor/look/InterfaceFont.h"

namespace tavix::app {

// The root actions report a changed notice through this callback, which becomes noticeChanged for
// QML.
MoreSettingsView::MoreSettingsView(QObject* parent)
    : QObject(parent), rootActions_(*this, [this] { emit noticeChanged(); }) {}

MoreSettingsView::~MoreSettingsView() = default;

void MoreSettingsView::setLibrary(RecordingLibrary* library) {
    if (library == library_) return;
    // Removes every connection from the old library to this view before switching.
    if (library_) disconnect(library_, nullptr, this, nullptr);
    library_ = library;
    if (library_) connect(library_, &RecordingLibrary::rootChanged, this, &MoreSettingsView::rootChanged);
    emit rootChanged();
}

void MoreSettingsView::setSession(RecordingSession* session) {
    if (session == session_) return;
    if (session_) disconnect(session_, nullptr, this, nullptr);
    session_ = session;
    if (session_) {
        connect(session_, &RecordingSession::stateChanged, this, &MoreSettingsView::sessionChanged);
        // A hot-key warning changes independently of the state, so both signals refresh the same
        // properties.
        connect(session_, &RecordingSession::hotkeyWarningChanged, this, &MoreSettingsView::sessionChanged);
    }
    emit sessionChanged();
}

void MoreSettingsView::setPermissions(PermissionManager* permissions) {
    if (permissions == permissions_) return;
    if (permissions_) disconnect(permissions_, nullptr, this, nullptr);
    permissions_ = permissions;
    if (permissions_)
        connect(permissions_, &PermissionManager::accessibilityChanged, this, &MoreSettingsView::keyMetadataChanged);
    emit keyMetadataChanged();
}

void MoreSettingsView::setToggles(CaptureToggles* toggles) {
    if (toggles == toggles_) return;
    if (toggles_) disconnect(toggles_, nullptr, this, nullptr);
    toggles_ = toggles;
    if (toggles_) connect(toggles_, &CaptureToggles::keyboardChanged, this, &MoreSettingsView::keyMetadataChanged);
    emit keyMetadataChanged();
}

// Runs after QML has set its properties, so the shared library is used only when none was bound.
void MoreSettingsView::componentComplete() {
    if (!library_) setLibrary(&RecordingLibrary::shared());
}

QString MoreSettingsView::rootPath() const { return library_ ? library_->rootPath() : QString(); }

void MoreSettingsView::setRootPathWidth(double width) {
    if (width == rootPathWidth_) return;
    // The width changes the elided path, hence rootChanged rather than a signal of its own.
    rootPathWidth_ = width;
    emit rootChanged();
}

QString MoreSettingsView::shownRootPath() const {
    // A width of zero or less, the initial value, means no layout yet: the whole path is shown.
    if (rootPathWidth_ <= 0) return rootPath();  // not laid out yet
    return elideMiddleToLines(rootPath(), look::interfaceFont(kRootPathPoints), rootPathWidth_, kRootPathLines);
}

// Without a library the root counts as the default.
bool MoreSettingsView::isDefaultRoot() const { return !library_ || library_->isDefaultRoot(); }

bool MoreSettingsView::saveLocationEnabled() const {
    // Without a session the buttons stay enabled; they turn off only in the recording state.
    return !session_ || session_->state().kind() != RecordingSessionState::Case::recording;
}

QString MoreSettingsView::hotkeyWarning() const {
    if (!session_ || !session_->hotkeyWarning()) return {};
    return QString::fromStdString(*session_->hotkeyWarning());
}

bool MoreSettingsView::keyMetadataAvailable() const {
    return permissions_ && permissions_->accessibility() == PermissionManager::Status::granted;
}

// A stored wish without granted accessibility reads off.
bool MoreSettingsView::keyMetadataOn() const { return toggles_ && toggles_->keyboard() && keyMetadataAvailable(); }

// The wish is stored even while accessibility is missing; keyMetadataOn turns on once access is
// granted.
void MoreSettingsView::setKeyMetadata(bool on) {
    if (toggles_) toggles_->setKeyboard(on);
}

}  // namespace tavix::app
