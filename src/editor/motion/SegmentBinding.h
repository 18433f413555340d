// A binding onto one number field of the selected segment, for the card's sliders: get = the field in the
// card's copy; set = the controller's updateSegment with the copy's id (an undo snapshot coalesced at
// 0.5 s, so a drag is one step; nothing at all for a segment that is gone). Fields: "level", "easeIn",
// "easeOut", "deadzone", "motionBlur".
//
// Thread: main thread. QML makes it as "SegmentBinding" of "Tavix.Editor":
//     SegmentBinding { card: cardModel; field: "level" }
// Does not own the card.
#pragma once

#include "editor/inspector/EditBinding.h"
#include "editor/motion/SegmentCardModel.h"
#include "render/controller/PreviewController.h"

#include <QPointer>
#include <QString>

namespace tavix {

class SegmentBinding : public EditBinding {
    Q_OBJECT
    Q_PROPERTY(tavix::SegmentCardModel* card READ card WRITE setCard NOTIFY cardChanged)
    Q_PROPERTY(QString field READ field WRITE setField NOTIFY fieldChanged)

public:
    using EditBinding::EditBinding;

    SegmentCardModel* card() const { return card_; }
    void setCard(SegmentCardModel* card);
    const QString& field() const { return field_; }
    void setField(const QString& field);

    QVariant value() const override;
    bool isBool() const override { return false; }
    PreviewController* controller() const override { return card_ ? card_->controller() : nullptr; }
    void set(const QVariant& value) override;

signals:
    void cardChanged();
    void fieldChanged();

private:
    QPointer<SegmentCardModel> card_;
    QString field_;
};

}  // namespace tavix
