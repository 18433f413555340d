// What the "运镜" panel decides: the transition curve chosen (a click sets the compositor's curve, when there
// is one, then rebuilds the camera path: no undo step), the automatic inference and its sensitivity (an undo
// step, store, infer again, autosave; clicking the current sensitivity infers again too), the statistics
// ("12 段"; the manual count only from 1 on; the coverage of the recording's length, capped at 100 %, only
// with a recording) and the reset to the inferred segments: without hand edits it infers again at once;
// with them it asks first (the page's `confirmingReset`), and "重置" is one undo step.
//
// Thread: main thread. QML makes it as "MotionPanelModel" of "Tavix.Editor" and sets `page`; it follows the
// page's controller and compositor adapter. Does not own the page.
#pragma once

#include "editor/EditorPageModel.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>

namespace tavix {

class PreviewController;
class CompositorSettings;

class MotionPanelModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(tavix::EditorPageModel* page READ page WRITE setPage NOTIFY pageChanged)
    Q_PROPERTY(QString selectedEase READ selectedEase NOTIFY changed)         // "" without a compositor
    Q_PROPERTY(QVariantList sensitivities READ sensitivities NOTIFY changed)  // {raw, selected}
    Q_PROPERTY(bool useAutoDetection READ useAutoDetection NOTIFY changed)
    Q_PROPERTY(QString segmentCountText READ segmentCountText NOTIFY changed)
    Q_PROPERTY(bool showsManualCount READ showsManualCount NOTIFY changed)
    Q_PROPERTY(QString manualCountText READ manualCountText NOTIFY changed)
    Q_PROPERTY(bool showsCoverage READ showsCoverage NOTIFY changed)
    Q_PROPERTY(QString coverageText READ coverageText NOTIFY changed)
    Q_PROPERTY(QString densityWarning READ densityWarning NOTIFY changed)  // "" for none
    Q_PROPERTY(QString resetMessage READ resetMessage NOTIFY resetMessageChanged)

public:
    using QObject::QObject;

    EditorPageModel* page() const { return page_; }
    void setPage(EditorPageModel* page);

    QString selectedEase() const;
    QVariantList sensitivities() const;
    bool useAutoDetection() const;
    QString segmentCountText() const;
    bool showsManualCount() const;
    QString manualCountText() const;
    bool showsCoverage() const;
    QString coverageText() const;
    QString densityWarning() const;
    // The confirmation's message, with the number of segments when the reset was asked for.
    const QString& resetMessage() const { return resetMessage_; }

    Q_INVOKABLE void chooseEase(const QString& raw);
    Q_INVOKABLE void setUseAutoDetection(bool on);
    Q_INVOKABLE void chooseSensitivity(const QString& raw);
    // "重置为自动": infers again, or asks first when there are hand edits.
    Q_INVOKABLE void requestReset();
    // The confirmation's "重置" (an undo step, then infer again) and "取消" (nothing); both close it.
    Q_INVOKABLE void confirmReset();
    Q_INVOKABLE void cancelReset();

signals:
    void pageChanged();
    void changed();
    void resetMessageChanged();

private:
    void rewire();
    PreviewController* controller() const;
    CompositorSettings* renderer() const;

    QPointer<EditorPageModel> page_;
    QString resetMessage_;
    QList<QMetaObject::Connection> connections_;
};

}  // namespace tavix
