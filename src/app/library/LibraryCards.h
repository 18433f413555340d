// The library grid's cards: one row per library item, in the library's order, with every value a card
// shows already made (texts, flags, the thumbnail's image source), plus the two looks that follow the
// page: the card under the pointer (hovered) and the card of the recording open in the editor.
// Updates keep the rows that stay (a trashed or new recording removes or inserts its row only), so the
// grid keeps its place and its built cards.
// Thread: main thread.
#pragma once

#include "model/library/RecordingLibraryItem.h"

#include <QAbstractListModel>
#include <QList>
#include <filesystem>
#include <optional>
#include <vector>

namespace tavix::app {

class LibraryCards : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    // Whether any card carries a note (a taller card): the grid's rows make room for it.
    Q_PROPERTY(bool anyInterrupted READ anyInterrupted NOTIFY anyInterruptedChanged)

public:
    enum Role {
        UrlRole = Qt::UserRole + 1,  // the package folder's path
        ThumbnailRole,               // image source of the thumbnail (PackageThumbnailProvider)
        DurationRole,                // cardDurationText: the length, "无画面" or "…"
        DateRole,                    // "MM-dd HH:mm:ss"
        SizeLineRole,                // "2880×1800 · 60fps · 85.2 MB"
        MarksRole,                   // "3 标记" ("… 标记" while counted)
        MarksFlaggedRole,            // more than zero marks: drawn in amber
        ClicksRole,                  // "12 点击"
        AudioSourcesRole,            // "麦克风", "系统音" as the recording has them
        InterruptionRole,            // the card's note (interrupted, or no picture), or empty
        CameraModeRole,              // "放大" or "3D 透视"
        OpenInEditorRole,            // the recording is the editor's open one
        HoveredRole,                 // the pointer is over the card
    };

    explicit LibraryCards(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(items_.size()); }
    bool anyInterrupted() const;
    // The item of a package shown here, or null.
    const RecordingLibraryItem* find(const std::filesystem::path& package) const;

    void setItems(const std::vector<RecordingLibraryItem>& items);
    // Only these rows of `items` changed (their details came): those cards change, in time proportional to
    // their number. Rows that do not match the cards shown make it setItems.
    void updateRows(const std::vector<RecordingLibraryItem>& items, const QList<int>& rows);
    void setOpenPackage(std::optional<std::filesystem::path> package);
    void setHoveredPackage(std::optional<std::filesystem::path> package);

signals:
    void countChanged();
    void anyInterruptedChanged();

private:
    int rowOf(const std::optional<std::filesystem::path>& package) const;
    void changedLook(int row, Role role);
    // Removes and inserts rows so that the urls follow `items`; false when the rows that stay would change
    // their order (then nothing was changed).
    bool moveRowsTowards(const std::vector<RecordingLibraryItem>& items);

    static bool hasNote(const RecordingLibraryItem& item);

    std::vector<RecordingLibraryItem> items_;
    size_t notedCards_ = 0;                         // cards with a note (anyInterrupted)
    std::optional<std::filesystem::path> open_;     // standardized
    std::optional<std::filesystem::path> hovered_;  // as the page gave it
};

}  // namespace tavix::app
