#version 440
// SweepShine's band of light, in the view's logical pixels: a band bandWidth wide and the view's height,
// its leading edge at pos × width, slanted clockwise by angleRadians about its centre and then stretched
// vertically by `stretch`; across its width the opacity of white runs clear, 0.06, 0.2, 0.06, clear. The
// band is clipped to the view's rounded rectangle of `radius` and added to what lies below: the output is
// premultiplied white with alpha 0, which Qt Quick's blend (one, one minus source alpha) adds.

layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 viewSize;
    float pos;
    float bandWidth;
    float radius;
    float angleRadians;
    float stretch;
};

const float kShoulderOpacity = 0.06;  // at a quarter and three quarters of the band's width
const float kPeakOpacity = 0.2;       // at its middle

// Opacity at `across` (0 at the leading edge, 1 at the trailing one): linear between the five stops.
float bandOpacity(float across) {
    if (across <= 0.0 || across >= 1.0) return 0.0;
    float stops = min(across, 1.0 - across) * 4.0;  // 0 at the edges, 1 at the shoulders, 2 in the middle
    return stops < 1.0 ? kShoulderOpacity * stops : mix(kShoulderOpacity, kPeakOpacity, stops - 1.0);
}

// How much of this pixel lies inside the rounded rectangle (circular corners), smoothed over one pixel.
float clipCoverage(vec2 point) {
    vec2 halfSize = viewSize * 0.5;
    float r = min(radius, min(halfSize.x, halfSize.y));
    vec2 q = abs(point - halfSize) - (halfSize - vec2(r));
    float distance = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
    return clamp(0.5 - distance / max(fwidth(distance), 1e-4), 0.0, 1.0);
}

void main() {
    vec2 point = qt_TexCoord0 * viewSize;
    vec2 fromCentre = point - vec2(viewSize.x * pos + bandWidth * 0.5, viewSize.y * 0.5);
    fromCentre.y /= stretch;
    float c = cos(angleRadians);
    float s = sin(angleRadians);
    float across = c * fromCentre.x + s * fromCentre.y;  // undo the clockwise slant (y points down)
    float along = -s * fromCentre.x + c * fromCentre.y;
    float opacity = abs(along) <= viewSize.y * 0.5 ? bandOpacity(across / bandWidth + 0.5) : 0.0;
    opacity *= clipCoverage(point) * qt_Opacity;
    fragColor = vec4(vec3(opacity), 0.0);
}
