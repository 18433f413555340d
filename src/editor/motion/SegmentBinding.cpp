/*
 * Binds a slider to one number field of the card's selected segment. A name table maps each field
 * name both to the controller's field enum and to the ZoomSegment member. Reads go through the
 * member pointer on the card's copy, and writes go to the controller by the copy's id. The card's
 * segmentChanged is forwarded as valueChanged, so each refresh of the copy makes every bound
 * slider re-read.
 */
#include "editor/motion/SegmentBinding.h"

#include "base/log/Log.h"

#include <array>
#include <utility>

namespace tavix {
namespace {

using Field = PreviewController::SegmentField;

// One table row: the QML name, the enum passed to updateSegment, and the member read from the
// copy; both must name the same field, or reads and writes part ways.
struct FieldName {
    const char* name;
    Field field;
    double ZoomSegment::*member;
};

constexpr std::array kFields{FieldName{"level", Field::level, &ZoomSegment::level},
                             FieldName{"easeIn", Field::easeIn, &ZoomSegment::easeIn},
                             FieldName{"easeOut", Field::easeOut, &ZoomSegment::easeOut},
                             FieldName{"deadzone", Field::deadzone, &ZoomSegment::deadzone},
                             FieldName{"motionBlur", Field::motionBlur, &ZoomSegment::motionBlur}};

// Linear search of the table; returns null for an unknown name, which value and set treat as
// unbound.
const FieldName* fieldNamed(const QString& name) {
    for (const FieldName& field : kFields)
        if (name == QLatin1String(field.name)) return &field;
    return nullptr;
}

}  // namespace

void SegmentBinding::setCard(SegmentCardModel* card) {
    if (card == card_) return;
    // Drops every connection from the old card to this binding, so its changes stop being
    // forwarded.
    if (card_) disconnect(card_, nullptr, this, nullptr);
    card_ = card;
    if (card_) connect(card_, &SegmentCardModel::segmentChanged, this, &EditBinding::valueChanged);
    emit cardChanged();
    emit valueChanged();
}

void SegmentBinding::setField(const QString& field) {
    if (field == field_) return;
    field_ = field;
    // An unknown name is logged but still stored; the binding then reads 0 and ignores writes.
    if (!fieldNamed(field_))
        TAVIX_LOG("interface", error, "no segment field \"%s\" to bind", field_.toStdString().c_str());
    emit fieldChanged();
    emit valueChanged();
}

QVariant SegmentBinding::value() const {
    const FieldName* field = fieldNamed(field_);
    // Reads 0.0 while there is no card, no selected segment or no known field, so a slider always
    // has a number.
    if (!card_ || !card_->segment() || !field) return 0.0;
    return (*card_->segment()).*(field->member);
}

void SegmentBinding::set(const QVariant& value) {
    const FieldName* field = fieldNamed(field_);
    PreviewController* owner = controller();
    // controller() is null whenever the card is, so the card is only dereferenced once a
    // controller was found.
    if (!owner || !field || !card_->segment()) return;
    owner->updateSegment(card_->segment()->id, field->field, value.toDouble());
}

}  // namespace tavix
