// The screen picture: a quad in model space, picture point (u, v) at (u - 0.5, 0.5 - v, 0, 1), placed by the
// pose's MVP, clipped to the content rectangle with rounded corners, and blurred along its on-screen motion
// between the previous and the current MVP. The unclipped build (UNCLIPPED_FRAME) leaves the clip out for
// a content rectangle that keeps every pixel anyway.
#include "render/shaders/GlslCommon.h"
#include "render/shaders/ShaderSource.h"

namespace tavix::shaders {
namespace {

// Both stages share this block in std140 layout: two mat4 and twelve floats, 176 bytes in all. The
// rectangle fields are fractions of the output, with the origin at its top-left.
#define FRAME_BLOCK                                                                       \
    "layout(std140) uniform FrameUniforms {\n"                                            \
    "    mat4 mvp; mat4 previousMvp;\n"                                                   \
    "    float blur; float cornerRadius; float outputAspect;\n"                           \
    "    float rectOriginX; float rectOriginY; float rectWidth; float rectHeight;\n"      \
    "    float outputWidth; float outputHeight; float zero0; float zero1; float zero2;\n" \
    "};\n"

// Corner (0,0), the picture's top-left, becomes model point (-0.5, 0.5), because v is flipped so
// that up is positive y. Both poses transform the same point. previousClip is passed on undivided,
// and the fragment stage divides it per pixel.
const char* const kVertex = TAVIX_GLSL_VERSION FRAME_BLOCK TAVIX_GLSL_QUAD_CORNERS R"(
out vec2 pictureUV;
out vec4 previousClip;
void main() {
    pictureUV = kQuadCorners[gl_VertexID];
    vec4 model = vec4(pictureUV.x - 0.5, 0.5 - pictureUV.y, 0.0, 1.0);
    previousClip = previousMvp * model;
    gl_Position = mvp * model;
}
)";

// movedPx is the distance in window pixels from where this point was under previousMvp to where it
// is now, scaled by blur. dFdx and dFdy turn that distance into a UV offset. Example: a move of
// 5.3 px gives 6 samples, the first plus five at 0.2, 0.4 … 1.0 of movedUV, averaged. The clip
// flips rectOriginY because gl_FragCoord counts from the bottom: an origin of 0.1 and a height of
// 0.8 put the rectangle's bottom at 0.1 of the height. With rounded corners, coverage fades over
// about one pixel at the edge; with a radius of 0 it is all or nothing.
const char* const kFragment = TAVIX_GLSL_VERSION FRAME_BLOCK TAVIX_GLSL_ROUNDED_RECT R"(
uniform sampler2D frameTexture;
in vec2 pictureUV;
in vec4 previousClip;
out vec4 fragColor;
// At most this many samples along the motion: about one per pixel moved.
const int kMaxBlurSamples = 12;
void main() {
    vec2 outputSize = vec2(outputWidth, outputHeight);
    vec2 uvPerPixelX = dFdx(pictureUV);
    vec2 uvPerPixelY = dFdy(pictureUV);
    // How far this picture point moved on screen since the previous pose (none when it was behind the camera).
    vec2 movedPx = previousClip.w > 1e-6
                       ? (gl_FragCoord.xy - (previousClip.xy / previousClip.w * 0.5 + 0.5) * outputSize) * blur
                       : vec2(0.0);
    vec2 movedUV = uvPerPixelX * movedPx.x + uvPerPixelY * movedPx.y;
    vec4 colour = texture(frameTexture, pictureUV);  // sampled before any pixel is discarded

#ifndef UNCLIPPED_FRAME
    // Content rectangle in GL window pixels (origin bottom-left).
    vec2 rectSizePx = vec2(rectWidth, rectHeight) * outputSize;
    vec2 rectMinPx = vec2(rectOriginX, 1.0 - rectOriginY - rectHeight) * outputSize;
    float radius = cornerRadius * min(rectSizePx.x, rectSizePx.y);
    float d = roundedRectDistance(gl_FragCoord.xy, rectMinPx + 0.5 * rectSizePx, 0.5 * rectSizePx, radius);
    float coverage = radius > 0.0 ? clamp(0.5 - d, 0.0, 1.0) : float(d <= 0.0);
    if (coverage <= 0.0) discard;
#endif

    // A still picture keeps its one sample; a moving one adds about one per pixel moved. The count varies
    // per pixel, so these samples take their gradients explicitly. The still build (blur 0, so one sample
    // everywhere) leaves this out: the rasteriser runs a branch's samples even when no pixel takes it.
#ifndef STILL_FRAME
    int samples = int(clamp(ceil(length(movedPx)), 1.0, float(kMaxBlurSamples)));
    if (samples > 1) {
        float spread = 1.0 / float(samples - 1);
        for (int i = 1; i < samples; ++i)
            colour += textureGrad(frameTexture, pictureUV + movedUV * (float(i) * spread), uvPerPixelX, uvPerPixelY);
        colour /= float(samples);
    }
#endif
#ifdef UNCLIPPED_FRAME
    fragColor = colour;  // written, not blended: the picture is opaque
#else
    fragColor = vec4(colour.rgb, colour.a * coverage);
#endif
}
)";

}  // namespace

const ShaderSource kFrameShader{"frameVertex", "frameFragment", "FrameUniforms", "frameTexture", kVertex, kFragment};

}  // namespace tavix::shaders
