#pragma once
// Value types shared by the renderer and the nodes: blend functions and vertices.

#include <GLES2/gl2.h>

#include <cstdint>

#include "engine/math/color.h"
#include "engine/math/vec3.h"

namespace engine {

struct BlendFunc {
    GLenum src = GL_ONE;
    GLenum dst = GL_ONE_MINUS_SRC_ALPHA;

    constexpr bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
    constexpr bool operator!=(const BlendFunc& o) const { return !(*this == o); }

    // (ONE, ZERO): blending off.
    static const BlendFunc DISABLE;
    // (ONE, ONE_MINUS_SRC_ALPHA): for premultiplied pictures.
    static const BlendFunc ALPHA_PREMULTIPLIED;
    // (SRC_ALPHA, ONE_MINUS_SRC_ALPHA): for straight alpha.
    static const BlendFunc ALPHA_NON_PREMULTIPLIED;
    // (SRC_ALPHA, ONE).
    static const BlendFunc ADDITIVE;
};

inline constexpr BlendFunc BlendFunc::DISABLE{GL_ONE, GL_ZERO};
inline constexpr BlendFunc BlendFunc::ALPHA_PREMULTIPLIED{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
inline constexpr BlendFunc BlendFunc::ALPHA_NON_PREMULTIPLIED{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
inline constexpr BlendFunc BlendFunc::ADDITIVE{GL_SRC_ALPHA, GL_ONE};

struct TexCoord {
    float u = 0, v = 0;
};

// 24 bytes: position, colour, texture coordinate. GL reads it with that stride.
struct Vertex {
    Vec3 position;
    Color4B color;
    TexCoord texCoord;
};
static_assert(sizeof(Vertex) == 24, "vertex stride is part of the GL layout");

// Four corners in triangle-strip order: top-left, bottom-left, top-right, bottom-right.
struct Quad {
    Vertex tl, bl, tr, br;
};
static_assert(sizeof(Quad) == 96, "a quad is four packed vertices");

}  // namespace engine
