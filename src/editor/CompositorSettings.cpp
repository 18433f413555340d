/*
 * Connects Qt property-style getters and setters to the preview controller's current renderer
 * settings. Every setter goes through write, which edits the renderer's settings when a renderer
 * exists and then emits the changed signal of that setting's group. Setters that take raw text or
 * a raw number parse it first; an unknown value is logged and the group's signal is emitted
 * without a write, so bound views read the stored value back. Getters read settings(), which falls
 * back to default settings when no renderer is loaded. notifyAll re-emits every group signal
 * whenever the controller's document version changes.
 */
#include "editor/CompositorSettings.h"

#include "base/log/Log.h"
#include "render/controller/PreviewController.h"

namespace tavix {
namespace {

// The Rgba components are passed to fromRgbF unchanged.
QColor toQColor(const Rgba& rgba) { return QColor::fromRgbF(rgba.r, rgba.g, rgba.b, rgba.a); }

// The colour is converted to the RGB spec first, so an HSV or other colour yields its red, green
// and blue components.
Rgba toRgba(const QColor& color) {
    const QColor rgb = color.toRgb();
    return Rgba{rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF()};
}

// Logged under "interface" at error level, with the rejected raw value quoted.
void logUnknown(const char* what, const QString& raw) {
    TAVIX_LOG("interface", error, "unknown %s \"%s\" ignored", what, raw.toStdString().c_str());
}

}  // namespace

// The controller is held by reference, so it must outlive this object.
CompositorSettings::CompositorSettings(PreviewController& controller, QObject* parent)
    : QObject(parent), controller_(controller) {
    // Applying an edit document rewrites the settings behind the views' backs.
    connect(&controller_, &PreviewController::documentVersionChanged, this, &CompositorSettings::notifyAll);
}

bool CompositorSettings::hasRenderer() const { return controller_.hasRenderer(); }

const RendererSettings& CompositorSettings::settings() const {
    // A function-local static keeps the returned reference valid when there is no renderer.
    static const RendererSettings defaults;
    const RendererState* renderer = controller_.renderer();
    return renderer ? renderer->settings() : defaults;
}

// The signal is emitted even without a renderer, so views refresh to the defaults. The pointer to
// a member signal selects which group's views refresh.
template <class Edit>
void CompositorSettings::write(void (CompositorSettings::*changed)(), Edit&& edit) {
    if (RendererState* renderer = controller_.renderer()) renderer->editSettings(std::forward<Edit>(edit));
    emit(this->*changed)();
}

// Each group signal is emitted once, since an applied document can change any group.
void CompositorSettings::notifyAll() {
    emit pipChanged();
    emit cursorChanged();
    emit rippleChanged();
    emit frameChanged();
    emit lensChanged();
    emit motionChanged();
    emit volumeChanged();
}

void CompositorSettings::setPip(const PiPSettings& pip) {
    // The whole picture-in-picture block is replaced at once.
    write(&CompositorSettings::pipChanged, [&](RendererSettings& s) { s.pip = pip; });
}

// --- Cursor ---

void CompositorSettings::setCursorStyleValue(CursorStyle style) {
    // Like the other typed setters, this one writes without validating; the raw text setter below
    // only adds parsing.
    write(&CompositorSettings::cursorChanged, [&](RendererSettings& s) { s.cursorSettings.style = style; });
}

void CompositorSettings::setCursorVisible(bool visible) {
    write(&CompositorSettings::cursorChanged, [&](RendererSettings& s) { s.cursorSettings.visible = visible; });
}

QString CompositorSettings::cursorStyle() const { return QString::fromUtf8(rawValue(cursorStyleValue())); }

void CompositorSettings::setCursorStyle(const QString& raw) {
    // An unknown style is not written, and cursorChanged still fires so a bound text field reverts
    // to the stored style.
    if (const std::optional<CursorStyle> style = cursorStyleFromRaw(raw.toStdString())) {
        setCursorStyleValue(*style);
    } else {
        logUnknown("cursor style", raw);
        emit cursorChanged();
    }
}

void CompositorSettings::setCursorScale(double scale) {
    // Scale, smoothing, smoothing window and click shrink are written as given; any range is left
    // to the renderer.
    write(&CompositorSettings::cursorChanged, [&](RendererSettings& s) { s.cursorSettings.scale = scale; });
}

void CompositorSettings::setCursorSmoothing(double smoothing) {
    write(&CompositorSettings::cursorChanged, [&](RendererSettings& s) { s.cursorSettings.smoothing = smoothing; });
}

void CompositorSettings::setCursorSmoothingWindow(double seconds) {
    write(&CompositorSettings::cursorChanged, [&](RendererSettings& s) { s.cursorSettings.smoothingWindow = seconds; });
}

void CompositorSettings::setCursorClickShrink(double shrink) {
    write(&CompositorSettings::cursorChanged, [&](RendererSettings& s) { s.cursorSettings.clickShrink = shrink; });
}

// --- Click ripples ---

void CompositorSettings::setRippleEnabled(bool enabled) {
    write(&CompositorSettings::rippleChanged, [&](RendererSettings& s) { s.rippleSettings.enabled = enabled; });
}

// The ripple style crosses to the interface as an int of its raw value.
int CompositorSettings::rippleStyle() const { return int(rawValue(settings().rippleSettings.style)); }

void CompositorSettings::setRippleStyle(int raw) {
    // The int is turned into a float for the raw lookup; for example, 2 becomes 2.0f. An unknown
    // number logs and re-emits rippleChanged without writing.
    if (const std::optional<RippleStyle> style = rippleStyleFromRaw(float(raw))) {
        write(&CompositorSettings::rippleChanged, [&](RendererSettings& s) { s.rippleSettings.style = *style; });
    } else {
        logUnknown("ripple style", QString::number(raw));
        emit rippleChanged();
    }
}

void CompositorSettings::setRippleSize(double size) {
    write(&CompositorSettings::rippleChanged, [&](RendererSettings& s) { s.rippleSettings.size = size; });
}

void CompositorSettings::setRippleDuration(double seconds) {
    write(&CompositorSettings::rippleChanged, [&](RendererSettings& s) { s.rippleSettings.duration = seconds; });
}

QColor CompositorSettings::rippleColor() const { return toQColor(settings().rippleSettings.color); }

void CompositorSettings::setRippleColor(const QColor& color) {
    // The colour goes through toRgba, so its RGB components and alpha are stored as floats.
    write(&CompositorSettings::rippleChanged, [&](RendererSettings& s) { s.rippleSettings.color = toRgba(color); });
}

void CompositorSettings::setRippleOpacity(double opacity) {
    write(&CompositorSettings::rippleChanged, [&](RendererSettings& s) { s.rippleSettings.opacity = opacity; });
}

void CompositorSettings::setRippleStroke(bool stroke) {
    write(&CompositorSettings::rippleChanged, [&](RendererSettings& s) { s.rippleSettings.stroke = stroke; });
}

// --- Background frame ---

void CompositorSettings::setFrameEnabled(bool enabled) {
    // All frame settings, including its two colours, share frameChanged.
    write(&CompositorSettings::frameChanged, [&](RendererSettings& s) { s.frameStyle.enabled = enabled; });
}

QString CompositorSettings::frameBackground() const {
    return QString::fromUtf8(rawValue(settings().frameStyle.background));
}

void CompositorSettings::setFrameBackground(const QString& raw) {
    // Same rule as the other raw setters: an unknown background is logged and frameChanged
    // re-emitted with nothing written.
    if (const std::optional<FrameStyle::Background> background = frameBackgroundFromRaw(raw.toStdString())) {
        write(&CompositorSettings::frameChanged, [&](RendererSettings& s) { s.frameStyle.background = *background; });
    } else {
        logUnknown("frame background", raw);
        emit frameChanged();
    }
}

void CompositorSettings::setFramePadding(double padding) {
    write(&CompositorSettings::frameChanged, [&](RendererSettings& s) { s.frameStyle.padding = padding; });
}

void CompositorSettings::setFrameCornerRadius(double radius) {
    write(&CompositorSettings::frameChanged, [&](RendererSettings& s) { s.frameStyle.cornerRadius = radius; });
}

void CompositorSettings::setFrameShadow(double shadow) {
    write(&CompositorSettings::frameChanged, [&](RendererSettings& s) { s.frameStyle.shadow = shadow; });
}

QColor CompositorSettings::frameColorA() const { return toQColor(settings().frameStyle.colorA); }

void CompositorSettings::setFrameColorA(const QColor& color) {
    write(&CompositorSettings::frameChanged, [&](RendererSettings& s) { s.frameStyle.colorA = toRgba(color); });
}

QColor CompositorSettings::frameColorB() const { return toQColor(settings().frameStyle.colorB); }

void CompositorSettings::setFrameColorB(const QColor& color) {
    write(&CompositorSettings::frameChanged, [&](RendererSettings& s) { s.frameStyle.colorB = toRgba(color); });
}

// --- 3D lens ---

void CompositorSettings::setCamera3D(const Camera3DSettings& lens) {
    // Replaces every lens field at once, whereas the setters below change one field each; both
    // emit lensChanged.
    write(&CompositorSettings::lensChanged, [&](RendererSettings& s) { s.camera3D = lens; });
}

void CompositorSettings::setLensEnabled(bool enabled) {
    write(&CompositorSettings::lensChanged, [&](RendererSettings& s) { s.camera3D.enabled = enabled; });
}

void CompositorSettings::setLensFov(double degrees) {
    write(&CompositorSettings::lensChanged, [&](RendererSettings& s) { s.camera3D.fov = degrees; });
}

void CompositorSettings::setLensYaw(double degrees) {
    write(&CompositorSettings::lensChanged, [&](RendererSettings& s) { s.camera3D.yaw = degrees; });
}

void CompositorSettings::setLensPitch(double degrees) {
    write(&CompositorSettings::lensChanged, [&](RendererSettings& s) { s.camera3D.pitch = degrees; });
}

void CompositorSettings::setLensRoll(double degrees) {
    write(&CompositorSettings::lensChanged, [&](RendererSettings& s) { s.camera3D.roll = degrees; });
}

// --- Camera motion ---

QString CompositorSettings::transitionEase() const { return QString::fromUtf8(rawValue(transitionEaseValue())); }

void CompositorSettings::setTransitionEaseValue(CameraEase ease) {
    // The transition curve, motion blur and the manual zoom fields all share motionChanged.
    write(&CompositorSettings::motionChanged, [&](RendererSettings& s) { s.transitionEase = ease; });
}

void CompositorSettings::setTransitionEase(const QString& raw) {
    // An unknown curve name is logged, and motionChanged re-emitted with nothing written.
    if (const std::optional<CameraEase> ease = cameraEaseFromRaw(raw.toStdString())) {
        setTransitionEaseValue(*ease);
    } else {
        logUnknown("transition curve", raw);
        emit motionChanged();
    }
}

void CompositorSettings::setMotionBlurEnabled(bool enabled) {
    write(&CompositorSettings::motionChanged, [&](RendererSettings& s) { s.motionBlurEnabled = enabled; });
}

void CompositorSettings::setMotionBlurStrength(double strength) {
    write(&CompositorSettings::motionChanged, [&](RendererSettings& s) { s.motionBlurStrength = strength; });
}

void CompositorSettings::setManualZoom(bool manual) {
    // Manual zoom and the zoom level are separate fields; setting one leaves the other as it was.
    write(&CompositorSettings::motionChanged, [&](RendererSettings& s) { s.manualZoom = manual; });
}

void CompositorSettings::setZoomLevel(double level) {
    write(&CompositorSettings::motionChanged, [&](RendererSettings& s) { s.zoomLevel = level; });
}

// --- Sound ---

void CompositorSettings::setSystemVolume(double gain) {
    // System and microphone gains are stored as given and share volumeChanged.
    write(&CompositorSettings::volumeChanged, [&](RendererSettings& s) { s.systemVolume = gain; });
}

void CompositorSettings::setMicVolume(double gain) {
    // The microphone gain is written as given, like the system gain above.
    write(&CompositorSettings::volumeChanged, [&](RendererSettings& s) { s.micVolume = gain; });
}

}  // namespace tavix
