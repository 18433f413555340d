/*
 * Ties a panel model to its page. rewire subscribes to the page's controllerChanged and to each
 * watched signal of the page's settings adapter, forwarding them as changed. It re-runs whenever
 * the controller changes, so the subscriptions follow the current adapter.
 */
#include "editor/panels/PanelModelBase.h"

#include "editor/panels/PictureChoices.h"

namespace tavix {

PanelModelBase::PanelModelBase(std::initializer_list<Signal> watched, QObject* parent)
    : QObject(parent), watched_(watched) {}

void PanelModelBase::setPage(EditorPageModel* page) {
    if (page == page_) return;
    page_ = page;
    rewire();
    emit pageChanged();
}

void PanelModelBase::rewire() {
    // Every connection, the page's included, is dropped and made again, so repeated rewires never
    // duplicate one.
    for (const QMetaObject::Connection& connection : connections_) disconnect(connection);
    connections_.clear();
    if (page_) {
        connections_.push_back(connect(page_, &EditorPageModel::controllerChanged, this, &PanelModelBase::rewire));
        // Connects regardless of hasRenderer; renderer() applies that test on each read.
        if (CompositorSettings* adapter = page_->renderer())
            for (Signal signal : watched_)
                connections_.push_back(connect(adapter, signal, this, &PanelModelBase::changed));
    }
    // Raised on every rewire, even with no page, so the view re-reads everything.
    emit changed();
}

bool PanelModelBase::hasRenderer() const { return renderer() != nullptr; }

int PanelModelBase::columns(double width, double minimum, double spacing) {
    return panels::adaptiveColumns(width, minimum, spacing);
}

CompositorSettings* PanelModelBase::renderer() const {
    CompositorSettings* adapter = page_ ? page_->renderer() : nullptr;
    // An adapter without a renderer counts as none, so reads fall back to defaults and writes are
    // skipped.
    return adapter && adapter->hasRenderer() ? adapter : nullptr;
}

}  // namespace tavix
