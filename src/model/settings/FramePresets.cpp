/*
 * Two fixed preset tables, each a function-local static array built on the first call (the
 * language makes that initialisation thread-safe) and handed out as a span that stays valid for
 * the rest of the program. The panels read the entries in place, and nothing writes to them.
 */
#include "model/settings/FramePresets.h"

#include <array>

namespace tavix {

std::span<const GradientPreset> gradientPresets() {
    static const std::array<GradientPreset, 12> presets{{
        {"石墨", {0.075f, 0.082f, 0.11f, 1}, {0.15f, 0.125f, 0.195f, 1}},
        {"暮蓝", {0.043f, 0.07f, 0.145f, 1}, {0.098f, 0.16f, 0.29f, 1}},
        {"夜航", {0.035f, 0.048f, 0.098f, 1}, {0.105f, 0.15f, 0.27f, 1}},
        {"紫雾", {0.088f, 0.062f, 0.135f, 1}, {0.205f, 0.135f, 0.305f, 1}},
        {"极光", {0.02f, 0.088f, 0.105f, 1}, {0.07f, 0.235f, 0.225f, 1}},
        {"墨绿", {0.045f, 0.12f, 0.1f, 1}, {0.085f, 0.205f, 0.165f, 1}},
        {"赤陶", {0.15f, 0.072f, 0.062f, 1}, {0.33f, 0.155f, 0.125f, 1}},
        {"暖砂", {0.17f, 0.13f, 0.098f, 1}, {0.29f, 0.215f, 0.155f, 1}},
        {"落日", {0.155f, 0.095f, 0.145f, 1}, {0.39f, 0.195f, 0.23f, 1}},
        {"石青", {0.055f, 0.105f, 0.135f, 1}, {0.12f, 0.215f, 0.265f, 1}},
        {"素白", {0.93f, 0.93f, 0.94f, 1}, {0.86f, 0.87f, 0.9f, 1}},
        {"沙丘", {0.945f, 0.92f, 0.885f, 1}, {0.875f, 0.83f, 0.77f, 1}},
    }};
    return presets;
}

std::span<const PiPCornerPreset> pipCornerPresets() {
    // The corners mirror each other about the picture's middle: the left x of 0.155 is 1 - 0.845,
    // and the top y of 0.2 is 1 - 0.8.
    static const std::array<PiPCornerPreset, 4> presets{{
        {"左上", {0.155f, 0.2f}},
        {"右上", {0.845f, 0.2f}},
        {"左下", {0.155f, 0.8f}},
        {"右下", {0.845f, 0.8f}},
    }};
    return presets;
}

}  // namespace tavix
