/*
 * Builds the inspector accordion's block list from a fixed table of eight categories, resolving
 * each panel name to a resource URL only when that QML file is compiled into the module. No open
 * block is stored here: toggleCategory and selectionChanged both write EditorUIState's
 * openCategory, so they do nothing until setUi has been given a state. setUi also hooks the
 * state's selection signal, so every later segment selection opens the segments block.
 */
#include "editor/inspector/InspectorColumnModel.h"

#include "base/log/Log.h"

#include <QFile>
#include <QVariantMap>

namespace tavix {

using Category = EditorUIState::Category;

// The array order is the blocks' order in the column; a block's title comes from rawValue of its
// category, not from this table.
const InspectorCategory InspectorColumnModel::kCategories[8] = {
    {Category::cursor, "cursor-click", "光标外观、平滑、点击涟漪", "CursorPanel"},
    {Category::lens, "camera-aperture", "3D 相机：视角、机位、预设", "LensPanel"},
    {Category::motion, "zoom-arrows", "跟随速度、运动模糊、自动缩放", "MotionPanel"},
    {Category::audio, "speaker-wave", "系统音与人声的音量", "AudioPanel"},
    {Category::pip, "person-circle", "摄像头小窗：形状、大小、位置", "PipPanel"},
    {Category::frame, "rectangle-inset", "背景画框、圆角、投影", "FramePanel"},
    {Category::segments, "square-stack", "所有效果段与选中段参数", "SegmentsPanel"},
    {Category::source, "info-circle", "分辨率、帧率、事件统计", "SourcePanel"},
};

InspectorColumnModel::InspectorColumnModel(QObject* parent) : QObject(parent) {}

void InspectorColumnModel::setUi(EditorUIState* ui) {
    // Setting the same state again returns early, so the selection hook is not doubled and no
    // uiChanged is emitted.
    if (ui == ui_) return;
    // Drops every connection from the old state to this model, which is the selection hook.
    if (ui_) disconnect(ui_, nullptr, this, nullptr);
    ui_ = ui;
    // Only changes after this point: the selection found here opens nothing.
    if (ui_) connect(ui_, &EditorUIState::selectedSegmentIDChanged, this, &InspectorColumnModel::selectionChanged);
    emit uiChanged();
}

QUrl InspectorColumnModel::panelUrl(std::string_view panel) {
    const QString url = QString::fromLatin1(kPanelFolder) + QString::fromUtf8(panel) + QStringLiteral(".qml");
    // The resource check takes the URL's path and prefixes ":", the file form of a resource:
    // "CursorPanel" gives "qrc:/qt/qml/Tavix/editor/inspector/CursorPanel.qml", checked as
    // ":/qt/qml/Tavix/editor/inspector/CursorPanel.qml".
    return QFile::exists(QStringLiteral(":") + QUrl(url).path()) ? QUrl(url) : QUrl();
}

QVariantList InspectorColumnModel::blocks() {
    QVariantList blocks;
    for (const InspectorCategory& entry : kCategories) {
        blocks.append(QVariantMap{{"title", QString::fromUtf8(rawValue(entry.category))},
                                  {"icon", QString::fromUtf8(entry.icon)},
                                  {"summary", QString::fromUtf8(entry.summary)},
                                  {"panelUrl", panelUrl(entry.panel)}});
    }
    return blocks;
}

void InspectorColumnModel::toggleCategory(const QString& title) {
    if (!ui_) return;
    // The title is expected to be a category's raw value, as blocks() hands it out; anything else
    // is logged and ignored.
    const std::optional<Category> category = editorCategoryFromRaw(title.toStdString());
    if (!category) {
        TAVIX_LOG("interface", error, "no inspector category \"%s\"", title.toStdString().c_str());
        return;
    }
    // The two optionals compare equal only when this category is the open one, which then closes;
    // otherwise it opens, replacing any other because only one category is stored.
    ui_->setOpenCategory(ui_->openCategory() == category ? std::nullopt : category);
}

void InspectorColumnModel::selectionChanged() {
    // Only a non-empty selection opens the block; clearing the selection leaves the accordion as
    // it is.
    if (ui_ && ui_->selectedSegmentID()) ui_->setOpenCategory(Category::segments);
}

}  // namespace tavix
