#pragma once
// The node that draws a skeleton: each slot's region or mesh in draw order, as
// textured triangles batched by texture and blend, coloured by the node's displayed
// colour and opacity, the skeleton's colour, the slot's and the attachment's, and
// premultiplied when the atlas page is.
//
// Made over shared skeleton data (retained: several nodes over one data object is the
// normal case, and a cache dropping its entry leaves the node's data alive), or from
// its own JSON and atlas files, which the node then owns. GL thread only.

#include <memory>
#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "engine/math/types.h"
#include "engine/scene/node.h"
#include "engine/skeleton/skeleton.h"

namespace engine {

class Atlas;
class Renderer;
class SkeletonData;

class SkeletonRenderer : public Node {
  public:
    // Null for null data.
    static SkeletonRenderer* createWithData(SkeletonData* data);
    // Reads both files at the scale (pages bind at once on the GL thread); null with a
    // log line saying what could not be read.
    static SkeletonRenderer* createWithFile(const std::string& jsonPath, const std::string& atlasPath,
                                            float scale = 1);
    // Reads the JSON over an atlas the caller made.
    static SkeletonRenderer* createWithFile(const std::string& jsonPath, std::shared_ptr<Atlas> atlas,
                                            float scale = 1);

    Skeleton* getSkeleton() const { return _skeleton.get(); }
    SkeletonData* getSkeletonData() const { return _data.get(); }
    // True when the node read its data from files itself.
    bool ownsSkeletonData() const { return _ownsData; }
    // The atlas the node read itself; null over shared data.
    const std::shared_ptr<Atlas>& getOwnAtlas() const { return _ownAtlas; }

    // Shortcuts to the skeleton.
    void updateWorldTransform();
    void setToSetupPose();
    void setBonesToSetupPose();
    void setSlotsToSetupPose();
    Bone* findBone(const std::string& name) const;
    Slot* findSlot(const std::string& name) const;
    bool setSkin(const std::string& name);
    Attachment* getAttachment(const std::string& slotName, const std::string& attachmentName) const;
    bool setAttachment(const std::string& slotName, const std::string& attachmentName);

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    // The box of the shown pictures' world vertices in the parent's space: moved by the
    // position and scaled by the signed scale, its size never negative (a mirrored
    // skeleton is boxed where it is drawn); the rotation is ignored. Nothing shown: a zero
    // box at the position.
    Rect getBoundingBox() const override;

    // The blend function of a slot's blend mode over a page with or without
    // premultiplied alpha.
    static BlendFunc blendFunc(SlotBlendMode mode, bool premultipliedAlpha);

  protected:
    SkeletonRenderer();
    ~SkeletonRenderer() override;
    bool initWithData(SkeletonData* data, bool owns);
    bool initWithFile(const std::string& jsonPath, std::shared_ptr<Atlas> atlas, float scale);

    RefPtr<SkeletonData> _data;
    std::shared_ptr<Atlas> _ownAtlas;
    std::unique_ptr<Skeleton> _skeleton;
    bool _ownsData = false;

  private:
    // Scratch of draw() for meshes.
    std::vector<float> _positions;
    std::vector<float> _uvs;
};

}  // namespace engine
