// A binding onto one field of the interface state's picture-in-picture settings (EditorUIState), named by
// its property: "pipEnabled", "pipSize", "pipCornerRadius", "pipBorder", "pipShadow" or "pipMirrored".
// get = the field; set = the plain write (the page passes the change on to the compositor and schedules the
// autosave). Wrapped in UndoableBinding it takes the undo snapshot before the write. A key of no field reads
// 0 and writes nothing (logged).
//
// Thread: main thread. QML makes it as "PipBinding" of "Tavix.Editor":
//     UndoableBinding { base: PipBinding { page: view.page; field: "pipSize" } }
// Does not own the page.
#pragma once

#include "editor/inspector/EditBinding.h"

#include <QMetaProperty>
#include <QPointer>
#include <QString>

namespace tavix {

class EditorPageModel;
class EditorUIState;

class PipBinding : public EditBinding {
    Q_OBJECT
    Q_PROPERTY(tavix::EditorPageModel* page READ page WRITE setPage NOTIFY pageChanged)
    Q_PROPERTY(QString field READ field WRITE setField NOTIFY fieldChanged)

public:
    explicit PipBinding(QObject* parent = nullptr);

    EditorPageModel* page() const { return page_; }
    void setPage(EditorPageModel* page);
    const QString& field() const { return field_; }
    void setField(const QString& field);

    QVariant value() const override;
    bool isBool() const override;
    PreviewController* controller() const override;
    void set(const QVariant& value) override;

signals:
    void pageChanged();
    void fieldChanged();

private:
    EditorUIState* ui() const;
    void rewire();

    QPointer<EditorPageModel> page_;
    QString field_;
    QMetaProperty property_;
    QMetaObject::Connection connection_;
};

}  // namespace tavix
