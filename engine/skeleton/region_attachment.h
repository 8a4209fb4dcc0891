#pragma once
// A picture region placed on a bone: a rectangle with an offset, rotation and scale
// in the bone's axes, textured from an atlas region.

#include <memory>
#include <string>

#include "engine/math/color.h"
#include "engine/skeleton/attachment.h"
#include "engine/skeleton/region_picture.h"

namespace engine {

class Bone;

// The picture (setRegion and the region's values) is the RegionPicture face.
class RegionAttachment : public Attachment, public RegionPicture {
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

    float u() const { return regionU(); }
    float v() const { return regionV(); }
    float u2() const { return regionU2(); }
    float v2() const { return regionV2(); }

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
    float _offsets[8] = {};
};

}  // namespace engine
