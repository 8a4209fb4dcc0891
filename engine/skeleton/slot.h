#pragma once
// A slot of a posed skeleton: colour, current attachment and the mesh deform offsets.

#include <vector>

#include "engine/math/color.h"
#include "engine/skeleton/slot_data.h"

namespace engine {

class Attachment;
class Bone;
class Skeleton;

class Slot {
  public:
    Slot(const SlotData& data, Bone& bone);
    Slot(const Slot&) = delete;
    Slot& operator=(const Slot&) = delete;

    const SlotData& data() const { return _data; }
    Bone& bone() const { return _bone; }
    Skeleton& skeleton() const;

    // Multiplies the picture's colour; alpha is what fades and hiding write.
    Color4F color;

    // May be null. Not owned: skins own theirs, and a caller that sets its own keeps it
    // alive while the slot shows it.
    Attachment* attachment() const { return _attachment; }
    // A different attachment drops the deform offsets, which belong to the old one.
    void setAttachment(Attachment* attachment);

    // Offsets added to the current vertex attachment's vertices (see
    // VertexAttachment::deformLength); empty when undeformed.
    std::vector<float>& deform() { return _deform; }
    const std::vector<float>& deform() const { return _deform; }

    // Colour from the setup data and the setup attachment found by name through the
    // current skin, then the default skin.
    void setToSetupPose();

  private:
    const SlotData& _data;
    Bone& _bone;
    Attachment* _attachment = nullptr;
    std::vector<float> _deform;
};

}  // namespace engine
