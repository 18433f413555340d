/*
 * Binds one picture-in-picture field of the page's interface state for a panel row. setField turns
 * the name into an EditorUIState property through its meta-object, and only the six names below
 * are accepted. setPage follows the page's uiChanged, so rewire can listen to whichever state the
 * page holds now. value and set go through that property and convert to bool or double by its
 * type; with no state or no valid property, reads give false or 0.0 and writes are skipped.
 */
#include "editor/panels/PipBinding.h"

#include "base/log/Log.h"
#include "editor/EditorPageModel.h"
#include "editor/EditorUIState.h"

#include <array>
#include <string_view>

namespace tavix {
namespace {

// The fields the picture-in-picture panel's rows edit.
constexpr std::array<std::string_view, 6> kFields{"pipEnabled", "pipSize",   "pipCornerRadius",
                                                  "pipBorder",  "pipShadow", "pipMirrored"};

}  // namespace

PipBinding::PipBinding(QObject* parent) : EditBinding(parent) {}

void PipBinding::setPage(EditorPageModel* page) {
    if (page == page_) return;
    // This drops every link from the old page to this binding, which is its uiChanged link; the
    // old state's pipChanged link goes in rewire through connection_.
    if (page_) disconnect(page_, nullptr, this, nullptr);
    page_ = page;
    if (page_) connect(page_, &EditorPageModel::uiChanged, this, &PipBinding::rewire);
    // This also runs for a null page, so the old state's link is cut and the view reads the
    // fallback value.
    rewire();
    emit pageChanged();
}

void PipBinding::setField(const QString& field) {
    if (field == field_) return;
    field_ = field;
    // The property is cleared first, so an unknown name leaves it invalid and value() falls back
    // instead of reading the previous field.
    property_ = {};
    const QByteArray key = field_.toUtf8();
    // key holds the UTF-8 bytes for the whole block, so constData stays valid. Only the listed
    // names reach the meta-object, so no other EditorUIState property can be bound.
    if (std::find(kFields.begin(), kFields.end(), std::string_view(key.constData())) != kFields.end()) {
        const QMetaObject& meta = EditorUIState::staticMetaObject;
        // indexOfProperty gives -1 for a name the state does not declare, and property(-1) is an
        // invalid QMetaProperty, which value() and set() treat like an unknown field.
        property_ = meta.property(meta.indexOfProperty(key.constData()));
    } else {
        TAVIX_LOG("interface", error, "no picture-in-picture field \"%s\" to bind", key.constData());
    }
    rewire();
    emit fieldChanged();
}

EditorUIState* PipBinding::ui() const { return page_ ? page_->ui() : nullptr; }

void PipBinding::rewire() {
    // Disconnecting an empty connection does nothing, so rewire can run before any link exists.
    disconnect(connection_);
    if (EditorUIState* state = ui())
        connection_ = connect(state, &EditorUIState::pipChanged, this, &EditBinding::valueChanged);
    emit valueChanged();
}

QVariant PipBinding::value() const {
    const EditorUIState* state = ui();
    // isBool is false without a valid property, so an unknown field reads 0.0.
    if (!state || !property_.isValid()) return isBool() ? QVariant(false) : QVariant(0.0);
    return property_.read(state);
}

bool PipBinding::isBool() const { return property_.isValid() && property_.metaType().id() == QMetaType::Bool; }

PreviewController* PipBinding::controller() const { return page_ ? page_->controller() : nullptr; }

void PipBinding::set(const QVariant& value) {
    if (EditorUIState* state = ui(); state && property_.isValid())
        property_.write(state, isBool() ? QVariant(value.toBool()) : QVariant(value.toDouble()));
    emit valueChanged();  // a refused value shows the state's again
}

}  // namespace tavix
