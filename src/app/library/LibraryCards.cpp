/*
 * Serves the library grid as a list model over copies of RecordingLibraryItem, and data() builds
 * each role's value on request from the LibraryCardText functions. setItems first lets
 * moveRowsTowards remove and insert rows, so the rows that survive keep their places, and then
 * emits dataChanged for survivors whose contents differ. It falls back to a model reset only when
 * the survivors change their relative order. updateRows patches listed rows in place, and both
 * paths keep notedCards_ in step so anyInterrupted needs no scan. The open and hovered paths give
 * two per-row looks that change without touching items_.
 */
#include "app/library/LibraryCards.h"

#include "app/library/LibraryCardText.h"
#include "app/library/PackageThumbnailProvider.h"
#include "model/library/LibraryRoot.h"

#include <QFile>
#include <QStringList>
#include <algorithm>
#include <unordered_set>

namespace tavix::app {
namespace {

QString text(const std::string& utf8) { return QString::fromStdString(utf8); }
QString pathText(const std::filesystem::path& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

// Compares after standardizedFolder, so two spellings of one folder match in find. rowOf and the
// hovered look compare the paths as given.
bool sameFolder(const std::filesystem::path& a, const std::filesystem::path& b) {
    return standardizedFolder(a) == standardizedFolder(b);
}

}  // namespace

LibraryCards::LibraryCards(QObject* parent) : QAbstractListModel(parent) {}

// A flat list: only the invisible root has rows, so any valid parent gets 0.
int LibraryCards::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QHash<int, QByteArray> LibraryCards::roleNames() const {
    return {
        {UrlRole, "url"},
        {ThumbnailRole, "thumbnail"},
        {DurationRole, "durationText"},
        {DateRole, "dateText"},
        {SizeLineRole, "sizeLine"},
        {MarksRole, "marksText"},
        {MarksFlaggedRole, "marksFlagged"},
        {ClicksRole, "clicksText"},
        {AudioSourcesRole, "audioSources"},
        {InterruptionRole, "interruptionText"},
        {CameraModeRole, "cameraModeText"},
        {OpenInEditorRole, "openInEditor"},
        {HoveredRole, "hovered"},
    };
}

QVariant LibraryCards::data(const QModelIndex& index, int role) const {
    // A view asking about a row that no longer exists, for example after a removal, gets an empty
    // value instead of reading past items_.
    if (!index.isValid() || index.row() < 0 || index.row() >= count()) return {};
    const RecordingLibraryItem& item = items_[size_t(index.row())];
    switch (role) {
        case UrlRole:
            return pathText(item.url);
        case ThumbnailRole:
            return PackageThumbnailProvider::imageSource(item.url);
        case DurationRole:
            return text(cardDurationText(item));
        case DateRole:
            return text(cardDateText(item.createdAt));
        case SizeLineRole:
            return text(cardSizeLine(item));
        case MarksRole:
            return text(markCountText(item));
        case MarksFlaggedRole:
            // False while the counts are read, so a pending card is not drawn in amber even if
            // markCount still holds a number above zero.
            return !item.countsPending && item.markCount > 0;
        case ClicksRole:
            return text(clickCountText(item));
        case AudioSourcesRole: {
            QStringList sources;
            for (const std::string& source : audioSourceTexts(item)) sources.append(text(source));
            return sources;
        }
        case InterruptionRole:
            return text(cardNoteText(item));
        case CameraModeRole:
            return text(cameraModeText(item.cameraMode));
        case OpenInEditorRole:
            // open_ is stored standardized, so the item's url is standardized too before the two
            // are compared.
            return open_ && standardizedFolder(item.url) == *open_;
        case HoveredRole:
            return hovered_ && item.url == *hovered_;
        default:
            return {};
    }
}

// notedCards_ is maintained by setItems and updateRows, so reading the property never scans the
// rows.
bool LibraryCards::anyInterrupted() const { return notedCards_ > 0; }

bool LibraryCards::hasNote(const RecordingLibraryItem& item) { return !cardNoteText(item).empty(); }

const RecordingLibraryItem* LibraryCards::find(const std::filesystem::path& package) const {
    const auto found = std::find_if(items_.begin(), items_.end(),
                                    [&](const RecordingLibraryItem& item) { return sameFolder(item.url, package); });
    return found == items_.end() ? nullptr : &*found;
}

// wanted holds the new urls. staying holds the old urls that survive, in their old order, and
// staysInNew holds the same urls in their new order.
bool LibraryCards::moveRowsTowards(const std::vector<RecordingLibraryItem>& items) {
    std::unordered_set<std::string> wanted, kept;
    for (const RecordingLibraryItem& item : items) wanted.insert(item.url.string());
    std::vector<std::string> staying, staysInNew;
    for (const RecordingLibraryItem& item : items_)
        if (wanted.contains(item.url.string())) {
            staying.push_back(item.url.string());
            kept.insert(item.url.string());
        }
    for (const RecordingLibraryItem& item : items)
        if (kept.contains(item.url.string())) staysInNew.push_back(item.url.string());
    // Unequal lists mean survivors swapped places, which removals and insertions alone cannot do.
    // For example, old A,B,C and new C,A give staying A,C and staysInNew C,A, so the result is
    // false and nothing has been touched.
    if (staying != staysInNew) return false;

    // Removes from the last row back, so the row numbers still to be visited are not shifted by an
    // erase.
    for (int row = count() - 1; row >= 0; --row) {
        if (wanted.contains(items_[size_t(row)].url.string())) continue;
        beginRemoveRows({}, row, row);
        items_.erase(items_.begin() + row);
        endRemoveRows();
    }
    // After the removals items_ holds only survivors, already in the new order. Inserting wherever
    // the url at a row differs makes the urls match items. For example, survivors A,C and new
    // A,B,C: row 1 holds C instead of B, so B is inserted there.
    for (size_t row = 0; row < items.size(); ++row) {
        if (row < items_.size() && items_[row].url == items[row].url) continue;
        beginInsertRows({}, int(row), int(row));
        items_.insert(items_.begin() + std::ptrdiff_t(row), items[row]);
        endInsertRows();
    }
    return true;
}

void LibraryCards::setItems(const std::vector<RecordingLibraryItem>& items) {
    const int countBefore = count();
    const bool interruptedBefore = anyInterrupted();
    if (moveRowsTowards(items)) {
        for (size_t row = 0; row < items.size(); ++row) {
            // Inserted rows already hold the new value, so only survivors can differ here.
            // Skipping equal rows spares views from rebuilding unchanged cards.
            if (items_[row] == items[row]) continue;
            items_[row] = items[row];
            emit dataChanged(index(int(row)), index(int(row)));
        }
    } else {
        // A reset makes views drop and rebuild every card, but it handles any reordering.
        beginResetModel();
        items_ = items;
        endResetModel();
    }
    // Recounted whole, since rows may have been removed, inserted or replaced above.
    notedCards_ = size_t(std::count_if(items_.begin(), items_.end(), hasNote));
    if (count() != countBefore) emit countChanged();
    if (anyInterrupted() != interruptedBefore) emit anyInterruptedChanged();
}

void LibraryCards::updateRows(const std::vector<RecordingLibraryItem>& items, const QList<int>& rows) {
    const bool matches =
        items.size() == items_.size() && std::all_of(rows.begin(), rows.end(), [&](int row) {
            return row >= 0 && size_t(row) < items.size() && items_[size_t(row)].url == items[size_t(row)].url;
        });
    if (!matches) {
        setItems(items);
        return;
    }
    const bool interruptedBefore = anyInterrupted();
    for (const int row : rows) {
        RecordingLibraryItem& card = items_[size_t(row)];
        if (card == items[size_t(row)]) continue;
        // Takes out the old card's note and adds the new card's note, keeping notedCards_ exact
        // without a recount.
        notedCards_ -= hasNote(card) ? 1 : 0;
        card = items[size_t(row)];
        notedCards_ += hasNote(card) ? 1 : 0;
        emit dataChanged(index(row), index(row));
    }
    if (anyInterrupted() != interruptedBefore) emit anyInterruptedChanged();
}

int LibraryCards::rowOf(const std::optional<std::filesystem::path>& package) const {
    // -1 for no package or one not shown. changedLook then emits nothing.
    if (!package) return -1;
    for (size_t row = 0; row < items_.size(); ++row)
        if (items_[row].url == *package) return int(row);
    return -1;
}

void LibraryCards::changedLook(int row, Role role) {
    if (row >= 0) emit dataChanged(index(row), index(row), {role});
}

void LibraryCards::setOpenPackage(std::optional<std::filesystem::path> package) {
    // Standardized before comparing, so the same folder passed in another spelling neither
    // re-emits nor differs from what data() compares against.
    if (package) package = standardizedFolder(*package);
    if (package == open_) return;
    open_ = std::move(package);
    // Any row may gain or lose the look, so the whole range is announced, but only for
    // OpenInEditorRole.
    if (count() > 0) emit dataChanged(index(0), index(count() - 1), {OpenInEditorRole});
}

void LibraryCards::setHoveredPackage(std::optional<std::filesystem::path> package) {
    if (package == hovered_) return;
    // The previous row is looked up before hovered_ is replaced, so both the row that lost the
    // look and the row that gained it are refreshed.
    const int before = rowOf(hovered_);
    hovered_ = std::move(package);
    changedLook(before, HoveredRole);
    changedLook(rowOf(hovered_), HoveredRole);
}

}  // namespace tavix::app
