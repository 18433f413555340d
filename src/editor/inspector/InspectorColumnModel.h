// The inspector column's accordion: the eight category blocks in order (title, icon, summary and the panel
// that fills the block), the header's action, and the opening of the segments block whenever a segment gets
// selected. Which block is open lives in EditorUIState (openCategory: at most one, none = all closed), so it
// outlives the view.
//
// A category's panel is the QML file qml/editor/inspector/<Name>Panel.qml of the Tavix module (CursorPanel,
// LensPanel, MotionPanel, AudioPanel, PipPanel, FramePanel, SegmentsPanel, SourcePanel); a block whose file
// is not part of the module opens empty.
//
// Thread: main thread. QML makes it as "InspectorColumnModel" of "Tavix.Editor" and sets `ui`; it does not
// own the interface state.
#pragma once

#include "editor/EditorUIState.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <optional>
#include <string_view>

namespace tavix {

struct InspectorCategory {
    EditorUIState::Category category;
    std::string_view icon;     // the icon's file name in qml/icons/, without ".svg"
    std::string_view summary;  // shown under the title while the block is closed
    std::string_view panel;    // the panel's QML type
};

class InspectorColumnModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(tavix::EditorUIState* ui READ ui WRITE setUi NOTIFY uiChanged)
    // {title, icon, summary, panelUrl (empty without a panel)}, in the blocks' order.
    Q_PROPERTY(QVariantList blocks READ blocks CONSTANT)

public:
    static const InspectorCategory kCategories[8];
    // Where the module's panels are.
    static constexpr char kPanelFolder[] = "qrc:/qt/qml/Tavix/editor/inspector/";

    explicit InspectorColumnModel(QObject* parent = nullptr);

    EditorUIState* ui() const { return ui_; }
    void setUi(EditorUIState* ui);
    static QVariantList blocks();
    // The panel's file when the module has it, else an empty URL.
    static QUrl panelUrl(std::string_view panel);

    // The header's action: closes the block when it is open, else opens it (closing any other).
    Q_INVOKABLE void toggleCategory(const QString& title);

signals:
    void uiChanged();

private:
    // A new, non-empty selection opens the segments block.
    void selectionChanged();

    QPointer<EditorUIState> ui_;
};

}  // namespace tavix
