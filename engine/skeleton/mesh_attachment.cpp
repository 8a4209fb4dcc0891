/*
 * Maps a mesh's own texture coordinates into its atlas region and lets a linked mesh take over its
 * parent's geometry.
 */
#include "engine/skeleton/mesh_attachment.h"

#include "engine/skeleton/atlas.h"

namespace engine {

AttachmentType MeshAttachment::type() const {
    if (_parent) return isWeighted() ? AttachmentType::WeightedLinkedMesh : AttachmentType::LinkedMesh;
    return isWeighted() ? AttachmentType::WeightedMesh : AttachmentType::Mesh;
}

void MeshAttachment::computeUVs(float* out, int stride) const {
    float u = regionU(), v = regionV(), du = regionU2() - u, dv = regionV2() - v;
    bool turned = regionRotate();
    for (int i = 0; i < vertexCount(); ++i) {
        std::size_t k = static_cast<std::size_t>(i) * 2;
        // Vertices beyond the end of regionUVs get 0, so a short list is not overrun.
        float pu = k + 1 < regionUVs.size() ? regionUVs[k] : 0,
              pv = k + 1 < regionUVs.size() ? regionUVs[k + 1] : 0;
        // When turned, the picture's corner (0, 0) lands at (u2, v) and (0, 1) at (u, v).
        if (turned) {
            // Stored turned clockwise: the picture's left edge runs along the footprint's top.
            out[i * stride] = u + (1 - pv) * du;
            out[i * stride + 1] = v + pu * dv;
        } else {
            out[i * stride] = u + pu * du;
            out[i * stride + 1] = v + pv * dv;
        }
    }
}

// The parent's geometry must be complete before this call. Null drops the link but keeps geometry
// taken earlier.
void MeshAttachment::setParentMesh(const MeshAttachment* parent) {
    _parent = parent;
    if (!parent) return;
    bones = parent->bones;
    vertices = parent->vertices;
    setVertexCount(parent->vertexCount());
    regionUVs = parent->regionUVs;
    triangles = parent->triangles;
    hullLength = parent->hullLength;
    edges = parent->edges;
}

}  // namespace engine
