// The compositor's picture and sound settings as the editor's views see them: one property per field the
// inspector edits, read from and written through the controller's renderer state (RendererState), which the
// preview copies before each frame. A write of the cursor style redraws the cursor only when the style
// differs (RendererState counts that change apart).
//
// The stored settings are plain values that tell nobody when they change; this adapter notifies on every
// write it makes (equal or not, so a control bound to a refused value snaps back) and on every edit document
// the controller applies (open, undo, redo), so the views follow all of them.
// Without a renderer (the compositor cannot run here) the properties read the default picture, writes are
// dropped and hasRenderer is false.
//
// Thread: main thread. Does not own the controller, which must outlive it.
#pragma once

#include "render/RendererSettings.h"

#include <QColor>
#include <QObject>
#include <QString>

namespace tavix {

class PreviewController;

class CompositorSettings : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool hasRenderer READ hasRenderer CONSTANT)
    // Cursor
    Q_PROPERTY(bool cursorVisible READ cursorVisible WRITE setCursorVisible NOTIFY cursorChanged)
    Q_PROPERTY(QString cursorStyle READ cursorStyle WRITE setCursorStyle NOTIFY cursorChanged)
    Q_PROPERTY(double cursorScale READ cursorScale WRITE setCursorScale NOTIFY cursorChanged)
    Q_PROPERTY(double cursorSmoothing READ cursorSmoothing WRITE setCursorSmoothing NOTIFY cursorChanged)
    Q_PROPERTY(
        double cursorSmoothingWindow READ cursorSmoothingWindow WRITE setCursorSmoothingWindow NOTIFY cursorChanged)
    Q_PROPERTY(double cursorClickShrink READ cursorClickShrink WRITE setCursorClickShrink NOTIFY cursorChanged)
    // Click ripples
    Q_PROPERTY(bool rippleEnabled READ rippleEnabled WRITE setRippleEnabled NOTIFY rippleChanged)
    Q_PROPERTY(int rippleStyle READ rippleStyle WRITE setRippleStyle NOTIFY rippleChanged)  // 0 ripple, 1 ring, 2 dot
    Q_PROPERTY(double rippleSize READ rippleSize WRITE setRippleSize NOTIFY rippleChanged)
    Q_PROPERTY(double rippleDuration READ rippleDuration WRITE setRippleDuration NOTIFY rippleChanged)
    Q_PROPERTY(QColor rippleColor READ rippleColor WRITE setRippleColor NOTIFY rippleChanged)
    Q_PROPERTY(double rippleOpacity READ rippleOpacity WRITE setRippleOpacity NOTIFY rippleChanged)
    Q_PROPERTY(bool rippleStroke READ rippleStroke WRITE setRippleStroke NOTIFY rippleChanged)
    // Background frame
    Q_PROPERTY(bool frameEnabled READ frameEnabled WRITE setFrameEnabled NOTIFY frameChanged)
    Q_PROPERTY(QString frameBackground READ frameBackground WRITE setFrameBackground NOTIFY frameChanged)
    Q_PROPERTY(double framePadding READ framePadding WRITE setFramePadding NOTIFY frameChanged)
    Q_PROPERTY(double frameCornerRadius READ frameCornerRadius WRITE setFrameCornerRadius NOTIFY frameChanged)
    Q_PROPERTY(double frameShadow READ frameShadow WRITE setFrameShadow NOTIFY frameChanged)
    Q_PROPERTY(QColor frameColorA READ frameColorA WRITE setFrameColorA NOTIFY frameChanged)
    Q_PROPERTY(QColor frameColorB READ frameColorB WRITE setFrameColorB NOTIFY frameChanged)
    // 3D lens (degrees)
    Q_PROPERTY(bool lensEnabled READ lensEnabled WRITE setLensEnabled NOTIFY lensChanged)
    Q_PROPERTY(double lensFov READ lensFov WRITE setLensFov NOTIFY lensChanged)
    Q_PROPERTY(double lensYaw READ lensYaw WRITE setLensYaw NOTIFY lensChanged)
    Q_PROPERTY(double lensPitch READ lensPitch WRITE setLensPitch NOTIFY lensChanged)
    Q_PROPERTY(double lensRoll READ lensRoll WRITE setLensRoll NOTIFY lensChanged)
    // Camera motion
    Q_PROPERTY(QString transitionEase READ transitionEase WRITE setTransitionEase NOTIFY motionChanged)
    Q_PROPERTY(bool motionBlurEnabled READ motionBlurEnabled WRITE setMotionBlurEnabled NOTIFY motionChanged)
    Q_PROPERTY(double motionBlurStrength READ motionBlurStrength WRITE setMotionBlurStrength NOTIFY motionChanged)
    Q_PROPERTY(bool manualZoom READ manualZoom WRITE setManualZoom NOTIFY motionChanged)
    Q_PROPERTY(double zoomLevel READ zoomLevel WRITE setZoomLevel NOTIFY motionChanged)
    // Sound (gains 0...2)
    Q_PROPERTY(double systemVolume READ systemVolume WRITE setSystemVolume NOTIFY volumeChanged)
    Q_PROPERTY(double micVolume READ micVolume WRITE setMicVolume NOTIFY volumeChanged)

