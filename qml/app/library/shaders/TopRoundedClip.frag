#version 440
// Clips a layer to its own rectangle with the two top corners rounded (circular, radius `radius` in logical
// pixels) and the bottom corners square, smoothed over one pixel: the picture at the top of a card follows
// the card's rounded top edge.

layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 viewSize;
    float radius;
};
layout(binding = 1) uniform sampler2D source;

// How much of the pixel lies inside: the distance to the nearest point of the shape's inner rectangle
// (shrunk by the radius at the top only), less the radius.
float coverage(vec2 point) {
    vec2 nearest = vec2(clamp(point.x, radius, viewSize.x - radius), max(point.y, radius));
    float distance = length(point - nearest) - radius;
    return clamp(0.5 - distance / max(fwidth(distance), 1e-4), 0.0, 1.0);
}

void main() {
    fragColor = texture(source, qt_TexCoord0) * (coverage(qt_TexCoord0 * viewSize) * qt_Opacity);
}
