#include "model/EventTimeSort.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace tavix {

void sortEventsByTime(std::vector<RecordedEvent>& events) {
    const auto byTime = [](const RecordedEvent& a, const RecordedEvent& b) { return a.t < b.t; };
    if (std::is_sorted(events.begin(), events.end(), byTime)) return;

    // Sort small (time, position) keys rather than the events, then move each event once along the
    // cycles of the permutation: no second copy of a list that can hold hundreds of megabytes.
    std::vector<std::pair<double, uint32_t>> order(events.size());
    for (size_t i = 0; i < events.size(); ++i) order[i] = {events[i].t, uint32_t(i)};
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

    std::vector<bool> placed(events.size(), false);
    for (size_t start = 0; start < events.size(); ++start) {
        if (placed[start] || order[start].second == start) continue;
        RecordedEvent held = std::move(events[start]);
        size_t target = start;
        for (;;) {
            placed[target] = true;
            const size_t from = order[target].second;
            if (from == start) {
                events[target] = std::move(held);
                break;
            }
            events[target] = std::move(events[from]);
            target = from;
        }
    }
}

}  // namespace tavix
