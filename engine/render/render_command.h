#pragma once
// What nodes hand to the renderer while they are visited. The renderer copies every
// command as it is added (quads and triangles are transformed into world space at
// that moment), so the node's own buffers may change right after.

#include <cstddef>
#include <cstdint>
#include <functional>

#include "engine/math/mat4.h"
#include "engine/math/types.h"

namespace engine {

class GLProgramState;
class Texture2D;

enum class RenderCommandType { Quad, Triangles, Group, Custom };

// Quads of a sprite, label or layer, drawn as triangles with a program that takes
// world-space vertices (no model-view matrix).
struct QuadCommand {
    float globalZ = 0;
    Texture2D* texture = nullptr;  // may be null: unit 0 gets texture 0
    GLProgramState* programState = nullptr;
    BlendFunc blend = BlendFunc::ALPHA_PREMULTIPLIED;
    const Quad* quads = nullptr;
    std::size_t quadCount = 0;
    Mat4 modelView;  // carries the quads into world space
};

struct Triangles {
    const Vertex* vertices = nullptr;
    std::size_t vertexCount = 0;
    const uint16_t* indices = nullptr;  // into `vertices`
    std::size_t indexCount = 0;
};

// Indexed triangles (skeleton meshes, nine-slice cells), otherwise like a quad command.
struct TrianglesCommand {
    float globalZ = 0;
    Texture2D* texture = nullptr;
    GLProgramState* programState = nullptr;
    BlendFunc blend = BlendFunc::ALPHA_PREMULTIPLIED;
    Triangles triangles;
    Mat4 modelView;
};

// A function run in order with the other commands, for drawing with GL directly or
// changing GL state between draws. It captures what it needs (a copy of the transform,
// the node); a captured node must outlive the frame, which the release pool ensures
// for nodes removed during it.
struct CustomCommand {
    float globalZ = 0;
    std::function<void()> func;
};

}  // namespace engine
