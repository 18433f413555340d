/*
 * Keeps the recording library: resolves and stores the root folder, scans it into a list of items,
 * newest first, with their total size, and fills in the slower details on a serial background
 * worker. refresh goes through listedItem, which takes a summary from the cache when the package's
 * stamp still matches, or else reads meta.json, and calls requestDetails while the counts are
 * pending. The worker's results come back as queued calls to detailsRead, which buffers them and
 * starts a single-shot timer; mergeDetails then writes them into the cache and into the rows found
 * through rowOf_.
 */
#include "model/library/RecordingLibrary.h"

#include "model/RecordingMetaFile.h"
#include "model/RecordingPackageCheck.h"
#include "model/RecordingPackageFiles.h"
#include "model/ScreenMovieLength.h"
#include "model/library/LibraryRoot.h"
#include "model/library/PackageTrash.h"
#include "base/files/TreeSize.h"
#include "base/log/Log.h"

#include <algorithm>
#include <ctime>
#include <sys/stat.h>

namespace tavix {
namespace {

// A real folder (not a link to one) named "*.recording", not hidden.
bool isListedPackage(const std::filesystem::path& entry) {
    const std::string name = entry.filename().string();
    // The cheap name checks come first, so the lstat call is made only for candidates.
    if (name.starts_with('.') || entry.extension() != package::kExtension) return false;
    struct stat info {};
    // lstat rather than stat, so a link named like a package is not listed; a failed lstat also
    // drops the entry.
    return ::lstat(entry.c_str(), &info) == 0 && !S_ISLNK(info.st_mode);
}

// What meta.json tells of a package; the details are pending.
RecordingLibraryItem summaryOf(const std::filesystem::path& package, const RecordingMeta& meta) {
    RecordingLibraryItem item;
    item.url = package;
    item.createdAt = meta.createdAt;
    // A meta.json without a duration shows 0 until the movie length arrives.
    item.duration = meta.duration.value_or(0);
    item.pixelSize = Size{double(meta.captureWidth), double(meta.captureHeight)};
    item.fps = meta.fps;
    item.cameraMode = meta.cameraMode;
    item.interrupted = meta.interrupted;
    item.hasMic = meta.hasMicrophone;
    item.hasSystemAudio = meta.hasSystemAudio;
    // Always pending here: the counts only come from a details read.
    item.countsPending = true;
    // As the loader has it, from what screen.mov holds; without a movie reader, meta.json's length stands where it
    // has one.
    item.lengthPending = canReadMovieLengths() || !meta.duration;
    return item;
}

// Joins the path with each file's size and modification time, as "<path>|120:5|…"; any change to
// one of the four files gives a new key, so a changed package is asked for again.
std::string detailsKey(const std::filesystem::path& package, const PackageStamp& stamp) {
    std::string key = package.string();
    for (const FileStamp& file : {stamp.meta, stamp.events, stamp.screen, stamp.microphone})
        key += "|" + std::to_string(file.size) + ":" + std::to_string(file.modifiedNs);
    return key;
}

}  // namespace

RecordingLibrary& RecordingLibrary::shared() {
    // Never destroyed: views may still hold it while the process ends.
    static RecordingLibrary* const instance = new RecordingLibrary(std::make_unique<settings::SettingsStore>());
    return *instance;
}

RecordingLibrary::RecordingLibrary(std::unique_ptr<settings::SettingsStore> store, QObject* parent)
    : QObject(parent), store_(std::move(store)), root_(resolvedRoot(*store_)) {
    // Single-shot, so every batch of arrivals leads to exactly one merge.
    gathering_.setSingleShot(true);
    gathering_.setInterval(kDetailsGathering);
    connect(&gathering_, &QTimer::timeout, this, &RecordingLibrary::mergeDetails);
}

// The destructor body runs before any member is destroyed, so worker tasks that start after this
// return at once.
RecordingLibrary::~RecordingLibrary() { closing_ = true; }

std::filesystem::path RecordingLibrary::resolvedRoot(const settings::SettingsStore& store) {
    const auto stored = store.stringValue(kRootKey);
    // An empty stored string falls back to the default, just like a missing one.
    if (stored && !stored->isEmpty()) return std::filesystem::path(stored->toStdString());
    return defaultRoot();
}

std::filesystem::path RecordingLibrary::defaultRoot() { return defaultLibraryRoot(); }

bool RecordingLibrary::isDefaultRoot() const { return standardizedFolder(root_) == standardizedFolder(defaultRoot()); }

void RecordingLibrary::setRoot(const std::filesystem::path& folder) {
    const std::filesystem::path standardized = standardizedFolder(folder);
    // The root may be unchanged, yet the setting is still written and the list is still rescanned.
    assignRoot(standardized);
    store_->setString(kRootKey, QString::fromStdString(standardized.string()));
    TAVIX_LOG("library", info, "library root -> %s", standardized.c_str());
    refresh();
}

void RecordingLibrary::resetRoot() { setRoot(defaultRoot()); }

std::expected<bool, std::string> RecordingLibrary::chooseRoot(FolderChooser& chooser) {
    const FolderRequest request{root_, "选择", "选择录制文件的保存位置", true};
    auto chosen = chooser.chooseFolder(request);
    // No folder chosen means the user cancelled: the result is false, not an error.
    if (!chosen) return false;
    std::error_code error;
    // An error while checking counts as no meta.json, so the folder is accepted.
    if (std::filesystem::exists(*chosen / package::kMetaFile, error)) {
        TAVIX_LOG("library", notice, "a recording package is not a library root: %s", chosen->c_str());
        return std::unexpected("这个文件夹是一份录制，不能用作保存位置，请选它外面的文件夹：" +
                               standardizedFolder(*chosen).string());
    }
    setRoot(*chosen);
    return true;
}

bool RecordingLibrary::ensureRootExists() {
    std::error_code error;
    std::filesystem::create_directories(root_, error);
    // create_directories reports no error when the path already exists, so is_directory is what
    // catches a file standing at the root's place.
    if (!error && std::filesystem::is_directory(root_, error)) return true;
    // That case has no error code of its own; not_a_directory gives the log line a reason.
    if (!error) error = std::make_error_code(std::errc::not_a_directory);
    TAVIX_LOG("library", error, "create root failed: %s", error.message().c_str());
    return false;
}

std::filesystem::path RecordingLibrary::newPackageURL(std::chrono::system_clock::time_point start) const {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(start);
    std::tm local{};
    ::localtime_r(&seconds, &local);
    char name[32];
    // The format always yields 15 characters, which fit the buffer; two starts in the same second
    // get the same name.
    std::strftime(name, sizeof name, "%Y%m%d-%H%M%S", &local);
    return root_ / (std::string(name) + package::kExtension);
}

std::optional<std::filesystem::path> RecordingLibrary::realRoot() const {
    std::error_code error;
    // canonical fails when root is missing, and refresh then lists nothing.
    auto real = std::filesystem::canonical(root_, error);
    if (error) return std::nullopt;
    return real;
}

void RecordingLibrary::refresh() {
    std::vector<Item> found;
    std::vector<std::filesystem::path> seen;
    qint64 total = 0;
    if (const auto real = realRoot()) {
        std::error_code error;
        // The first error ends the loop; the packages found up to then are still listed.
        for (std::filesystem::directory_iterator it(*real, error), end; !error && it != end; it.increment(error)) {
            if (!isListedPackage(*real / it->path().filename())) continue;
            // Named under root as the user gave it, so that it equals the URLs handed out by
            // newPackageURL; only the root's own links lie on that path.
            const std::filesystem::path package = root_ / it->path().filename();
            // Left out of seen as well, so its cache entry is not kept.
            if (isBeingRecorded(package)) continue;
            seen.push_back(package);
            // A package whose meta.json cannot be read stays in seen but not in the list.
            if (auto item = listedItem(package)) {
                total += item->bytes;
                found.push_back(std::move(*item));
            }
        }
    }
    cache_.keepOnly(seen);
    // Newest first; the stable sort keeps directory order among equal creation times.
    std::stable_sort(found.begin(), found.end(),
                     [](const Item& a, const Item& b) { return a.createdAt > b.createdAt; });
    assignItems(std::move(found));
    assignTotalBytes(total);
}

bool RecordingLibrary::hasPendingDetails() const {
    return std::any_of(items_.begin(), items_.end(), [](const Item& item) { return item.countsPending; });
}

std::optional<RecordingLibrary::Item> RecordingLibrary::readItem(const std::filesystem::path& package) {
    auto meta = readRecordingMetaFile(package);
    if (!meta) return std::nullopt;
    Item item = summaryOf(package, *meta);
    // Unlike listedItem, this reads the details synchronously on the caller's thread, so the item
    // comes back complete.
    applyItemDetails(item, readItemDetails(package));
    item.bytes = packageSize(package);
    return item;
}

std::optional<RecordingLibrary::Item> RecordingLibrary::listedItem(const std::filesystem::path& package) {
    const PackageStamp stamp = PackageStamp::of(package);
    // A hit needs the stamp taken now to match the stored one, so a package changed on disk is
    // read again.
    std::optional<Item> item = cache_.find(package, stamp);
    if (!item) {
        auto meta = readRecordingMetaFile(package);
        if (!meta) {
            // Drops any older summary, so a package whose meta.json went bad is not listed from
            // the cache.
            cache_.forget(package);
            return std::nullopt;
        }
        item = summaryOf(package, *meta);
        // A file that changes while it is read gets a new stamp; storing the one taken before
        // the read makes the next scan read it again rather than keep a torn summary.
        cache_.store(package, stamp, *item);
    }
    // Called on every scan while pending; the key set in requestDetails stops duplicate reads.
    if (item->countsPending) requestDetails(package, stamp);
    // The size is measured again on every scan, never taken from the cache.
    item->bytes = packageSize(package);
    return item;
}

void RecordingLibrary::requestDetails(const std::filesystem::path& package, const PackageStamp& stamp) {
    // insert returns false for a package and stamp already given to the worker and not merged yet.
    if (!detailsAsked_.insert(detailsKey(package, stamp)).second) return;
    detailsWorker_.async([this, package, stamp] {
        // closing_ is atomic because this runs on the worker's thread while the destructor sets it
        // on the main thread.
        if (closing_) return;
        const ItemDetails details = readItemDetails(package);
        // The queued call runs detailsRead on this object's thread, the main thread, so the
        // buffers are only touched there.
        QMetaObject::invokeMethod(
            this, [this, package, stamp, details] { detailsRead(package, stamp, details); }, Qt::QueuedConnection);
    });
}

void RecordingLibrary::detailsRead(const std::filesystem::path& package, const PackageStamp& stamp,
                                   const ItemDetails& details) {
    arrived_.push_back({package, stamp, details});
    // Only the first arrival starts the timer: arrivals at 0, 20 and 45 ms are merged together at
    // 50 ms.
    if (!gathering_.isActive()) gathering_.start();
}

void RecordingLibrary::mergeDetails() {
    QList<int> rows;
    for (const ArrivedDetails& arrived : arrived_) {
        // Removing the key allows the same stamp to be asked for again if its details are still
        // pending later.
        detailsAsked_.erase(detailsKey(arrived.package, arrived.stamp));
        // A package that changed or went meanwhile has been (or will be) asked for again.
        std::optional<Item> cached = cache_.find(arrived.package, arrived.stamp);
        // Skips details whose stamp no longer matches the cache, and items already filled in.
        if (!cached || !cached->countsPending) continue;
        applyItemDetails(*cached, arrived.details);
        cache_.store(arrived.package, arrived.stamp, *cached);
        const auto row = rowOf_.find(arrived.package.string());
        // The package may not be listed right now, or its row may already be complete; then only
        // the cache is updated.
        if (row == rowOf_.end() || !items_[row->second].countsPending) continue;
        applyItemDetails(items_[row->second], arrived.details);
        rows.append(int(row->second));
    }
    arrived_.clear();
    // The signal is emitted only when a listed row really changed.
    if (!rows.isEmpty()) emit itemDetailsChanged(rows);
}

int64_t RecordingLibrary::packageSize(const std::filesystem::path& folder) { return files::allocatedTreeSize(folder); }

bool RecordingLibrary::moveToTrash(const std::filesystem::path& package) {
    const std::filesystem::path standardized = standardizedFolder(package);
    const auto real = realRoot();
    std::error_code error;
    struct stat info {};
    const bool inLibrary = real && std::filesystem::equivalent(standardized.parent_path(), *real, error) &&
                           ::lstat(standardized.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    if (!inLibrary) {
        TAVIX_LOG("library", error, "trash failed: %s",
                  ("not a package folder of the library: " + standardized.string()).c_str());
        return false;
    }
    // Moves the entry as it appears under the real root, not under the spelling the caller gave.
    const auto moved = moveFolderToTrash(*real / standardized.filename());
    if (!moved) {
        TAVIX_LOG("library", error, "trash failed: %s", moved.error().c_str());
        return false;
    }
    // Rescans so the trashed package leaves the list and the total.
    refresh();
    return true;
}

void RecordingLibrary::assignRoot(const std::filesystem::path& root) {
    // Paths are compared as written, so another spelling of the same folder still counts as a
    // change.
    if (root == root_) return;
    root_ = root;
    emit rootChanged();
}

void RecordingLibrary::assignItems(std::vector<Item> items) {
    // Equal lists emit nothing, so views keep their state after a rescan that found no change.
    if (items == items_) return;
    items_ = std::move(items);
    rowOf_.clear();
    // Keyed by the url string, the same form mergeDetails looks up with package.string().
    for (size_t row = 0; row < items_.size(); ++row) rowOf_.emplace(items_[row].url.string(), row);
    emit itemsChanged();
}

void RecordingLibrary::assignTotalBytes(qint64 totalBytes) {
    if (totalBytes == totalBytes_) return;
    totalBytes_ = totalBytes;
    emit totalBytesChanged();
}

}  // namespace tavix
