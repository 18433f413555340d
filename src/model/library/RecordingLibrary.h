// The recording library: where packages are stored (root), what is in it (items, newest first) and
// how much room it takes (totalBytes); names new packages and trashes old ones.
// Thread: main thread only, every operation synchronous (callers open the first item right after
// refresh). Properties notify only when the value really changes.
// Owns: its settings store and the per-package summary cache. Never follows a symbolic link below
// the root: linked entries are not listed, counted or trashed.
#pragma once

#include "model/library/FolderChooser.h"
#include "model/library/ItemSummaryCache.h"
#include "model/library/PackageThumbnail.h"
#include "model/library/RecordingLibraryItem.h"
#include "base/settings/SettingsStore.h"

#include <QObject>
#include <QString>
#include <chrono>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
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

    // The process's one instance, created on first use with the user's settings.
    static RecordingLibrary& shared();

    // items empty, totalBytes 0, root = resolvedRoot(*store); no scan.
    explicit RecordingLibrary(std::unique_ptr<settings::SettingsStore> store, QObject* parent = nullptr);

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

    // Rescans root into items and totalBytes.
    void refresh();
    // The summary of one package, or nothing when its meta.json is missing or does not decode.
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
    void itemsChanged();
    void totalBytesChanged();

private:
    void assignRoot(const std::filesystem::path& root);
    void assignItems(std::vector<Item> items);
    void assignTotalBytes(qint64 totalBytes);
    // root with its links resolved, where the scan lists; no link below it is ever followed.
    std::optional<std::filesystem::path> realRoot() const;

    std::unique_ptr<settings::SettingsStore> store_;
    std::filesystem::path root_;
    std::vector<Item> items_;
    qint64 totalBytes_ = 0;
    ItemSummaryCache cache_;
};

}  // namespace tavix
