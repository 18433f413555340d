// GLSL text shared by several passes, spliced into their sources as adjacent string literals.
#pragma once

// The version line of every stage.
#define TAVIX_GLSL_VERSION "#version 330 core\n"

// The two triangles of a unit quad, (0,0) top-left to (1,1) bottom-right, indexed by gl_VertexID.
#define TAVIX_GLSL_QUAD_CORNERS                                                               \
    "const vec2 kQuadCorners[6] = vec2[6](vec2(0.0, 0.0), vec2(1.0, 0.0), vec2(0.0, 1.0),\n"  \
    "                                     vec2(1.0, 0.0), vec2(1.0, 1.0), vec2(0.0, 1.0));\n" \
    "vec4 outputPosition(vec2 outputUV) { return vec4(outputUV.x * 2.0 - 1.0, 1.0 - outputUV.y * 2.0, 0.0, 1.0); }\n"

// Signed distance from p to a rectangle with rounded corners (negative inside), any consistent unit.
#define TAVIX_GLSL_ROUNDED_RECT                                                       \
    "float roundedRectDistance(vec2 p, vec2 centre, vec2 halfSize, float radius) {\n" \
    "    float r = clamp(radius, 0.0, min(halfSize.x, halfSize.y));\n"                \
    "    vec2 q = abs(p - centre) - halfSize + vec2(r);\n"                            \
    "    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;\n"                 \
    "}\n"
