/*
 * Evaluates the closed-form step response of an under-damped spring. The natural frequency
 * 2π/response, the decay ζω0 and the damped frequency ω0√(1−ζ²) feed both the position and the
 * envelope-based settle time.
 */
#include "editor/look/DampedSpring.h"

#include <cmath>
#include <numbers>

namespace tavix::look {

double DampedSpring::position(double seconds) const {
    const double naturalFrequency = 2 * std::numbers::pi / response;
    const double decay = dampingFraction * naturalFrequency;
    const double dampedFrequency = naturalFrequency * std::sqrt(1 - dampingFraction * dampingFraction);
    // The sin term's decay/ωd factor makes the velocity zero at release, matching a start from
    // rest.
    return 1 - std::exp(-decay * seconds) * (std::cos(dampedFrequency * seconds) +
                                             decay / dampedFrequency * std::sin(dampedFrequency * seconds));
}

double DampedSpring::settleSeconds(double tolerance) const {
    // |1 - position| is at most exp(-decay t) / √(1-ζ²).
    const double naturalFrequency = 2 * std::numbers::pi / response;
    const double envelopeScale = 1 / std::sqrt(1 - dampingFraction * dampingFraction);
    // Solves envelope = tolerance for t: response 1, ζ 0.5 and tolerance 0.01 give ω0 ≈ 6.283,
    // scale ≈ 1.155, ln(115.5) ≈ 4.749, divided by 3.142 ≈ 1.51 s.
    return std::log(envelopeScale / tolerance) / (dampingFraction * naturalFrequency);
}

}  // namespace tavix::look
