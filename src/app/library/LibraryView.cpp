/*
 * Adapts the shared RecordingLibrary and PreviewController to the library page. setLibrary and
 * setController move the signal connections to the new object and replay its current state at
 * once, so the cards, header and open-package mark never show the old one. LibraryCards mirrors
 * the items, the hovered package and the open package. The trash flow runs requestTrash, then
 * trashConfirmed or dismissTrash, and a pending question also ends when its card disappears. Root
 * buttons and reveals go to LibraryRootActions, whose notice changes come back as noticeChanged.
 * QString entry points convert paths with QFile's file-name encoding, and textOf reverses it.
 */
#include "app/library/LibraryView.h"

#include "app/library/LibraryCardText.h"
#include "model/library/LibraryRoot.h"

#include <QFile>

namespace tavix::app {
namespace {

std::filesystem::path pathOf(const QString& text) { return QFile::encodeName(text).toStdString(); }
// An empty optional becomes an empty QString, which is what the hovered and confirmingDelete
// properties read as "none".
QString textOf(const std::optional<std::filesystem::path>& path) {
    return path ? QFile::decodeName(QByteArray::fromStdString(*path)) : QString();
}

}  // namespace

// The lambda turns every notice change in the root actions into this object's noticeChanged
// signal.
LibraryView::LibraryView(QObject* parent) : QObject(parent), rootActions_(*this, [this] { emit noticeChanged(); }) {}

LibraryView::~LibraryView() = default;

// Setting the same pointer again returns before any signal. Otherwise the cards, summary and root
// are refreshed at once, even when the new library is null.
void LibraryView::setLibrary(RecordingLibrary* library) {
    if (library == library_) return;
    // Drops every connection from the old library to this view, including the details lambda, so
    // its later signals cannot touch the cards.
    if (library_) disconnect(library_, nullptr, this, nullptr);
    library_ = library;
    if (library_) {
        connect(library_, &RecordingLibrary::rootChanged, this, &LibraryView::rootChanged);
        connect(library_, &RecordingLibrary::itemsChanged, this, &LibraryView::libraryItemsChanged);
        connect(library_, &RecordingLibrary::itemDetailsChanged, this,
                [this](const QList<int>& rows) { cards_.updateRows(library_->items(), rows); });
        connect(library_, &RecordingLibrary::totalBytesChanged, this, &LibraryView::summaryChanged);
    }
    libraryItemsChanged();
    emit libraryChanged();
    emit rootChanged();
}

void LibraryView::setController(PreviewController* controller) {
    if (controller == controller_) return;
    if (controller_) disconnect(controller_, nullptr, this, nullptr);
    controller_ = controller;
    if (controller_) connect(controller_, &PreviewController::projectChanged, this, &LibraryView::projectChanged);
    // Called directly so the open-package mark follows the new controller, or clears without one.
    projectChanged();
    emit controllerChanged();
}

void LibraryView::libraryItemsChanged() {
    // Without a library the cards become empty, so the pending confirmation is cleared too.
    cards_.setItems(library_ ? library_->items() : std::vector<RecordingLibrary::Item>{});
    // A confirmation belongs to its card: when the card has gone, so has the question.
    if (confirmingDelete_ && !cards_.find(*confirmingDelete_)) setConfirmingDelete(std::nullopt);
    emit summaryChanged();
}

void LibraryView::projectChanged() {
    const auto& project = controller_ ? controller_->project() : nullptr;
    cards_.setOpenPackage(project ? std::optional(project->url) : std::nullopt);
}

QString LibraryView::rootPath() const { return library_ ? library_->rootPath() : QString(); }

// Without a library the root counts as default.
bool LibraryView::isDefaultRoot() const { return !library_ || library_->isDefaultRoot(); }

bool LibraryView::hasItems() const { return library_ && !library_->items().empty(); }

QString LibraryView::summaryText() const {
    if (!hasItems()) return {};
    return QString::fromStdString(librarySummaryText(library_->items().size(), library_->totalBytes()));
}

QString LibraryView::hoveredPath() const { return textOf(hovered_); }

QString LibraryView::confirmingDeletePath() const { return textOf(confirmingDelete_); }

QString LibraryView::trashMessageText() const {
    // Empty when nothing is pending or the pending package no longer has a card.
    const RecordingLibraryItem* item = confirmingDelete_ ? cards_.find(*confirmingDelete_) : nullptr;
    return item ? QString::fromStdString(trashMessage(*item)) : QString();
}

// gridChanged also serves as pageWidth's notify, but it fires only when the computed layout
// differs. A new width that yields the same layout emits nothing.
void LibraryView::setPageWidth(double width) {
    if (width == pageWidth_) return;
    pageWidth_ = width;
    const LibraryGridLayout grid = libraryGridLayout(width);
    const bool changed = grid != grid_;
    grid_ = grid;
    if (changed) emit gridChanged();
}

void LibraryView::open(const std::filesystem::path& package) {
    // Without a controller nothing opens, yet openedInEditor is still emitted.
    if (controller_) controller_->open(package);
    emit openedInEditor();
}

void LibraryView::open(const QString& package) { open(pathOf(package)); }

void LibraryView::reveal(const std::filesystem::path& package) { rootActions_.revealPackage(package); }

void LibraryView::reveal(const QString& package) { reveal(pathOf(package)); }

void LibraryView::revealRoot() { rootActions_.revealRoot(library_); }

void LibraryView::requestTrash(const std::filesystem::path& package) { setConfirmingDelete(package); }

void LibraryView::requestTrash(const QString& package) { requestTrash(pathOf(package)); }

void LibraryView::trashConfirmed(const std::filesystem::path& package) {
    if (package.empty()) {  // no package: an empty path would stand for the working folder
        setConfirmingDelete(std::nullopt);
        return;
    }
    // Both sides are standardized, so two spellings of the same package folder still match the
    // open project.
    if (controller_ && controller_->project() &&
        standardizedFolder(controller_->project()->url) == standardizedFolder(package))
        controller_->closeRecording();
    // The pending question is cleared afterwards whether or not a library was present.
    if (library_) library_->moveToTrash(package);
    setConfirmingDelete(std::nullopt);
}

void LibraryView::trashConfirmed(const QString& package) { trashConfirmed(pathOf(package)); }

void LibraryView::dismissTrash() { setConfirmingDelete(std::nullopt); }

void LibraryView::setConfirmingDelete(std::optional<std::filesystem::path> package) {
    // Requesting the same package twice emits only once.
    if (package == confirmingDelete_) return;
    confirmingDelete_ = std::move(package);
    emit confirmingDeleteChanged();
}

void LibraryView::setHovered(const std::filesystem::path& package, bool hovering) {
    std::optional<std::filesystem::path> next = hovered_;
    // Example: entering A, then entering B, then leaving A leaves B hovered, because leaving A
    // only clears A.
    if (hovering)
        next = package;
    else if (hovered_ == package)
        next.reset();
    if (next == hovered_) return;
    hovered_ = std::move(next);
    cards_.setHoveredPackage(hovered_);
    emit hoveredChanged();
}

void LibraryView::setHovered(const QString& package, bool hovering) { setHovered(pathOf(package), hovering); }

void LibraryView::refresh() {
    if (library_) library_->refresh();
}

void LibraryView::chooseRoot() { rootActions_.chooseRoot(library_); }

void LibraryView::resetRoot() { rootActions_.resetRoot(library_); }

}  // namespace tavix::app
