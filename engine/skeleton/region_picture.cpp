#include "engine/skeleton/region_picture.h"

#include "engine/skeleton/atlas.h"

namespace engine {

void RegionPicture::setRegion(std::shared_ptr<Atlas> atlas, const AtlasRegion* region) {
    _atlas = std::move(atlas);
    _region = region;
}

float RegionPicture::regionU() const {
    return _region ? _region->u : 0;
}
float RegionPicture::regionV() const {
    return _region ? _region->v : 0;
}
float RegionPicture::regionU2() const {
    return _region ? _region->u2 : 0;
}
float RegionPicture::regionV2() const {
    return _region ? _region->v2 : 0;
}
bool RegionPicture::regionRotate() const {
    return _region && _region->rotate;
}
float RegionPicture::regionWidth() const {
    return _region ? static_cast<float>(_region->width) : 0;
}
float RegionPicture::regionHeight() const {
    return _region ? static_cast<float>(_region->height) : 0;
}
float RegionPicture::regionOffsetX() const {
    return _region ? _region->offsetX : 0;
}
float RegionPicture::regionOffsetY() const {
    return _region ? _region->offsetY : 0;
}
float RegionPicture::regionOriginalWidth() const {
    return _region ? _region->originalWidth : 0;
}
float RegionPicture::regionOriginalHeight() const {
    return _region ? _region->originalHeight : 0;
}

}  // namespace engine
