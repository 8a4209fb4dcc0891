#pragma once
// Coloured line segments in 3D (the debug box of a 3D model), drawn with the depth
// test against what is already in the depth buffer, then the test is switched off
// again. Drawn with the projection in force when the node was visited (a 3D camera's).

#include <vector>

#include "engine/math/color.h"
#include "engine/math/types.h"
#include "engine/math/vec3.h"
#include "engine/scene/node.h"

namespace engine {

class DrawNode3D : public Node {
  public:
    static DrawNode3D* create();

    void drawLine(const Vec3& from, const Vec3& to, const Color4F& color);
    // The twelve edges of a box from its eight corners: four around one face, then the
    // four of the opposite face in the same order. The 3D boxes give their corners in
    // another order (AABB::getCorners: bit 0 of the index picks the x side, bit 1 the y
    // side, bit 2 the z side), so theirs go in as 0, 1, 3, 2, 4, 5, 7, 6.
    void drawCube(const Vec3 corners[8], const Color4F& color);
    void clear();
    std::size_t getLineCount() const { return _vertices.size() / 2; }

    void setBlendFunc(const BlendFunc& blend) { _blendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

  protected:
    DrawNode3D() = default;
    void drawLines(const Mat4& transform, const Mat4& projection);

    std::vector<Vertex> _vertices;  // two per line
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
};

}  // namespace engine