public:
    explicit CompositorSettings(PreviewController& controller, QObject* parent = nullptr);

    bool hasRenderer() const;
    // The stored settings, or the default picture without a renderer.
    const RendererSettings& settings() const;

    // The picture-in-picture is the page's to write (the views edit EditorUIState's copy).
    const PiPSettings& pip() const { return settings().pip; }
    void setPip(const PiPSettings& pip);
    // The style's raw values ("箭头", ...); an unknown text is ignored (logged).
    CursorStyle cursorStyleValue() const { return settings().cursorSettings.style; }
    void setCursorStyleValue(CursorStyle style);
    CameraEase transitionEaseValue() const { return settings().transitionEase; }
    void setTransitionEaseValue(CameraEase ease);

    bool cursorVisible() const { return settings().cursorSettings.visible; }
    void setCursorVisible(bool visible);
    QString cursorStyle() const;
    void setCursorStyle(const QString& raw);
    double cursorScale() const { return settings().cursorSettings.scale; }
    void setCursorScale(double scale);
    double cursorSmoothing() const { return settings().cursorSettings.smoothing; }
    void setCursorSmoothing(double smoothing);
    double cursorSmoothingWindow() const { return settings().cursorSettings.smoothingWindow; }
    void setCursorSmoothingWindow(double seconds);
    double cursorClickShrink() const { return settings().cursorSettings.clickShrink; }
    void setCursorClickShrink(double shrink);

    bool rippleEnabled() const { return settings().rippleSettings.enabled; }
    void setRippleEnabled(bool enabled);
    int rippleStyle() const;
    void setRippleStyle(int raw);  // not 0, 1 or 2: ignored (logged)
    double rippleSize() const { return settings().rippleSettings.size; }
    void setRippleSize(double size);
    double rippleDuration() const { return settings().rippleSettings.duration; }
    void setRippleDuration(double seconds);
    QColor rippleColor() const;
    void setRippleColor(const QColor& color);
    double rippleOpacity() const { return settings().rippleSettings.opacity; }
    void setRippleOpacity(double opacity);
    bool rippleStroke() const { return settings().rippleSettings.stroke; }
    void setRippleStroke(bool stroke);

    bool frameEnabled() const { return settings().frameStyle.enabled; }
    void setFrameEnabled(bool enabled);
    QString frameBackground() const;
    void setFrameBackground(const QString& raw);  // unknown: ignored (logged)
    double framePadding() const { return settings().frameStyle.padding; }
    void setFramePadding(double padding);
    double frameCornerRadius() const { return settings().frameStyle.cornerRadius; }
    void setFrameCornerRadius(double radius);
    double frameShadow() const { return settings().frameStyle.shadow; }
    void setFrameShadow(double shadow);
    QColor frameColorA() const;
    void setFrameColorA(const QColor& color);
    QColor frameColorB() const;
    void setFrameColorB(const QColor& color);

    // The whole lens in one write (a camera preset): one notification, one new picture for the preview.
    void setCamera3D(const Camera3DSettings& lens);
    bool lensEnabled() const { return settings().camera3D.enabled; }
    void setLensEnabled(bool enabled);
    double lensFov() const { return settings().camera3D.fov; }
    void setLensFov(double degrees);
    double lensYaw() const { return settings().camera3D.yaw; }
    void setLensYaw(double degrees);
    double lensPitch() const { return settings().camera3D.pitch; }
    void setLensPitch(double degrees);
    double lensRoll() const { return settings().camera3D.roll; }
    void setLensRoll(double degrees);

    QString transitionEase() const;
    void setTransitionEase(const QString& raw);  // unknown: ignored (logged)
    bool motionBlurEnabled() const { return settings().motionBlurEnabled; }
    void setMotionBlurEnabled(bool enabled);
    double motionBlurStrength() const { return settings().motionBlurStrength; }
    void setMotionBlurStrength(double strength);
    bool manualZoom() const { return settings().manualZoom; }
    void setManualZoom(bool manual);
    double zoomLevel() const { return settings().zoomLevel; }
    void setZoomLevel(double level);

    double systemVolume() const { return settings().systemVolume; }
    void setSystemVolume(double gain);
    double micVolume() const { return settings().micVolume; }
    void setMicVolume(double gain);

signals:
    void pipChanged();
    void cursorChanged();
    void rippleChanged();
    void frameChanged();
    void lensChanged();
    void motionChanged();
    void volumeChanged();

private:
    // Writes through the renderer state (when there is one), then tells the views.
    template <class Edit>
    void write(void (CompositorSettings::*changed)(), Edit&& edit);
    void notifyAll();

    PreviewController& controller_;
};

}  // namespace tavix
