/*
 * Turns the project's clicks into this frame's ripple records. Each click that is young enough and
 * has both coordinates is projected from its normalised position through the camera matrix to a
 * 0..1 screen point. It then gets the settings' colour, style and size, and a progress from 0 to 1
 * through its window.
 */
#include "render/RipplePass.h"

#include <algorithm>

namespace tavix {

RippleBatch collectRipples(const std::vector<RecordedEvent>& clicks, const RippleSettings& settings,
                           const Matrix4f& mvp, const ContentRect& rect, double framing, double t,
                           double outputAspect) {
    RippleBatch batch;
    const double window = std::max(settings.duration, kMinRippleWindow);
    for (const RecordedEvent& click : clicks) {
        const double age = t - click.t;
        // The negated range test also drops a NaN age. Example: a duration of 0.1 gives a window
        // of 0.15, so a click at t=2.0 shows from 2.0 to 2.15.
        if (!(age >= 0 && age <= window) || !click.x || !click.y) continue;
        const auto clip =
            mvp * std::array<float, 4>{static_cast<float>(*click.x - 0.5), static_cast<float>(0.5 - *click.y), 0, 1};
        if (clip[3] <= 1e-6f) continue;  // behind the camera
        RippleInstance& r = batch.instances[batch.count];
        r = RippleInstance{};
        // Perspective divide to normalised device coordinates, then mapped to 0..1 with y flipped
        // to top-down. For example, x/w = 0.5 gives a centre x of 0.75, and y/w = 0.5 gives a
        // centre y of 0.25.
        r.center[0] = (clip[0] / clip[3] + 1) / 2;
        r.center[1] = (1 - clip[1] / clip[3]) / 2;
        r.color[0] = settings.color.r;
        r.color[1] = settings.color.g;
        r.color[2] = settings.color.b;
        r.color[3] = static_cast<float>(settings.opacity);
        r.progress = static_cast<float>(age / window);
        // The largest radius scales with the content rectangle's height and the framing factor.
        r.maxRadius = static_cast<float>(settings.size * rect.size.y * framing);
        r.style = rawValue(settings.style);
        r.stroke = settings.stroke ? 1.0f : 0.0f;
        r.aspect[0] = 1.0f;
        r.aspect[1] = static_cast<float>(outputAspect);
        // Stops once the fixed array is full, so clicks past kMaxRipples in stored order get no
        // ripple this frame.
        if (++batch.count == kMaxRipples) break;
    }
    return batch;
}

}  // namespace tavix
