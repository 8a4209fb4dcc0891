#pragma once
// What a slot shows: a picture region, a mesh, or an invisible bounding polygon.
// Attachments belong to the skin that read them (or to whoever made them at run time,
// as the toolkit's replacement pictures); slots only point at them.

#include <string>

namespace engine {

// The kinds the toolkit tells apart. Linked and weighted meshes are all one class
// (MeshAttachment); the kind says which form it has.
enum class AttachmentType { Region, Mesh, LinkedMesh, WeightedMesh, WeightedLinkedMesh, BoundingBox };

class Attachment {
  public:
    virtual ~Attachment() = default;
    Attachment(const Attachment&) = delete;
    Attachment& operator=(const Attachment&) = delete;

    const std::string& name() const { return _name; }
    virtual AttachmentType type() const = 0;
    bool isMesh() const { return isMeshKind(type()); }
    static bool isMeshKind(AttachmentType t) {
        return t != AttachmentType::Region && t != AttachmentType::BoundingBox;
    }

  protected:
    explicit Attachment(std::string name) : _name(std::move(name)) {}

  private:
    std::string _name;
};

}  // namespace engine
