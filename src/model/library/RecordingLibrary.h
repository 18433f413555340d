// The recording library: where packages are stored (root), what is in it (items, newest first) and
// how much room it takes (totalBytes); names new packages and trashes old ones. A package that is being
// recorded is not listed: it appears once its recording has finished.
// Thread: main thread only. Every operation is synchronous (callers open the first item right after
// refresh), except that the parts of a card that take reading more than meta.json (the counts, what the
// movies hold: the length, the picture, the sound; see ItemDetails) are read on the library's worker the first
// time a package is
// listed: items show them pending and take them when they come, from the event loop, gathered for at most
// kDetailsGathering and merged in place (itemDetailsChanged names the rows), so that a library of thousands
// costs work in proportion to its size, not to its size squared.
// Properties notify only when the value really changes.
// Owns: its settings store, the per-package summary cache and the worker. Never follows a symbolic link
// below the root: linked entries are not listed, counted or trashed.
#pragma once

#include "model/library/FolderChooser.h"
#include "model/library/ItemDetails.h"
#include "model/library/ItemSummaryCache.h"
#include "model/library/PackageThumbnail.h"
#include "model/library/RecordingLibraryItem.h"
#include "base/concurrency/SerialQueue.h"
#include "base/settings/SettingsStore.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace tavix {

class RecordingLibrary : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString root READ rootPath NOTIFY rootChanged)
    Q_PROPERTY(qint64 totalBytes READ totalBytes NOTIFY totalBytesChanged)

public:
    using Item = RecordingLibraryItem;

    // User-defaults key of the root folder's path.
    static constexpr const char* kRootKey = "recordingLibraryPath";
    // Details that arrive within this long of each other are merged into the items at once: a card's counts
    // wait at most this long, and the views take a few batches a second rather than one per package.
    static constexpr std::chrono::milliseconds kDetailsGathering{50};

    // The process's one instance, created on first use with the user's settings.
    static RecordingLibrary& shared();

    // items empty, totalBytes 0, root = resolvedRoot(*store); no scan.
    explicit RecordingLibrary(std::unique_ptr<settings::SettingsStore> store, QObject* parent = nullptr);
    // Reads still waiting are dropped; one in progress is finished first.
    ~RecordingLibrary() override;

    const std::filesystem::path& root() const { return root_; }
    QString rootPath() const { return QString::fromStdString(root_.string()); }
    const std::vector<Item>& items() const { return items_; }
    qint64 totalBytes() const { return totalBytes_; }

    // The stored "recordingLibraryPath" when present and not empty, else defaultRoot().
    static std::filesystem::path resolvedRoot(const settings::SettingsStore& store);
    static std::filesystem::path defaultRoot();
    bool isDefaultRoot() const;

    // Stores the standardized folder, writes it under kRootKey, logs, then refresh().
    void setRoot(const std::filesystem::path& folder);
    // setRoot(defaultRoot()): the default path is stored like any other.
    void resetRoot();
    // Asks for a folder starting in root; true and setRoot when one was confirmed, false when the user
    // cancelled. A recording package folder (one holding meta.json) is refused: root stays, and the error
    // is the message for the user, naming the folder.
    std::expected<bool, std::string> chooseRoot(FolderChooser& chooser);
    // Creates root with its missing parents; false (and a log line) when it does not exist afterwards.
    bool ensureRootExists();
    // root / "<yyyyMMdd-HHmmss>.recording" in local time; creates and checks nothing.
    std::filesystem::path newPackageURL(std::chrono::system_clock::time_point start) const;

    // Rescans root into items and totalBytes; details not known yet come later (see the class).
    void refresh();
    // Whether some listed item still waits for its details.
    bool hasPendingDetails() const;
    // The whole summary of one package, read now, or nothing when its meta.json is missing or does
    // not decode.
    std::optional<Item> readItem(const std::filesystem::path& package);
    static int64_t packageSize(const std::filesystem::path& folder);
    // Moves a package folder of this library to the trash; refresh and true on success.
    bool moveToTrash(const std::filesystem::path& package);

    // The package's card picture (see packageThumbnail), made with the media layer's grabber and
    // image files; thumb.jpg is written on first demand.
    static std::optional<MovieFrame> thumbnail(const std::filesystem::path& package, MovieFrameGrabber& grabber,
                                               StillImageFiles& images) {
        return packageThumbnail(package, grabber, images);
    }

    static std::string durationText(double duration) { return libraryDurationText(duration); }

signals:
    void rootChanged();
    // The list changed (a rescan): anything may be different.
    void itemsChanged();
    // Details came for these rows of items; nothing else of the list changed.
    void itemDetailsChanged(const QList<int>& rows);
    void totalBytesChanged();

private:
    void assignRoot(const std::filesystem::path& root);
    void assignItems(std::vector<Item> items);
    void assignTotalBytes(qint64 totalBytes);
    // root with its links resolved, where the scan lists; no link below it is ever followed.
    std::optional<std::filesystem::path> realRoot() const;
    // A package's item as the scan lists it: from the cache, or its meta.json with the details asked for.
    std::optional<Item> listedItem(const std::filesystem::path& package);
    void requestDetails(const std::filesystem::path& package, const PackageStamp& stamp);
    // On the main thread, when the worker has read them: kept until the gathering time is over.
    void detailsRead(const std::filesystem::path& package, const PackageStamp& stamp, const ItemDetails& details);
    // Merges the details gathered into the cache and the items, by the package's row.
    void mergeDetails();

    std::unique_ptr<settings::SettingsStore> store_;
    std::filesystem::path root_;
    std::vector<Item> items_;
    qint64 totalBytes_ = 0;
    ItemSummaryCache cache_;
    std::unordered_map<std::string, size_t> rowOf_;  // package path -> its row in items_
    std::unordered_set<std::string> detailsAsked_;   // packages (with their stamps) the worker has been given
    struct ArrivedDetails {
        std::filesystem::path package;
        PackageStamp stamp;
        ItemDetails details;
    };
    std::vector<ArrivedDetails> arrived_;         // read, not merged yet
    QTimer gathering_;                            // runs while arrived_ waits
    std::atomic<bool> closing_ = false;           // the worker skips what is left
    SerialQueue detailsWorker_{"tavix.library"};  // last: it stops before the rest goes
};

}  // namespace tavix
