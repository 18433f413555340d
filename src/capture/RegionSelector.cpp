#include "capture/RegionSelector.h"

namespace tavix {

RegionSelector& RegionSelector::shared() {
    static RegionSelector selector;
    return selector;
}

void RegionSelector::begin(Completion completion) {
    if (isActive()) return;
    // Until the overlays exist, a selection ends at once as a cancel.
    if (completion) completion(std::nullopt);
}

bool RegionSelector::isActive() const { return static_cast<bool>(completion_); }

}  // namespace tavix
