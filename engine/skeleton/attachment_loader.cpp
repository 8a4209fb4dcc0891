#include "engine/skeleton/attachment_loader.h"

#include "engine/skeleton/atlas.h"
#include "engine/skeleton/mesh_attachment.h"
#include "engine/skeleton/region_attachment.h"
#include "engine/skeleton/skin.h"
#include "engine/skeleton/vertex_attachment.h"

namespace engine {

std::unique_ptr<BoundingBoxAttachment> AttachmentLoader::newBoundingBoxAttachment(const Skin&,
                                                                                  const std::string& name,
                                                                                  std::string*) {
    return std::make_unique<BoundingBoxAttachment>(name);
}

AtlasAttachmentLoader::AtlasAttachmentLoader(std::shared_ptr<Atlas> atlas) : _atlas(std::move(atlas)) {}
AtlasAttachmentLoader::~AtlasAttachmentLoader() = default;

namespace {
std::string missingRegion(const std::string& path, const std::string& name, const Skin& skin) {
    return "region \"" + path + "\" of attachment \"" + name + "\" (skin \"" + skin.name() +
           "\") is not in the atlas";
}
}  // namespace

std::unique_ptr<RegionAttachment> AtlasAttachmentLoader::newRegionAttachment(const Skin& skin,
                                                                             const std::string& name,
                                                                             const std::string& path,
                                                                             std::string* error) {
    AtlasRegion* region = _atlas ? _atlas->findRegion(path) : nullptr;
    if (!region) {
        if (error) *error = missingRegion(path, name, skin);
        return nullptr;
    }
    auto attachment = std::make_unique<RegionAttachment>(name);
    attachment->path = path;
    attachment->setRegion(_atlas, region);
    return attachment;
}

std::unique_ptr<MeshAttachment> AtlasAttachmentLoader::newMeshAttachment(const Skin& skin,
                                                                         const std::string& name,
                                                                         const std::string& path,
                                                                         std::string* error) {
    AtlasRegion* region = _atlas ? _atlas->findRegion(path) : nullptr;
    if (!region) {
        if (error) *error = missingRegion(path, name, skin);
        return nullptr;
    }
    auto attachment = std::make_unique<MeshAttachment>(name);
    attachment->path = path;
    attachment->setRegion(_atlas, region);
    return attachment;
}

void AtlasAttachmentLoader::configureAttachment(Attachment& attachment) {
    const AtlasRegion* region = nullptr;
    if (attachment.type() == AttachmentType::Region) {
        region = static_cast<RegionAttachment&>(attachment).region();
    } else if (attachment.isMesh()) {
        region = static_cast<MeshAttachment&>(attachment).region();
    }
    if (region && region->page) region->page->texture();
}

}  // namespace engine
