/*
 * Eases the shrink quadratically both ways: with amount 0.2 at 0.05 s, f = 0.5 and the scale is 1
 * - 0.2 x 0.25 = 0.95.
 */
#include "render/ClickShrink.h"

namespace tavix {
namespace {

constexpr double kShrinkSeconds = 0.1;
constexpr double kRecoverSeconds = 0.22;

}  // namespace

double clickShrinkScale(double ageSeconds, double amount) {
    const double g = ageSeconds;
    if (!(g >= 0) || g >= kShrinkSeconds + kRecoverSeconds) return 1;
    if (g < kShrinkSeconds) {
        const double f = g / kShrinkSeconds;
        return 1 - amount * f * f;
    }
    const double f = 1 - (g - kShrinkSeconds) / kRecoverSeconds;
    return 1 - amount * f * f;
}

}  // namespace tavix
