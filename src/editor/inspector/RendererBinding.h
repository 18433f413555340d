// A binding onto one value of the compositor, named by its field key: the property name of the page's
// compositor-settings adapter (CompositorSettings), such as "cursorScale", "lensFov", "motionBlurEnabled"
// or "systemVolume". Panels and tests name the values by the same keys. The key decides the kind:
//   - setting (a Bool or Double field of cursorSettings, rippleSettings, frameStyle or camera3D):
//     get = the field, or `fallback` without a compositor; set = undo snapshot (0.5 s, Bool fields too),
//     write, autosave; nothing without a compositor;
//   - field (motionBlurStrength, zoomLevel: fallback 1.0; motionBlurEnabled: true; manualZoom: false):
//     get = the property, or that fallback; set = the plain write, nothing more; nothing without one;
//   - volume (systemVolume, micVolume: fallback 1.0): get as a field; set = write (when there is a
//     compositor), then applyAudioMix and the autosave (also without a compositor).
// A key of no kind reads `fallback` and writes nothing (logged once per key set).
//
// Thread: main thread. QML makes it as "RendererBinding" of "Tavix.Editor":
//     RendererBinding { page: view.page; field: "cursorScale"; fallback: 1 }
// Does not own the page, which must outlive it (a page that goes away leaves the binding reading its
// fallback).
#pragma once

#include "editor/inspector/EditBinding.h"

#include <QMetaObject>
#include <QMetaProperty>
#include <QPointer>
#include <QString>
#include <optional>
#include <string_view>

namespace tavix {

class CompositorSettings;
class EditorPageModel;

class RendererBinding : public EditBinding {
    Q_OBJECT
    Q_PROPERTY(tavix::EditorPageModel* page READ page WRITE setPage NOTIFY pageChanged)
    Q_PROPERTY(QString field READ field WRITE setField NOTIFY fieldChanged)
    Q_PROPERTY(QVariant fallback READ fallback WRITE setFallback NOTIFY fallbackChanged)

public:
    enum class Kind { setting = 1, field = 2, volume = 3 };

    // The kind of a field key, or none for a key that names no value of the compositor a binding edits.
    static std::optional<Kind> kindOf(std::string_view key);

    explicit RendererBinding(QObject* parent = nullptr);
    RendererBinding(EditorPageModel& page, const QString& field, const QVariant& fallback = {},
                    QObject* parent = nullptr);

    EditorPageModel* page() const;
    void setPage(EditorPageModel* page);
    const QString& field() const { return field_; }
    void setField(const QString& field);
    // Read by setting fields only; the other kinds have fixed fallbacks.
    const QVariant& fallback() const { return fallback_; }
    void setFallback(const QVariant& fallback);
    std::optional<Kind> kind() const { return kind_; }

    QVariant value() const override;
    bool isBool() const override;
    PreviewController* controller() const override;
    void set(const QVariant& value) override;

signals:
    void pageChanged();
    void fieldChanged();
    void fallbackChanged();

private:
    // Follows the page's adapter: its notifier of this field, and a new adapter when the page's
    // controller changes.
    void rewire();
    // The edit convention of the binding's kind (see above).
    void write(const QVariant& value);
    CompositorSettings* settings() const;
    bool hasCompositor() const;
    // The value without a compositor, in the binding's type.
    QVariant fallbackValue() const;
    QVariant converted(const QVariant& value) const;

    QPointer<EditorPageModel> page_;
    QString field_;
    QVariant fallback_;
    std::optional<Kind> kind_;
    double fixedFallback_ = 0;
    QMetaProperty property_;  // the adapter's property of the field; invalid for an unknown key
    QMetaObject::Connection pageConnection_;
    QMetaObject::Connection fieldConnection_;
};

}  // namespace tavix
