/*
 * Ties parsed skeleton data, its atlas and its attachment loader to one reference count, so they
 * live and die together.
 */
#include "toolkit/skeleton/zx_skeleton_data.h"

#include "engine/skeleton/atlas.h"
#include "engine/skeleton/attachment_loader.h"
#include "engine/skeleton/skeleton_data.h"

ZXSkeletonData* ZXSkeletonData::create(engine::SkeletonData* data, std::shared_ptr<engine::Atlas> atlas,
                                       std::unique_ptr<engine::AtlasAttachmentLoader> loader) {
    if (!data) return nullptr;
    return new ZXSkeletonData(data, std::move(atlas), std::move(loader));
}

ZXSkeletonData::ZXSkeletonData(engine::SkeletonData* data, std::shared_ptr<engine::Atlas> atlas,
                               std::unique_ptr<engine::AtlasAttachmentLoader> loader)
    : _data(data), _atlas(std::move(atlas)), _loader(std::move(loader)) {}

ZXSkeletonData::~ZXSkeletonData() {
    // Reset by hand because members would otherwise be destroyed in reverse declaration order:
    // loader first and skeleton data last.
    _data.reset();
    _atlas.reset();
    _loader.reset();
}
