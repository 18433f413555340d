/*
 * Binds one named value of CompositorSettings through Qt's meta-object system, so a single class
 * serves every key in the table. setField resolves the key's kind, fixed fallback and
 * meta-property once; setPage and the page's controllerChanged run rewire, which reconnects the
 * property's notifier to valueChanged. value returns the fallback whenever there is no compositor,
 * and set writes by kind, then always re-emits valueChanged.
 */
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
    double fixedFallback = 0;  // field and volume kinds (a Bool as 0 or 1); setting fields take the panel's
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
    {"lensRoll", Kind::setting},          {"motionBlurStrength", Kind::field, 1.0},
    {"zoomLevel", Kind::field, 1.0},      {"motionBlurEnabled", Kind::field, 1},
    {"manualZoom", Kind::field, 0},       {"systemVolume", Kind::volume, 1.0},
    {"micVolume", Kind::volume, 1.0},
};

// Linear search in table order, null for an unknown key; with a duplicated key the first entry
// would win.
const FieldEntry* fieldEntry(std::string_view key) {
    for (const FieldEntry& entry : kFields)
        if (entry.key == key) return &entry;
    return nullptr;
}

QMetaProperty adapterProperty(const QString& key) {
    const QMetaObject& meta = CompositorSettings::staticMetaObject;
    return meta.property(meta.indexOfProperty(key.toUtf8().constData()));  // invalid for an unknown key
}

}  // namespace

std::optional<RendererBinding::Kind> RendererBinding::kindOf(std::string_view key) {
    const FieldEntry* entry = fieldEntry(key);
    return entry ? std::optional(entry->kind) : std::nullopt;
}

RendererBinding::RendererBinding(QObject* parent) : EditBinding(parent) {}

RendererBinding::RendererBinding(EditorPageModel& page, const QString& field, const QVariant& fallback, QObject* parent)
    : EditBinding(parent) {
    // Fallback and field come before the page, so setPage's rewire already knows the property and
    // connects its notifier in one pass.
    setFallback(fallback);
    setField(field);
    setPage(&page);
}

EditorPageModel* RendererBinding::page() const { return page_; }

void RendererBinding::setPage(EditorPageModel* page) {
    if (page == page_) return;
    // Disconnecting an invalid connection returns false and does nothing, so the first call is
    // harmless.
    disconnect(pageConnection_);
    page_ = page;
    // The adapter is read through the page's renderer, which can change with its controller, so
    // each controller change rewires.
    if (page_) pageConnection_ = connect(page_, &EditorPageModel::controllerChanged, this, &RendererBinding::rewire);
    rewire();
    emit pageChanged();
}

void RendererBinding::setField(const QString& field) {
    // An unchanged key returns early: no repeated log, lookup or rewire.
    if (field == field_) return;
    field_ = field;
    const FieldEntry* entry = fieldEntry(field_.toStdString());
    kind_ = entry ? std::optional(entry->kind) : std::nullopt;
    // Unknown keys get 0 here, but fallbackValue reads fallback_ for them, not this.
    fixedFallback_ = entry ? entry->fixedFallback : 0;
    property_ = adapterProperty(field_);
    if (!kind_) TAVIX_LOG("interface", error, "no compositor value \"%s\" to bind", field_.toStdString().c_str());
    rewire();
    emit fieldChanged();
}

void RendererBinding::setFallback(const QVariant& fallback) {
    // No rewire is needed; valueChanged is emitted because value() may return the new fallback.
    if (fallback == fallback_) return;
    fallback_ = fallback;
    emit fallbackChanged();
    emit valueChanged();
}

void RendererBinding::rewire() {
    // The old adapter's notifier is dropped before the current adapter is looked up, so at most
    // one is connected.
    disconnect(fieldConnection_);
    CompositorSettings* adapter = settings();
    // A property without a notify signal is still read, but the view then refreshes only on this
    // binding's own emits.
    if (adapter && kind_ && property_.hasNotifySignal()) {
        // The notifier is known only at run time, so the connection is made by meta-method; the
        // valueChanged method is looked up once.
        static const QMetaMethod changed = QMetaMethod::fromSignal(&EditBinding::valueChanged);
        fieldConnection_ = connect(adapter, property_.notifySignal(), this, changed);
    }
    // Always emitted, so the view rereads after any change of page, field or controller.
    emit valueChanged();
}

CompositorSettings* RendererBinding::settings() const { return page_ ? page_->renderer() : nullptr; }

PreviewController* RendererBinding::controller() const { return page_ ? page_->controller() : nullptr; }

bool RendererBinding::hasCompositor() const {
    const PreviewController* owner = controller();
    // A controller without a renderer counts as no compositor, even when the page has an adapter.
    return owner && owner->hasRenderer() && settings();
}

// An invalid property, as for an unknown key, has no Bool type and is treated as a number.
bool RendererBinding::isBool() const { return property_.metaType().id() == QMetaType::Bool; }

QVariant RendererBinding::converted(const QVariant& value) const {
    // A slider's 0.4 becomes true for a Bool field; a QML int 1 becomes 1.0 for a Double field.
    return isBool() ? QVariant(value.toBool()) : QVariant(value.toDouble());
}

QVariant RendererBinding::fallbackValue() const {
    // "manualZoom" has fixed fallback 0, so without a compositor it reads false when its property
    // is Bool; an unknown key reads fallback_ as a double.
    return converted(!kind_ || *kind_ == Kind::setting ? fallback_ : QVariant(fixedFallback_));
}

QVariant RendererBinding::value() const {
    if (!kind_ || !hasCompositor()) return fallbackValue();
    return property_.read(settings());
}

void RendererBinding::set(const QVariant& value) {
    write(value);
    // The control has moved already: when the model kept another value (no compositor, a value the
    // compositor clamps, an unknown key), it must show the model's again.
    emit valueChanged();
}

void RendererBinding::write(const QVariant& value) {
    PreviewController* owner = controller();
    // Without a controller nothing happens, not even the audio mix of the volume kind.
    if (!kind_ || !owner) return;
    const bool compositor = hasCompositor();
    switch (*kind_) {
        case Kind::setting:
            if (!compositor) return;
            owner->recordUndoSnapshot(kContinuousCoalescing);  // the Bool fields too
            property_.write(settings(), converted(value));
            owner->scheduleSave();
            return;
        case Kind::field:
            // The field kind records no undo step and schedules no save.
            if (compositor) property_.write(settings(), converted(value));
            return;
        case Kind::volume:
            if (compositor) property_.write(settings(), converted(value));
            // The mix and the autosave run even when there was no compositor to write.
            owner->applyAudioMix();
            owner->scheduleSave();
            return;
    }
}

}  // namespace tavix
