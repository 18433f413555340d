/*
 * Implements the interface state: the mapping between each Category and its title text, reading a
 * category to open from the process arguments, and setters that store a value and emit its signal
 * only when it changes. Every picture-in-picture field setter goes through editPip, which copies
 * pip_, changes one field and hands the copy to setPip. That way the finiteness check, the
 * equality check and the single pipChanged live in one place. The QML text properties map an empty
 * string to no value.
 */
#include "editor/EditorUIState.h"

#include "base/log/Log.h"
#include "model/RawValue.h"

#include <cmath>

namespace tavix {
namespace {

// Checks every numeric field; one NaN or infinity in any of them makes setPip reject the whole
// settings.
bool isFinite(const PiPSettings& pip) {
    return std::isfinite(pip.size) && std::isfinite(pip.center.x) && std::isfinite(pip.center.y) &&
           std::isfinite(pip.cornerRadius) && std::isfinite(pip.border) && std::isfinite(pip.shadow);
}

}  // namespace

// The switch has a case for every enumerator; the final return is reached only for a value outside
// the enum, which falls back to the cursor category's title.
std::string_view rawValue(EditorUIState::Category category) {
    using Category = EditorUIState::Category;
    switch (category) {
        case Category::cursor:
            return "鼠标";
        case Category::lens:
            return "视角";
        case Category::motion:
            return "运镜";
        case Category::audio:
            return "声音";
        case Category::pip:
            return "画中画";
        case Category::frame:
            return "画框";
        case Category::segments:
            return "片段";
        case Category::source:
            return "素材";
    }
    return "鼠标";
}

// Looks the text up among the titles of kAllCategories, so the order and spelling of rawValue
// decide what matches.
std::optional<EditorUIState::Category> editorCategoryFromRaw(std::string_view raw) {
    return caseWithRawValue(EditorUIState::kAllCategories, raw);
}

EditorUIState::EditorUIState(const QStringList& arguments, QObject* parent) : QObject(parent) {
    // Only the first "--open" counts, and it needs an argument after it; for {"app", "--open",
    // title} the flag sits at 1 and 2 < 3, so arguments[2] is read. A trailing flag or an unknown
    // title leaves no category open, and the constructor emits nothing.
    const qsizetype flag = arguments.indexOf(QString::fromLatin1(kOpenFlag));
    if (flag >= 0 && flag + 1 < arguments.size())
        openCategory_ = editorCategoryFromRaw(arguments[flag + 1].toStdString());
}

void EditorUIState::setSelectedSegmentID(std::optional<std::string> id) {
    // std::optional equality treats two empty values as equal, so clearing an already empty
    // selection emits nothing.
    if (id == selectedSegmentID_) return;
    selectedSegmentID_ = std::move(id);
    emit selectedSegmentIDChanged();
}

void EditorUIState::setOpenCategory(std::optional<Category> category) {
    if (category == openCategory_) return;
    openCategory_ = category;
    emit openCategoryChanged();
}

void EditorUIState::setPxPerSec(double pxPerSec) {
    // This is checked before the equality test because NaN never equals itself and would otherwise
    // be stored, with a signal on every call; zero and negative scales pass.
    if (!std::isfinite(pxPerSec)) {
        TAVIX_LOG("interface", error, "a timeline scale that is not finite was ignored");
        return;
    }
    if (pxPerSec == pxPerSec_) return;
    pxPerSec_ = pxPerSec;
    emit pxPerSecChanged();
}

void EditorUIState::setPip(const PiPSettings& pip) {
    // edit.json cannot hold such a number, and the compositor would refuse the whole setting.
    if (!isFinite(pip)) {
        TAVIX_LOG("interface", error, "picture-in-picture settings with a number that is not finite were ignored");
        return;
    }
    // Compares the whole settings, so an edit that leaves every field as it was emits no
    // pipChanged.
    if (pip == pip_) return;
    pip_ = pip;
    emit pipChanged();
}

QString EditorUIState::selectedSegmentIDText() const {
    return selectedSegmentID_ ? QString::fromStdString(*selectedSegmentID_) : QString();
}

void EditorUIState::setSelectedSegmentIDText(const QString& id) {
    // Empty text means no selection, so QML cannot select a segment whose ID is the empty string.
    setSelectedSegmentID(id.isEmpty() ? std::nullopt : std::optional(id.toStdString()));
}

QString EditorUIState::openCategoryText() const {
    return openCategory_ ? QString::fromUtf8(rawValue(*openCategory_)) : QString();
}

void EditorUIState::setOpenCategoryText(const QString& title) {
    // Text that matches no title yields no category, which closes whichever one is open.
    setOpenCategory(editorCategoryFromRaw(title.toStdString()));
}

QStringList EditorUIState::categoryTitles() {
    QStringList titles;
    // Titles come out in the order of kAllCategories, which is the inspector's display order.
    for (Category category : kAllCategories) titles.append(QString::fromUtf8(rawValue(category)));
    return titles;
}

void EditorUIState::setPipEnabled(bool on) {
    editPip([&](PiPSettings& pip) { pip.enabled = on; });
}

QString EditorUIState::pipShapeText() const { return QString::fromUtf8(rawValue(pip_.shape)); }

void EditorUIState::setPipShapeText(const QString& raw) {
    // An unknown shape is logged and changes nothing, so pipChanged is not emitted.
    const std::optional<PiPSettings::Shape> shape = pipShapeFromRaw(raw.toStdString());
    if (!shape) {
        TAVIX_LOG("interface", error, "unknown picture-in-picture shape \"%s\" ignored", raw.toStdString().c_str());
        return;
    }
    editPip([&](PiPSettings& pip) { pip.shape = *shape; });
}

void EditorUIState::setPipSize(double size) {
    editPip([&](PiPSettings& pip) { pip.size = size; });
}

void EditorUIState::setPipCenter(QPointF center) {
    // Both coordinates are narrowed to float, so pipCenter may read back a value slightly
    // different from the double that was written.
    editPip([&](PiPSettings& pip) { pip.center = Float2{float(center.x()), float(center.y())}; });
}

void EditorUIState::setPipCornerRadius(double radius) {
    editPip([&](PiPSettings& pip) { pip.cornerRadius = radius; });
}

void EditorUIState::setPipBorder(double border) {
    editPip([&](PiPSettings& pip) { pip.border = border; });
}

void EditorUIState::setPipShadow(double shadow) {
    editPip([&](PiPSettings& pip) { pip.shadow = shadow; });
}

void EditorUIState::setPipMirrored(bool mirrored) {
    editPip([&](PiPSettings& pip) { pip.mirrored = mirrored; });
}

}  // namespace tavix
