#pragma once
// Attachments made of vertices that follow one bone (plain) or several bones with
// weights (weighted): meshes and bounding boxes.

#include <string>
#include <vector>

#include "engine/math/color.h"
#include "engine/skeleton/attachment.h"

namespace engine {

class Slot;

class VertexAttachment : public Attachment {
  public:
    // Plain: empty. Weighted: per vertex, its bone count n followed by n bone indices.
    std::vector<int> bones;
    // Plain: x, y per vertex in the slot bone's axes. Weighted: x, y, weight per
    // (vertex, bone) entry, in that bone's axes.
    std::vector<float> vertices;

    bool isWeighted() const { return !bones.empty(); }
    int vertexCount() const { return _vertexCount; }
    void setVertexCount(int count) { _vertexCount = count; }
    // Floats in a deform offset array for this attachment: 2 per vertex when plain,
    // 2 per (vertex, bone) entry when weighted.
    std::size_t deformLength() const { return isWeighted() ? vertices.size() / 3 * 2 : vertices.size(); }

    // World (skeleton space) positions of every vertex through the slot's bones, with
    // the slot's deform offsets when they were made for this attachment. Writes x, y
    // at out[0], out[stride], ...
    void computeWorldVertices(const Slot& slot, float* out, int stride = 2) const;

    // Whether deform keys made for `source` move this attachment.
    virtual bool takesDeformOf(const VertexAttachment* source) const { return source == this; }

  protected:
    using Attachment::Attachment;

  private:
    int _vertexCount = 0;
};

// An invisible polygon for hit tests; never drawn and not part of the bounds.
class BoundingBoxAttachment : public VertexAttachment {
  public:
    explicit BoundingBoxAttachment(std::string name) : VertexAttachment(std::move(name)) {}
    AttachmentType type() const override { return AttachmentType::BoundingBox; }
    Color4F color;
};

}  // namespace engine
