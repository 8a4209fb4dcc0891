#pragma once
// The picture an attachment takes from an atlas region: the region and the atlas that
// holds it, kept alive as long as the attachment points into it. Region and mesh
// attachments both draw one.

#include <memory>

namespace engine {

class Atlas;
struct AtlasRegion;

class RegionPicture {
  public:
    void setRegion(std::shared_ptr<Atlas> atlas, const AtlasRegion* region);
    // May be null: an attachment not given a picture yet.
    const AtlasRegion* region() const { return _region; }
    const std::shared_ptr<Atlas>& atlas() const { return _atlas; }

    // The region's values, 0 without a region.
    float regionU() const;
    float regionV() const;
    float regionU2() const;
    float regionV2() const;
    bool regionRotate() const;
    float regionWidth() const;
    float regionHeight() const;
    float regionOffsetX() const;
    float regionOffsetY() const;
    float regionOriginalWidth() const;
    float regionOriginalHeight() const;

  private:
    std::shared_ptr<Atlas> _atlas;
    const AtlasRegion* _region = nullptr;
};

}  // namespace engine
