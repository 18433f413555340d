#include "editor/inspector/RendererBinding.h"

#include "base/log/Log.h"
#include "editor/CompositorSettings.h"
#include "editor/EditorPageModel.h"
#include "render/controller/PreviewController.h"

#include <QMetaProperty>

namespace tavix {
namespace {

using Kind = RendererBinding::Kind;

struct FieldEntry {
    std::string_view key;
    Kind kind;
};

// Every value of the compositor an inspector control edits, by the adapter's property name.
constexpr FieldEntry kFields[] = {
    {"cursorVisible", Kind::setting},     {"cursorScale", Kind::setting},
    {"cursorSmoothing", Kind::setting},   {"cursorSmoothingWindow", Kind::setting},
    {"cursorClickShrink", Kind::setting}, {"rippleEnabled", Kind::setting},
    {"rippleSize", Kind::setting},        {"rippleDuration", Kind::setting},
    {"rippleOpacity", Kind::setting},     {"rippleStroke", Kind::setting},
    {"frameEnabled", Kind::setting},      {"framePadding", Kind::setting},
    {"frameCornerRadius", Kind::setting}, {"frameShadow", Kind::setting},
    {"lensEnabled", Kind::setting},       {"lensFov", Kind::setting},
    {"lensYaw", Kind::setting},           {"lensPitch", Kind::setting},
    {"lensRoll", Kind::setting},          {"motionBlurStrength", Kind::field},
    {"zoomLevel", Kind::field},           {"motionBlurEnabled", Kind::field},
    {"manualZoom", Kind::field},          {"systemVolume", Kind::volume},
    {"micVolume", Kind::volume},
};

QMetaProperty adapterProperty(const QString& key) {
    const QMetaObject& meta = CompositorSettings::staticMetaObject;
    return meta.property(meta.indexOfProperty(key.toUtf8().constData()));  // invalid for an unknown key
}

}  // namespace

std::optional<RendererBinding::Kind> RendererBinding::kindOf(std::string_view key) {
    for (const FieldEntry& entry : kFields)
        if (entry.key == key) return entry.kind;
    return std::nullopt;
}

RendererBinding::RendererBinding(QObject* parent) : EditBinding(parent) {}

RendererBinding::RendererBinding(EditorPageModel& page, const QString& field, const QVariant& fallback, QObject* parent)
    : EditBinding(parent) {
    setFallback(fallback);
    setField(field);
    setPage(&page);
}

EditorPageModel* RendererBinding::page() const { return page_; }

void RendererBinding::setPage(EditorPageModel* page) {
    if (page == page_) return;
    disconnect(pageConnection_);
    page_ = page;
    if (page_) pageConnection_ = connect(page_, &EditorPageModel::controllerChanged, this, &RendererBinding::rewire);
    rewire();
    emit pageChanged();
}

void RendererBinding::setField(const QString& field) {
    if (field == field_) return;
    field_ = field;
    kind_ = kindOf(field_.toStdString());
    if (!kind_) TAVIX_LOG("interface", error, "no compositor value \"%s\" to bind", field_.toStdString().c_str());
    rewire();
    emit fieldChanged();
}

void RendererBinding::setFallback(const QVariant& fallback) {
    if (fallback == fallback_) return;
    fallback_ = fallback;
    emit fallbackChanged();
    emit valueChanged();
}

void RendererBinding::rewire() {
    disconnect(fieldConnection_);
    CompositorSettings* adapter = settings();
    const QMetaProperty property = adapterProperty(field_);
    if (adapter && kind_ && property.hasNotifySignal()) {
        static const QMetaMethod changed = QMetaMethod::fromSignal(&EditBinding::valueChanged);
        fieldConnection_ = connect(adapter, property.notifySignal(), this, changed);
    }
    emit valueChanged();
}

CompositorSettings* RendererBinding::settings() const { return page_ ? page_->renderer() : nullptr; }

PreviewController* RendererBinding::controller() const { return page_ ? page_->controller() : nullptr; }

bool RendererBinding::hasCompositor() const {
    const PreviewController* owner = controller();
    return owner && owner->hasRenderer() && settings();
}

bool RendererBinding::isBool() const { return adapterProperty(field_).metaType().id() == QMetaType::Bool; }

QVariant RendererBinding::converted(const QVariant& value) const {
    return isBool() ? QVariant(value.toBool()) : QVariant(value.toDouble());
}

QVariant RendererBinding::fallbackValue() const {
    if (!kind_ || *kind_ == Kind::setting) return converted(fallback_);
    if (field_ == QLatin1String("motionBlurEnabled")) return true;
    if (field_ == QLatin1String("manualZoom")) return false;
    return 1.0;
}

QVariant RendererBinding::value() const {
    if (!kind_ || !hasCompositor()) return fallbackValue();
    return settings()->property(field_.toUtf8().constData());
}

void RendererBinding::set(const QVariant& value) {
    PreviewController* owner = controller();
    if (!kind_ || !owner) return;
    const bool compositor = hasCompositor();
    const QByteArray key = field_.toUtf8();
    switch (*kind_) {
        case Kind::setting:
            if (!compositor) return;
            owner->recordUndoSnapshot(kContinuousCoalescing);  // the Bool fields too
            settings()->setProperty(key.constData(), converted(value));
            owner->scheduleSave();
            return;
        case Kind::field:
            if (compositor) settings()->setProperty(key.constData(), converted(value));
            return;
        case Kind::volume:
            if (compositor) settings()->setProperty(key.constData(), converted(value));
            owner->applyAudioMix();
            owner->scheduleSave();
            return;
    }
}

}  // namespace tavix
