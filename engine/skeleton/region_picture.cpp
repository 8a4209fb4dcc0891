/*
 * Pairs a region pointer with shared ownership of the atlas behind it.
 */
#include "engine/skeleton/region_picture.h"

#include "engine/skeleton/atlas.h"

namespace engine {

void RegionPicture::setRegion(std::shared_ptr<Atlas> atlas, const AtlasRegion* region) {
    _atlas = std::move(atlas);
    _region = region;
}

}  // namespace engine
