#pragma once
// A picture region placed on a bone: a rectangle with an offset, rotation and scale
// in the bone's axes, textured from an atlas region.

#include <memory>
#include <string>

#include "engine/math/color.h"
#include "engine/skeleton/attachment.h"

namespace engine {

class Atlas;
class Bone;
struct AtlasRegion;

class RegionAttachment : public Attachment {
  public:
    explicit RegionAttachment(std::string name) : Attachment(std::move(name)) {}
    AttachmentType type() const override { return AttachmentType::Region; }

    // The region's name in the atlas.
    std::string path;
    // Centre, rotation (degrees) and scale in the bone's axes; size in skeleton units.
    float x = 0, y = 0;
    float rotation = 0;
    float scaleX = 1, scaleY = 1;
    float width = 0, height = 0;
    Color4F color;

    // The picture. The atlas is kept alive as long as this attachment points into it.
    void setRegion(std::shared_ptr<Atlas> atlas, const AtlasRegion* region);
    const AtlasRegion* region() const { return _region; }
    const std::shared_ptr<Atlas>& atlas() const { return _atlas; }

    // The region's values, 0 without a region.
    float u() const;
    float v() const;
    float u2() const;
    float v2() const;
    bool regionRotate() const;
    float regionWidth() const;
    float regionHeight() const;
    float regionOffsetX() const;
    float regionOffsetY() const;
    float regionOriginalWidth() const;
    float regionOriginalHeight() const;

    // Takes x, y, scale, rotation, width and height of another region attachment.
    void copyGeometryFrom(const RegionAttachment& other);

    // Recomputes the corners in bone space from the geometry and the region's trim.
    // Needed after any geometry or region change.
    void updateOffset();
    // Corners bottom-left, top-left, top-right, bottom-right as x, y pairs, in the
    // bone's axes.
    const float* offsets() const { return _offsets; }
    // The four corners in skeleton space, same order, at out[0], out[stride], ...
    void computeWorldVertices(const Bone& bone, float* out, int stride = 2) const;
    // Texture coordinates of the four corners, same order.
    void computeUVs(float* out, int stride = 2) const;

  private:
    std::shared_ptr<Atlas> _atlas;
    const AtlasRegion* _region = nullptr;
    float _offsets[8] = {};
};

}  // namespace engine
