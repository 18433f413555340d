// The logic of the recording page's "更多设置" section, one per page: the save location with its shortened path
// and its three buttons, the hot-key warning of the last recording start, and the key-metadata switch. The mark
// shortcuts' switch, recorders and reset button work on the shared ShortcutSettings directly; whether the section
// is open is the page's.
//
// QML makes it inside the section and sets the shared objects; without a library it takes the shared one
// (RecordingLibrary::shared) once the section is complete. Everything it shows follows them: the library's root,
// the session's state and hot-key warning, the accessibility status and the keyboard wish. The file viewer and the
// folder chooser are the desktop's unless a test has put its own in.
//
// Thread: main thread. Holds the shared objects by guarded pointers; owns none.
#pragma once

#include "app/library/LibraryRootActions.h"
#include "app/state/CaptureToggles.h"
#include "capture/PermissionManager.h"
#include "capture/RecordingSession.h"
#include "model/library/RecordingLibrary.h"
#include "model/shortcuts/ShortcutSettings.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QPointer>
#include <QString>

namespace tavix::app {

class MoreSettingsView : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(tavix::RecordingLibrary* library READ library WRITE setLibrary NOTIFY rootChanged)
    Q_PROPERTY(tavix::RecordingSession* session READ session WRITE setSession NOTIFY sessionChanged)
    Q_PROPERTY(tavix::PermissionManager* permissions READ permissions WRITE setPermissions NOTIFY keyMetadataChanged)
    Q_PROPERTY(tavix::app::CaptureToggles* toggles READ toggles WRITE setToggles NOTIFY keyMetadataChanged)
    // Save location.
    Q_PROPERTY(QString rootPath READ rootPath NOTIFY rootChanged)
    Q_PROPERTY(double rootPathWidth READ rootPathWidth WRITE setRootPathWidth NOTIFY rootChanged)
    Q_PROPERTY(QString shownRootPath READ shownRootPath NOTIFY rootChanged)
    Q_PROPERTY(bool isDefaultRoot READ isDefaultRoot NOTIFY rootChanged)
    Q_PROPERTY(bool saveLocationEnabled READ saveLocationEnabled NOTIFY sessionChanged)
    // Empty, or what the last save-location button has to tell (see LibraryRootActions).
    Q_PROPERTY(QString notice READ notice NOTIFY noticeChanged)
    // Mark shortcuts.
    Q_PROPERTY(QString hotkeyWarning READ hotkeyWarning NOTIFY sessionChanged)  // empty when there is none
    // Key metadata.
    Q_PROPERTY(bool keyMetadataAvailable READ keyMetadataAvailable NOTIFY keyMetadataChanged)
    Q_PROPERTY(bool keyMetadataOn READ keyMetadataOn NOTIFY keyMetadataChanged)

public:
    // The root path's font size in points and the most lines it takes.
    static constexpr double kRootPathPoints = 10.5;
    static constexpr int kRootPathLines = 2;

    explicit MoreSettingsView(QObject* parent = nullptr);
    ~MoreSettingsView() override;

    RecordingLibrary* library() const { return library_; }
    void setLibrary(RecordingLibrary* library);
    RecordingSession* session() const { return session_; }
    void setSession(RecordingSession* session);
    PermissionManager* permissions() const { return permissions_; }
    void setPermissions(PermissionManager* permissions);
    CaptureToggles* toggles() const { return toggles_; }
    void setToggles(CaptureToggles* toggles);
    // Stand-ins for the desktop's (see LibraryRootActions).
    void setFileViewer(FileViewer* viewer) { rootActions_.setFileViewer(viewer); }
    void setFolderChooser(FolderChooser* chooser) { rootActions_.setFolderChooser(chooser); }

    void classBegin() override {}
    void componentComplete() override;

    QString rootPath() const;
    double rootPathWidth() const { return rootPathWidth_; }
    // The width the path is shown in, in logical pixels.
    void setRootPathWidth(double width);
    // The root path shortened in its middle to at most kRootPathLines lines of that width.
    QString shownRootPath() const;
    bool isDefaultRoot() const;
    // Off while a recording is running.
    bool saveLocationEnabled() const;
    QString hotkeyWarning() const;
    const QString& notice() const { return rootActions_.notice(); }
    // The accessibility status is granted (XInput 2.2 is there).
    bool keyMetadataAvailable() const;
    // Key combinations will be recorded: the wish, and accessibility.
    bool keyMetadataOn() const;

    // "更换…": the folder chooser; the library changes root and rescans on a choice.
    Q_INVOKABLE void chooseRoot() { rootActions_.chooseRoot(library_); }
    // "恢复默认".
    Q_INVOKABLE void resetRoot() { rootActions_.resetRoot(library_); }
    // "在文件管理器中打开": the root is made when missing, then shown in the file viewer all the same.
    Q_INVOKABLE void revealRoot() { rootActions_.revealRoot(library_); }
    // The key-metadata switch: writes the wish, whatever the permission.
    Q_INVOKABLE void setKeyMetadata(bool on);

signals:
    void rootChanged();
    void sessionChanged();
    void keyMetadataChanged();
    void noticeChanged();

private:
    QPointer<RecordingLibrary> library_;
    QPointer<RecordingSession> session_;
    QPointer<PermissionManager> permissions_;
    QPointer<CaptureToggles> toggles_;
    LibraryRootActions rootActions_;
    double rootPathWidth_ = 0;
};

}  // namespace tavix::app
