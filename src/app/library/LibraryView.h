// The library page's logic, one per page: what its header says, the cards it shows (LibraryCards), and what
// its buttons, cards, menu and trash confirmation do. The page keeps no list of its own: it shows what the
// shared RecordingLibrary holds and hands recordings to the shared PreviewController; its own state is the
// package waiting for a trash confirmation and the card under the pointer.
//
// QML makes it inside the page and sets `library` and `controller` (the application's shared objects);
// after opening a recording it emits openedInEditor, on which the page's host switches to the edit page.
// The file viewer and the folder chooser are the desktop's (DesktopFileViewer; QuickFolderChooser over the
// window of the item the view is declared in) unless a test has put its own in.
// Thread: main thread. Holds the library and the controller by guarded pointers; owns neither.
#pragma once

#include "app/library/LibraryCards.h"
#include "app/library/LibraryGridLayout.h"
#include "app/library/LibraryRootActions.h"
#include "model/library/FolderChooser.h"
#include "model/library/RecordingLibrary.h"
#include "platform/desktop/FileViewer.h"
#include "render/controller/PreviewController.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <filesystem>
#include <memory>
#include <optional>

namespace tavix::app {

class LibraryView : public QObject {
    Q_OBJECT
    Q_PROPERTY(tavix::RecordingLibrary* library READ library WRITE setLibrary NOTIFY libraryChanged)
    Q_PROPERTY(tavix::PreviewController* controller READ controller WRITE setController NOTIFY controllerChanged)
    Q_PROPERTY(tavix::app::LibraryCards* cards READ cards CONSTANT)
    // Header.
    Q_PROPERTY(QString rootPath READ rootPath NOTIFY rootChanged)
    Q_PROPERTY(bool isDefaultRoot READ isDefaultRoot NOTIFY rootChanged)
    Q_PROPERTY(bool hasItems READ hasItems NOTIFY summaryChanged)
    Q_PROPERTY(QString summaryText READ summaryText NOTIFY summaryChanged)  // empty without items
    // Empty, or what the last root button or card reveal has to tell (see LibraryRootActions).
    Q_PROPERTY(QString notice READ notice NOTIFY noticeChanged)
    // Page state.
    Q_PROPERTY(QString hovered READ hoveredPath NOTIFY hoveredChanged)
    Q_PROPERTY(QString confirmingDelete READ confirmingDeletePath NOTIFY confirmingDeleteChanged)
    Q_PROPERTY(QString trashMessage READ trashMessageText NOTIFY confirmingDeleteChanged)
    // Grid: set pageWidth, read the rest (LibraryGridLayout).
    Q_PROPERTY(double pageWidth READ pageWidth WRITE setPageWidth NOTIFY gridChanged)
    Q_PROPERTY(int columns READ columns NOTIFY gridChanged)
    Q_PROPERTY(double cardWidth READ cardWidth NOTIFY gridChanged)
    Q_PROPERTY(double cellWidth READ cellWidth NOTIFY gridChanged)
    Q_PROPERTY(double gridLeftMargin READ gridLeftMargin NOTIFY gridChanged)
    Q_PROPERTY(double gridRightMargin READ gridRightMargin NOTIFY gridChanged)

public:
    explicit LibraryView(QObject* parent = nullptr);
    ~LibraryView() override;

    RecordingLibrary* library() const { return library_; }
    void setLibrary(RecordingLibrary* library);
    PreviewController* controller() const { return controller_; }
    void setController(PreviewController* controller);
    LibraryCards* cards() { return &cards_; }

    // Stand-ins for the desktop's; the caller keeps them alive while they are set. Null puts the
    // desktop's back.
    void setFileViewer(FileViewer* viewer) { rootActions_.setFileViewer(viewer); }
    void setFolderChooser(FolderChooser* chooser) { rootActions_.setFolderChooser(chooser); }

    QString rootPath() const;
    bool isDefaultRoot() const;
    bool hasItems() const;
    QString summaryText() const;
    const QString& notice() const { return rootActions_.notice(); }
    const std::optional<std::filesystem::path>& hovered() const { return hovered_; }
    QString hoveredPath() const;
    const std::optional<std::filesystem::path>& confirmingDelete() const { return confirmingDelete_; }
    QString confirmingDeletePath() const;
    QString trashMessageText() const;

    double pageWidth() const { return pageWidth_; }
    void setPageWidth(double width);
    int columns() const { return grid_.columns; }
    double cardWidth() const { return grid_.cardWidth; }
    double cellWidth() const { return grid_.cardWidth + LibraryGridLayout::kGap; }
    double gridLeftMargin() const { return grid_.leftMargin; }
    double gridRightMargin() const { return grid_.rightMargin; }

    // Opens the recording in the editor, then emits openedInEditor, whether or not it could be opened
    // (the editor shows a failure itself).
    void open(const std::filesystem::path& package);
    Q_INVOKABLE void open(const QString& package);
    // Shows the package selected in the file viewer; without a file manager, the notice names it.
    void reveal(const std::filesystem::path& package);
    Q_INVOKABLE void reveal(const QString& package);
    // Creates the library folder when missing (a failure is the library's to log), then shows it.
    Q_INVOKABLE void revealRoot();
    // Asks for the trash confirmation of a package; a later request replaces a pending one.
    void requestTrash(const std::filesystem::path& package);
    Q_INVOKABLE void requestTrash(const QString& package);
    // The confirmed move: the editor closes the recording first when it is the open one (saving its edits),
    // then the library moves the package to the trash (and rescans when it could); the pending
    // confirmation is cleared either way.
    void trashConfirmed(const std::filesystem::path& package);
    Q_INVOKABLE void trashConfirmed(const QString& package);
    // The confirmation went away without a confirmed move (cancelled or dismissed).
    Q_INVOKABLE void dismissTrash();
    // A card reports the pointer entering (true) or leaving (false); leaving clears only its own hover, so
    // that moving straight onto a neighbour keeps the neighbour hovered.
    void setHovered(const std::filesystem::path& package, bool hovering);
    Q_INVOKABLE void setHovered(const QString& package, bool hovering);
    // The page was shown, or "刷新" pressed: the library rescans.
    Q_INVOKABLE void refresh();
    // "更换…": the folder chooser, starting in the root; the library changes root and rescans on a choice.
    Q_INVOKABLE void chooseRoot();
    // "恢复默认".
    Q_INVOKABLE void resetRoot();

signals:
    void libraryChanged();
    void controllerChanged();
    void rootChanged();
    void summaryChanged();
    void hoveredChanged();
    void confirmingDeleteChanged();
    void gridChanged();
    void openedInEditor();
    void noticeChanged();

private:
    void libraryItemsChanged();
    void projectChanged();
    void setConfirmingDelete(std::optional<std::filesystem::path> package);

    QPointer<RecordingLibrary> library_;
    QPointer<PreviewController> controller_;
    LibraryCards cards_;
    std::optional<std::filesystem::path> hovered_;
    std::optional<std::filesystem::path> confirmingDelete_;
    double pageWidth_ = 0;
    LibraryGridLayout grid_ = libraryGridLayout(0);
    LibraryRootActions rootActions_;  // the file viewer and folder chooser with them
};

}  // namespace tavix::app
