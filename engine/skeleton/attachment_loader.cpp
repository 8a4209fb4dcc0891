/*
 * Creates attachments for the skeleton reader and connects them to their pictures. Region and mesh
 * attachments share one template, which looks up the atlas region, makes the attachment and hands
 * it that region, or fails with an error text. configureAttachment works later on the finished
 * attachment, going from its region to the page and so to the texture.
 */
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
    // A bounding polygon has no picture to look up, so this cannot fail and leaves the error text
    // alone.
    return std::make_unique<BoundingBoxAttachment>(name);
}

AtlasAttachmentLoader::AtlasAttachmentLoader(std::shared_ptr<Atlas> atlas) : _atlas(std::move(atlas)) {}
AtlasAttachmentLoader::~AtlasAttachmentLoader() = default;

namespace {

// A region or mesh attachment with the picture of the atlas region named by `path`.
template <class T>
std::unique_ptr<T> newWithRegion(const std::shared_ptr<Atlas>& atlas, const Skin& skin,
                                 const std::string& name, const std::string& path, std::string* error) {
    // With no atlas the lookup counts as a missing region and takes the same error path.
    AtlasRegion* region = atlas ? atlas->findRegion(path) : nullptr;
    if (!region) {
        if (error)
            *error = "region \"" + path + "\" of attachment \"" + name + "\" (skin \"" + skin.name() +
                     "\") is not in the atlas";
        return nullptr;
    }
    auto attachment = std::make_unique<T>(name);
    attachment->path = path;
    // The region is owned by the atlas and its pointer dies with it, so the two are handed over
    // together.
    attachment->setRegion(atlas, region);
    return attachment;
}

}  // namespace

std::unique_ptr<RegionAttachment> AtlasAttachmentLoader::newRegionAttachment(const Skin& skin,
                                                                             const std::string& name,
                                                                             const std::string& path,
                                                                             std::string* error) {
    return newWithRegion<RegionAttachment>(_atlas, skin, name, path, error);
}

std::unique_ptr<MeshAttachment> AtlasAttachmentLoader::newMeshAttachment(const Skin& skin,
                                                                         const std::string& name,
                                                                         const std::string& path,
                                                                         std::string* error) {
    return newWithRegion<MeshAttachment>(_atlas, skin, name, path, error);
}

void AtlasAttachmentLoader::configureAttachment(Attachment& attachment) {
    const AtlasRegion* region = nullptr;
    // The casts rest on type(): isMesh() is true for the four mesh kinds, which are all
    // MeshAttachment. A bounding box matches neither branch and leaves region null.
    if (attachment.type() == AttachmentType::Region) {
        region = static_cast<RegionAttachment&>(attachment).region();
    } else if (attachment.isMesh()) {
        region = static_cast<MeshAttachment&>(attachment).region();
    }
    // Called for its side effect: the first call on an unbound page asks the texture loader to
    // bind it. The result is not needed.
    if (region && region->page) region->page->texture();
}

}  // namespace engine
