#pragma once
// The picture an attachment takes from an atlas region: the region and the atlas that
// holds it, kept alive as long as the attachment points into it. Region and mesh
// attachments both draw one.

#include <memory>

#include "engine/skeleton/atlas.h"

namespace engine {

class RegionPicture {
  public:
    void setRegion(std::shared_ptr<Atlas> atlas, const AtlasRegion* region);
    // May be null: an attachment not given a picture yet.
    const AtlasRegion* region() const { return _region; }
    const std::shared_ptr<Atlas>& atlas() const { return _atlas; }

    // The region's values, 0 without a region. Inline: drawing asks for them every frame.
    float regionU() const { return _region ? _region->u : 0; }
    float regionV() const { return _region ? _region->v : 0; }
    float regionU2() const { return _region ? _region->u2 : 0; }
    float regionV2() const { return _region ? _region->v2 : 0; }
    bool regionRotate() const { return _region && _region->rotate; }
    float regionWidth() const { return _region ? static_cast<float>(_region->width) : 0; }
    float regionHeight() const { return _region ? static_cast<float>(_region->height) : 0; }
    float regionOffsetX() const { return _region ? _region->offsetX : 0; }
    float regionOffsetY() const { return _region ? _region->offsetY : 0; }
    float regionOriginalWidth() const { return _region ? _region->originalWidth : 0; }
    float regionOriginalHeight() const { return _region ? _region->originalHeight : 0; }

  private:
    std::shared_ptr<Atlas> _atlas;
    const AtlasRegion* _region = nullptr;
};

}  // namespace engine
