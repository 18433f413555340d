/*
 * Copies the compositor's settings between an EditDocument and RendererSettings in both
 * directions. applyDocumentSettings fills ripple and frame style through EditDocument's own
 * helpers. It rebuilds the cursor, 3D lens and picture-in-picture structs field by field, turning
 * stored texts into enums with fallbacks. writeDocumentSettings turns the enums back into their
 * raw texts, and both functions cover the same groups of fields.
 */
#include "render/controller/DocumentMapping.h"

namespace tavix {

void applyDocumentSettings(const EditDocument& document, RendererSettings& settings) {
    // Ripple goes through EditDocument's helper, which writes into the existing settings rather
    // than replacing them.
    EditDocument::rippleSettings(document, settings.rippleSettings);

    const EditDocument::CursorDoc& cursor = document.cursor;
    // The cursor struct is rebuilt whole, so any CursorSettings field not named here takes its
    // default value.
    settings.cursorSettings = CursorSettings{.visible = cursor.visible,
                                             .style = cursorStyleFromRaw(cursor.style).value_or(CursorStyle::arrow),
                                             .scale = cursor.scale,
                                             .smoothing = cursor.smoothing,
                                             .smoothingWindow = cursor.smoothingWindow,
                                             .clickShrink = cursor.clickShrink};

    const EditDocument::Camera3DDoc& lens = document.camera3D;
    settings.camera3D = Camera3DSettings{
        .enabled = lens.enabled, .fov = lens.fov, .yaw = lens.yaw, .pitch = lens.pitch, .roll = lens.roll};

    const EditDocument::PiPDoc& pip = document.pip;
    // Only the raw text of rounded maps to rounded; every other text, unknown ones included,
    // becomes circle.
    settings.pip = PiPSettings{.enabled = pip.enabled,
                               .shape = pip.shape == rawValue(PiPSettings::Shape::rounded) ? PiPSettings::Shape::rounded
                                                                                           : PiPSettings::Shape::circle,
                               .size = pip.size,
                               .center = {float(pip.centerX), float(pip.centerY)},
                               .cornerRadius = pip.cornerRadius,
                               .border = pip.border,
                               .shadow = pip.shadow,
                               .mirrored = pip.mirrored};

    EditDocument::frameStyle(document, settings.frameStyle);
    // An unknown ease text falls back to smooth.
    settings.transitionEase = cameraEaseFromRaw(document.transitionEase).value_or(CameraEase::smooth);
    settings.motionBlurEnabled = document.motionBlurEnabled;
    settings.motionBlurStrength = document.motionBlurStrength;
    settings.systemVolume = document.systemVolume;
    settings.micVolume = document.micVolume;
}

void writeDocumentSettings(const RendererSettings& settings, EditDocument& document) {
    const RippleSettings& ripple = settings.rippleSettings;
    // The whole RippleDoc is replaced, with the colour written as four numbers in r, g, b, a
    // order.
    document.ripple = EditDocument::RippleDoc{.style = rawValue(ripple.style),
                                              .size = ripple.size,
                                              .duration = ripple.duration,
                                              .color = {ripple.color.r, ripple.color.g, ripple.color.b, ripple.color.a},
                                              .opacity = ripple.opacity,
                                              .stroke = ripple.stroke,
                                              .enabled = ripple.enabled};

    const CursorSettings& cursor = settings.cursorSettings;
    // Each enum is stored as its raw text, copied into an owned std::string.
    document.cursor = EditDocument::CursorDoc{.visible = cursor.visible,
                                              .style = std::string(rawValue(cursor.style)),
                                              .scale = cursor.scale,
                                              .smoothing = cursor.smoothing,
                                              .smoothingWindow = cursor.smoothingWindow,
                                              .clickShrink = cursor.clickShrink};

    const Camera3DSettings& lens = settings.camera3D;
    document.camera3D = EditDocument::Camera3DDoc{
        .enabled = lens.enabled, .fov = lens.fov, .yaw = lens.yaw, .pitch = lens.pitch, .roll = lens.roll};

    document.transitionEase = std::string(rawValue(settings.transitionEase));

    const PiPSettings& pip = settings.pip;
    // The centre's two floats are stored as separate X and Y fields, the form
    // applyDocumentSettings reads back.
    document.pip = EditDocument::PiPDoc{.enabled = pip.enabled,
                                        .shape = std::string(rawValue(pip.shape)),
                                        .size = pip.size,
                                        .centerX = pip.center.x,
                                        .centerY = pip.center.y,
                                        .cornerRadius = pip.cornerRadius,
                                        .border = pip.border,
                                        .shadow = pip.shadow,
                                        .mirrored = pip.mirrored};

    // Frame style goes through EditDocument's setter, the counterpart of the frameStyle helper
    // used on reading.
    EditDocument::setFrameStyle(document, settings.frameStyle);
    document.motionBlurEnabled = settings.motionBlurEnabled;
    document.motionBlurStrength = settings.motionBlurStrength;
    document.systemVolume = settings.systemVolume;
    document.micVolume = settings.micVolume;
}

Sensitivity documentSensitivity(const EditDocument& document) {
    // Unknown sensitivity text falls back to standard.
    return sensitivityFromRaw(document.sensitivity).value_or(Sensitivity::standard);
}

}  // namespace tavix
