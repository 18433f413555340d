// The edit page's interface state, shared by its bars and panels: the selected zoom segment, the open
// inspector category, the timeline's scale and the interface's working copy of the picture-in-picture
// settings (the page copies it into the compositor and back). The application makes one for its whole run
// and hands it to every edit page it builds; opening another recording keeps it.
//
// Thread: main thread.
// Notifies: each setter only when the new value differs (pip: any of its eight fields).
// For QML the optional texts read "" for none, and the picture-in-picture settings are one property per
// field, all notifying with pipChanged.
#pragma once

#include "model/settings/PiPSettings.h"

#include <QObject>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <string_view>

namespace tavix {

class EditorUIState : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString selectedSegmentID READ selectedSegmentIDText WRITE setSelectedSegmentIDText NOTIFY
                   selectedSegmentIDChanged)
    Q_PROPERTY(QString openCategory READ openCategoryText WRITE setOpenCategoryText NOTIFY openCategoryChanged)
    Q_PROPERTY(double pxPerSec READ pxPerSec WRITE setPxPerSec NOTIFY pxPerSecChanged)
    Q_PROPERTY(bool pipEnabled READ pipEnabled WRITE setPipEnabled NOTIFY pipChanged)
    Q_PROPERTY(QString pipShape READ pipShapeText WRITE setPipShapeText NOTIFY pipChanged)
    Q_PROPERTY(double pipSize READ pipSize WRITE setPipSize NOTIFY pipChanged)
    Q_PROPERTY(QPointF pipCenter READ pipCenter WRITE setPipCenter NOTIFY pipChanged)
    Q_PROPERTY(double pipCornerRadius READ pipCornerRadius WRITE setPipCornerRadius NOTIFY pipChanged)
    Q_PROPERTY(double pipBorder READ pipBorder WRITE setPipBorder NOTIFY pipChanged)
    Q_PROPERTY(double pipShadow READ pipShadow WRITE setPipShadow NOTIFY pipChanged)
    Q_PROPERTY(bool pipMirrored READ pipMirrored WRITE setPipMirrored NOTIFY pipChanged)

public:
    // The inspector's categories, in the order it shows them; the raw values are their titles.
    enum class Category { cursor, lens, motion, audio, pip, frame, segments, source };
    static constexpr Category kAllCategories[] = {Category::cursor,   Category::lens,  Category::motion,
                                                  Category::audio,    Category::pip,   Category::frame,
                                                  Category::segments, Category::source};

    // The timeline's scale before the user zooms it, in points per second of recording.
    static constexpr double kDefaultPxPerSec = 24;
    // The launch flag whose next argument names the category to open at start.
    static constexpr char kOpenFlag[] = "--open";

    // `arguments` are the process arguments (the program's name first); "--open" followed by a category's
    // title opens that category.
    explicit EditorUIState(const QStringList& arguments = {}, QObject* parent = nullptr);

    const std::optional<std::string>& selectedSegmentID() const { return selectedSegmentID_; }
    void setSelectedSegmentID(std::optional<std::string> id);
    std::optional<Category> openCategory() const { return openCategory_; }
    void setOpenCategory(std::optional<Category> category);
    double pxPerSec() const { return pxPerSec_; }
    void setPxPerSec(double pxPerSec);
    const PiPSettings& pip() const { return pip_; }
    void setPip(const PiPSettings& pip);

    // The picture-in-picture settings of a fresh state (and of a page without a compositor).
    static PiPSettings defaultPip() { return PiPSettings{}; }

    // QML's view of the fields.
    QString selectedSegmentIDText() const;
    void setSelectedSegmentIDText(const QString& id);
    QString openCategoryText() const;
    void setOpenCategoryText(const QString& title);  // a text that is no title closes every category
    // The titles of the categories, in order.
    Q_INVOKABLE static QStringList categoryTitles();
    bool pipEnabled() const { return pip_.enabled; }
    void setPipEnabled(bool on);
    QString pipShapeText() const;
    void setPipShapeText(const QString& raw);  // an unknown shape is ignored (logged)
    double pipSize() const { return pip_.size; }
    void setPipSize(double size);
    QPointF pipCenter() const { return {pip_.center.x, pip_.center.y}; }
    void setPipCenter(QPointF center);  // stored as 32-bit floats
    double pipCornerRadius() const { return pip_.cornerRadius; }
    void setPipCornerRadius(double radius);
    double pipBorder() const { return pip_.border; }
    void setPipBorder(double border);
    double pipShadow() const { return pip_.shadow; }
    void setPipShadow(double shadow);
    bool pipMirrored() const { return pip_.mirrored; }
    void setPipMirrored(bool mirrored);

signals:
    void selectedSegmentIDChanged();
    void openCategoryChanged();
    void pxPerSecChanged();
    void pipChanged();

private:
    template <class Edit>
    void editPip(Edit&& edit) {
        PiPSettings next = pip_;
        edit(next);
        setPip(next);
    }

    std::optional<std::string> selectedSegmentID_;
    std::optional<Category> openCategory_;
    double pxPerSec_ = kDefaultPxPerSec;
    PiPSettings pip_ = defaultPip();
};

std::string_view rawValue(EditorUIState::Category category);
std::optional<EditorUIState::Category> editorCategoryFromRaw(std::string_view raw);

}  // namespace tavix
