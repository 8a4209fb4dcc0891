#pragma once
// Makes the attachments a skeleton file names. The skeleton reader asks the loader
// for each one, fills in the fields from the file and keeps it in its skin.
//
// AtlasAttachmentLoader gives region and mesh attachments their picture from an
// atlas. It binds no texture while making them, so it is safe on a worker; drawing
// binds the page on the GL thread, and configureAttachment binds it at once.

#include <memory>
#include <string>

namespace engine {

class Atlas;
class Attachment;
class BoundingBoxAttachment;
class MeshAttachment;
class RegionAttachment;
class Skin;

class AttachmentLoader {
  public:
    virtual ~AttachmentLoader() = default;
    // Null, with the reason in `error`, when the attachment cannot be made; the
    // reader then fails.
    virtual std::unique_ptr<RegionAttachment> newRegionAttachment(const Skin& skin, const std::string& name,
                                                                  const std::string& path,
                                                                  std::string* error) = 0;
    virtual std::unique_ptr<MeshAttachment> newMeshAttachment(const Skin& skin, const std::string& name,
                                                              const std::string& path,
                                                              std::string* error) = 0;
    virtual std::unique_ptr<BoundingBoxAttachment> newBoundingBoxAttachment(const Skin& skin,
                                                                            const std::string& name,
                                                                            std::string* error);
    // Readies an attachment for drawing. GL thread only.
    virtual void configureAttachment(Attachment& attachment) {}
};

class AtlasAttachmentLoader : public AttachmentLoader {
  public:
    explicit AtlasAttachmentLoader(std::shared_ptr<Atlas> atlas);
    ~AtlasAttachmentLoader() override;

    const std::shared_ptr<Atlas>& atlas() const { return _atlas; }

    std::unique_ptr<RegionAttachment> newRegionAttachment(const Skin& skin, const std::string& name,
                                                          const std::string& path,
                                                          std::string* error) override;
    std::unique_ptr<MeshAttachment> newMeshAttachment(const Skin& skin, const std::string& name,
                                                      const std::string& path, std::string* error) override;
    // Binds the page texture of a region or mesh attachment (loading it when needed).
    void configureAttachment(Attachment& attachment) override;

  private:
    std::shared_ptr<Atlas> _atlas;
};

}  // namespace engine
