#pragma once
// A posed instance of skeleton data: bones, slots, the draw order, the current skin
// and the constraints. Each node has its own; they share the data. GL thread only.

#include <memory>
#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "engine/math/color.h"
#include "engine/math/vec2.h"
#include "engine/skeleton/bone.h"
#include "engine/skeleton/ik_constraint.h"
#include "engine/skeleton/prefetch_trail.h"
#include "engine/skeleton/skeleton_data.h"
#include "engine/skeleton/slot.h"
#include "engine/skeleton/transform_constraint.h"

namespace engine {

class Attachment;
class Skin;

class Skeleton {
  public:
    // Retains the data; the skeleton starts in its setup pose with the default skin's
    // setup attachments and world transforms computed.
    explicit Skeleton(SkeletonData* data);
    ~Skeleton();
    Skeleton(const Skeleton&) = delete;
    Skeleton& operator=(const Skeleton&) = delete;

    SkeletonData* data() const { return _data.get(); }

    const std::vector<std::unique_ptr<Bone>>& bones() const { return _bones; }
    const std::vector<std::unique_ptr<Slot>>& slots() const { return _slots; }
    // Slots back to front. Animations reorder it; callers may too.
    std::vector<Slot*>& drawOrder() { return _drawOrder; }
    const std::vector<Slot*>& drawOrder() const { return _drawOrder; }
    const std::vector<std::unique_ptr<IkConstraint>>& ikConstraints() const { return _ik; }
    const std::vector<std::unique_ptr<TransformConstraint>>& transformConstraints() const {
        return _transform;
    }

    // The first bone, named "root" by convention.
    Bone* rootBone() const { return _bones.empty() ? nullptr : _bones.front().get(); }
    Bone* findBone(const std::string& name) const;
    Slot* findSlot(const std::string& name) const;
    int findSlotIndex(const std::string& name) const;
    IkConstraint* findIkConstraint(const std::string& name) const;
    TransformConstraint* findTransformConstraint(const std::string& name) const;

    // Multiplies every slot's colour when drawn.
    Color4F color;
    // Placement of the root: a position and a scale (negative to flip).
    float x = 0, y = 0;
    float scaleX = 1, scaleY = 1;

    // Computes every bone's world transform from its pose, then applies the
    // constraints in order.
    void updateWorldTransform();
    // The lines posing and drawing read first: the skeleton and its bones.
    void noteLines(PrefetchTrail::Note& note) const;
    void setToSetupPose();
    void setBonesToSetupPose();
    // Colours, attachments and draw order back to setup.
    void setSlotsToSetupPose();

    Skin* skin() const { return _skin; }
    // Switches skins. With a current skin, every slot showing one of its attachments
    // gets the new skin's attachment of the same name (when it has one); without one,
    // the new skin's setup attachments are attached. Null clears the skin and leaves
    // the slots as they are.
    void setSkin(Skin* skin);
    // False (and no change) when the data has no such skin; "" clears the skin.
    bool setSkin(const std::string& name);

    // The current skin's attachment, else the default skin's; null when neither has it.
    Attachment* getAttachment(int slotIndex, const std::string& name) const;
    Attachment* getAttachment(const std::string& slotName, const std::string& name) const;
    // Shows the named attachment in the slot ("" for none). False when the slot or
    // the attachment is missing.
    bool setAttachment(const std::string& slotName, const std::string& attachmentName);

    // Axis-aligned box of the world vertices of every region and mesh attachment
    // shown; false (and a zero box) when nothing is shown.
    bool getBounds(float* minX, float* minY, float* maxX, float* maxY) const;

  private:
    struct ConstraintStep {
        IkConstraint* ik = nullptr;
        TransformConstraint* transform = nullptr;
        std::vector<Bone*> affected;  // the constrained bones and their descendants, parents first
    };

    RefPtr<SkeletonData> _data;
    std::vector<std::unique_ptr<Bone>> _bones;
    std::vector<std::unique_ptr<Slot>> _slots;
    std::vector<Slot*> _drawOrder;
    std::vector<std::unique_ptr<IkConstraint>> _ik;
    std::vector<std::unique_ptr<TransformConstraint>> _transform;
    std::vector<ConstraintStep> _constraintOrder;
    Skin* _skin = nullptr;
};

}  // namespace engine
