#pragma once
// A textured triangle mesh: plain (vertices on the slot's bone), weighted (vertices
// shared among bones), or linked (taking a parent mesh's vertices and triangles with
// a picture of its own).

#include <memory>
#include <string>
#include <vector>

#include "engine/skeleton/region_picture.h"
#include "engine/skeleton/vertex_attachment.h"

namespace engine {

class MeshAttachment : public VertexAttachment, public RegionPicture {
  public:
    explicit MeshAttachment(std::string name) : VertexAttachment(std::move(name)) {}
    AttachmentType type() const override;

    std::string path;
    Color4F color;
    // Per vertex u, v inside the region (0..1, v down).
    std::vector<float> regionUVs;
    std::vector<unsigned short> triangles;
    int hullLength = 0;  // floats of the outline's vertices, first in the list
    std::vector<int> edges;
    float width = 0, height = 0;

    // Page texture coordinates of every vertex: u, v at out[0], out[stride], ...
    void computeUVs(float* out, int stride = 2) const;

    // Linked mesh: takes the parent's bones, vertices, uvs, triangles, hull and edges.
    // The parent must outlive this mesh (both belong to the skeleton data).
    void setParentMesh(const MeshAttachment* parent);
    const MeshAttachment* parentMesh() const { return _parent; }
    // Linked: deform keys of the parent move this mesh too.
    bool inheritDeform = false;
    bool takesDeformOf(const VertexAttachment* source) const override {
        return source == this || (inheritDeform && _parent && source == _parent);
    }

  private:
    const MeshAttachment* _parent = nullptr;
};

}  // namespace engine
