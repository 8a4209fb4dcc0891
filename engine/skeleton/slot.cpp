/*
 * Switches what a slot shows and drops the deform offsets made for the earlier attachment.
 */
#include "engine/skeleton/slot.h"

#include "engine/skeleton/bone.h"
#include "engine/skeleton/skeleton.h"

namespace engine {

Slot::Slot(const SlotData& data, Bone& bone) : color(data.color), _data(data), _bone(bone) {}

Skeleton& Slot::skeleton() const {
    return _bone.skeleton();
}

void Slot::setAttachment(Attachment* attachment) {
    if (attachment == _attachment) return;
    _attachment = attachment;
    _deform.clear();
}

void Slot::setToSetupPose() {
    color = _data.color;
    if (_data.attachmentName.empty()) {
        setAttachment(nullptr);
    } else {
        setAttachment(skeleton().getAttachment(_data.index, _data.attachmentName));
    }
    // setAttachment() returns early when the setup attachment is already shown, so its offsets are
    // still there to clear.
    _deform.clear();
}

}  // namespace engine
