/*
 * Owns a volume RendererBinding and an UndoableBinding around it for the slider, and relays the
 * binding's signals as its own. Because audible, readout and muteHelp all notify on valueChanged,
 * every volume change, whether from the slider, the mute button or the compositor, refreshes all
 * three.
 */
#include "editor/inspector/VolumeControl.h"

#include "base/text/TextFormat.h"
#include "editor/EditorPageModel.h"
#include "render/controller/PreviewController.h"

namespace tavix {

// slider_ is built from binding_, which works because binding_ is declared before slider_ and so
// is constructed first.
VolumeControl::VolumeControl(QObject* parent) : QObject(parent), slider_(binding_) {
    connect(&binding_, &EditBinding::valueChanged, this, &VolumeControl::valueChanged);
    connect(&binding_, &RendererBinding::pageChanged, this, &VolumeControl::pageChanged);
    connect(&binding_, &RendererBinding::fieldChanged, this, &VolumeControl::fieldChanged);
}

VolumeControl::VolumeControl(EditorPageModel& page, const QString& field, QObject* parent) : VolumeControl(parent) {
    // The field comes before the page, so the page's rewire already knows the field's property.
    setField(field);
    setPage(&page);
}

void VolumeControl::setPage(EditorPageModel* page) { binding_.setPage(page); }

void VolumeControl::setField(const QString& field) { binding_.setField(field); }

// A gain of 1.5 gives "150%"; the value is rounded by the format.
QString VolumeControl::readout() const { return QString::fromStdString(text::formatNumber("%.0f%%", gain() * 100)); }

QString VolumeControl::muteHelp() const { return audible() ? QStringLiteral("静音") : QStringLiteral("恢复到 100%"); }

void VolumeControl::toggleMute() {
    PreviewController* owner = binding_.controller();
    if (!owner) return;
    const bool mute = audible();
    // The volume binding records no snapshot itself, so this one makes the mute a step of its own;
    // muting at 0.3 and unmuting then gives 1.0, not 0.3.
    owner->recordUndoSnapshot(EditBinding::kDiscreteCoalescing);
    binding_.set(mute ? 0.0 : kUnmutedGain);
}

}  // namespace tavix
