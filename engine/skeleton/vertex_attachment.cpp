/*
 * Turns vertices in bone axes into skeleton space, through the slot's bone or as a weighted sum
 * over several bones. Deform offsets are added before the bone transform.
 */
#include "engine/skeleton/vertex_attachment.h"

#include "engine/skeleton/bone.h"
#include "engine/skeleton/skeleton.h"
#include "engine/skeleton/slot.h"

namespace engine {

void VertexAttachment::computeWorldVertices(const Slot& slot, float* out, int stride) const {
    const std::vector<float>& deform = slot.deform();
    // The length test keeps the deform indexing below in range.
    const bool deformed = slot.attachment() == this && deform.size() == deformLength() && !deform.empty();
    if (!isWeighted()) {
        const Bone& bone = slot.bone();
        for (int i = 0; i < _vertexCount; ++i) {
            std::size_t k = static_cast<std::size_t>(i) * 2;
            if (k + 1 >= vertices.size()) break;
            float vx = vertices[k], vy = vertices[k + 1];
            if (deformed) vx += deform[k], vy += deform[k + 1];
            out[i * stride] = bone.a() * vx + bone.b() * vy + bone.worldX();
            out[i * stride + 1] = bone.c() * vx + bone.d() * vy + bone.worldY();
        }
        return;
    }
    const auto& skeletonBones = slot.skeleton().bones();
    // The three cursors run on across vertices. With bones {2, 0, 3, 1, 0}, vertex 0 blends bones
    // 0 and 3 from vertices[0..5]; vertex 1 follows bone 0 from vertices[6..8], with its offsets
    // at deform[4] and deform[5].
    std::size_t b = 0, w = 0, entry = 0;
    for (int i = 0; i < _vertexCount && b < bones.size(); ++i) {
        int count = bones[b++];
        float wx = 0, wy = 0;
        for (int n = 0; n < count && b < bones.size() && w + 2 < vertices.size(); ++n, ++entry) {
            const Bone& bone = *skeletonBones[static_cast<std::size_t>(bones[b++])];
            float vx = vertices[w], vy = vertices[w + 1], weight = vertices[w + 2];
            w += 3;
            if (deformed) vx += deform[entry * 2], vy += deform[entry * 2 + 1];
            wx += (bone.a() * vx + bone.b() * vy + bone.worldX()) * weight;
            wy += (bone.c() * vx + bone.d() * vy + bone.worldY()) * weight;
        }
        // The sum is not divided by the total weight: x 10 at 0.75 and x 20 at 0.25 give 12.5.
        out[i * stride] = wx;
        out[i * stride + 1] = wy;
    }
}

}  // namespace engine
