// ZXSkeletonAnimation: slot and bone queries, nodes bound to bones and slots, slot fades.
#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/skeleton/attachment.h"
#include "engine/skeleton/bone.h"
#include "engine/skeleton/region_attachment.h"
#include "engine/skeleton/slot.h"
#include "toolkit/skeleton/zx_skeleton_animation.h"

namespace {

// Reports where slots and bones are, fades slot alpha over time, and makes outside nodes follow
// bones or region attachments. Queries look a name up on each call and return a fallback value or
// false when it is not found. Fades and bindings work in two stages: a request only stores an
// entry in _slotFades or _boneBindings, and nothing moves until updateFades or updateBindings
// runs. Both read the bones and slots as they stand at that moment, so a pose change shows in
// bound nodes at the next updateBindings.
const char* const kTag = "ZXSkeletonAnimation";

engine::Vec2 worldPositionOf(const engine::Bone& bone) {
    return engine::Vec2(bone.worldX(), bone.worldY());
}

// Clamping comes first because a value outside 0 to 255 would wrap in the cast. Rounding lets a
// byte survive the trip through float: 128 / 255.0f scaled back may land just under 128, and
// truncation would give 127.
uint8_t alphaToByte(float alpha) {
    return static_cast<uint8_t>(std::lround(std::clamp(alpha, 0.0f, 1.0f) * 255));
}

// Rotations of the node and every ancestor, added up.
float rotationUpTo(const engine::Node* node) {
    float sum = 0;
    for (; node; node = node->getParent())
        sum += node->getRotation();
    return sum;
}

// Scales of the node and every ancestor, multiplied.
engine::Vec2 scaleUpTo(const engine::Node* node) {
    engine::Vec2 product(1, 1);
    for (; node; node = node->getParent()) {
        product.x *= node->getScaleX();
        product.y *= node->getScaleY();
    }
    return product;
}

}  // namespace

// ---- positions

engine::Vec2 ZXSkeletonAnimation::getSlotPosition(const std::string& slotName) const {
    engine::Slot* slot = findSlot(slotName);
    engine::Bone* root = _skeleton->rootBone();
    if (!slot || !root) return engine::Vec2();
    return worldPositionOf(*root) + worldPositionOf(slot->bone());
}

engine::Vec2 ZXSkeletonAnimation::getSlotWorldPosition(const std::string& slotName) const {
    // An unknown slot is not reported here: the fallback point is converted like a real one, so
    // check the slot first if that matters.
    return convertToWorldSpace(getSlotPosition(slotName));
}

engine::Vec2 ZXSkeletonAnimation::getBonePosition(const std::string& boneName) const {
    engine::Bone* bone = findBone(boneName);
    engine::Bone* root = _skeleton->rootBone();
    if (!bone || !root) return engine::Vec2();
    return worldPositionOf(*root) + worldPositionOf(*bone);
}

engine::Vec2 ZXSkeletonAnimation::getBoneWorldPosition(const std::string& boneName) const {
    return convertToWorldSpace(getBonePosition(boneName));
}

namespace {
// Accepts null so callers can pass findSlot's result straight in. The type check must precede the
// static_cast; meshes and other kinds yield null.
engine::RegionAttachment* regionOf(const engine::Slot* slot) {
    engine::Attachment* attachment = slot ? slot->attachment() : nullptr;
    if (!attachment || attachment->type() != engine::AttachmentType::Region) return nullptr;
    return static_cast<engine::RegionAttachment*>(attachment);
}

// Finds the bone's origin as a fraction of the region's box. The vector from the region's centre
// back to the bone is turned into the region's axes, divided by the scaled size, and shifted by
// 0.5 to count from the corner. With x 20, width 100, scale 1 and no rotation, the anchor's x is
// -20 / 100 + 0.5 = 0.3.
engine::Vec2 anchorOf(const engine::RegionAttachment& region) {
    float r = engine::degreesToRadians(region.rotation);
    float cosR = std::cos(r), sinR = std::sin(r);
    float w = region.width * region.scaleX, h = region.height * region.scaleY;
    // An empty box has no fractions, so the centre stands in and the division by zero is avoided.
    if (w == 0 || h == 0) return engine::Vec2(0.5f, 0.5f);
    return engine::Vec2((-region.x * cosR - region.y * sinR) / w + 0.5f,
                        (-region.y * cosR + region.x * sinR) / h + 0.5f);
}
}  // namespace

engine::Vec2 ZXSkeletonAnimation::getSlotAnchorPoint(const std::string& slotName) const {
    engine::RegionAttachment* region = regionOf(findSlot(slotName));
    return region ? anchorOf(*region) : engine::Vec2(0.5f, 0.5f);
}

bool ZXSkeletonAnimation::getSlotInfo(const std::string& slotName, engine::Vec2* anchor,
                                      engine::Vec2* position, engine::Size* size, float* rotation) const {
    engine::Slot* slot = findSlot(slotName);
    engine::RegionAttachment* region = regionOf(slot);
    engine::Bone* root = _skeleton->rootBone();
    // On failure none of the outputs is written; on success each may be null to skip it.
    if (!region || !root) return false;
    if (anchor) *anchor = anchorOf(*region);
    // Only this node's position is added, not its rotation or scale, so this differs from
    // getSlotWorldPosition once the node is turned or scaled.
    if (position) *position = getPosition() + worldPositionOf(*root) + worldPositionOf(slot->bone());
    // The size leaves out the region's scale, although the anchor above counts it.
    if (size) *size = engine::Size(region->width, region->height);
    if (rotation) *rotation = slot->bone().rotation;
    return true;
}

// ---- opacity and fades

void ZXSkeletonAnimation::setSlotOpacity(const std::string& slotName, uint8_t opacity) {
    // A running fade is not stopped: the next updateFades continues from this alpha at the old
    // speed.
    if (engine::Slot* slot = findSlot(slotName)) slot->color.a = opacity / 255.0f;
}

uint8_t ZXSkeletonAnimation::getSlotOpacity(const std::string& slotName) const {
    engine::Slot* slot = findSlot(slotName);
    return slot ? alphaToByte(slot->color.a) : 255;
}

void ZXSkeletonAnimation::slotFadeTo(const std::string& slotName, float duration, uint8_t opacity) {
    engine::Slot* slot = findSlot(slotName);
    // Durations of zero or less are ignored, which also protects the division below.
    if (!slot || duration <= 0 || alphaToByte(slot->color.a) == opacity) return;
    // Keeps one fade per slot; two entries would both add their step to the same alpha.
    stopSlotFadeTo(slotName);
    float target = opacity / 255.0f;
    // Speed is signed alpha per unit of dt: from 1.0 to opacity 51 (0.2) over 2 gives -0.4.
    _slotFades.push_back({slot, (target - slot->color.a) / duration, target});
}

void ZXSkeletonAnimation::stopSlotFadeTo(const std::string& slotName) {
    engine::Slot* slot = findSlot(slotName);
    if (!slot) return;
    _slotFades.erase(std::remove_if(_slotFades.begin(), _slotFades.end(),
                                    [slot](const SlotFade& fade) { return fade.slot == slot; }),
                     _slotFades.end());
}

void ZXSkeletonAnimation::clearSlotFadeTo() {
    _slotFades.clear();
}

void ZXSkeletonAnimation::updateFades(float dt) {
    if (dt <= 0 || _slotFades.empty()) return;
    // This predicate also does the work: it advances the alpha, then tells remove_if whether the
    // fade is finished. It must therefore run once per entry in each update.
    auto reached = [dt](SlotFade& fade) {
        if (fade.speed == 0) return false;
        float& alpha = fade.slot->color.a;
        alpha += fade.speed * dt;
        // The sign of the speed picks the comparison, and the snap removes overshoot: at 0.3 with
        // speed -0.4 and dt 0.5 the alpha falls to 0.1, past a target of 0.2, and is set to 0.2.
        if ((fade.speed > 0 && alpha >= fade.target) || (fade.speed < 0 && alpha <= fade.target)) {
            alpha = fade.target;
            return true;
        }
        return false;
    };
    _slotFades.erase(std::remove_if(_slotFades.begin(), _slotFades.end(), reached), _slotFades.end());
}

// ---- bindings

bool ZXSkeletonAnimation::bindNodeToBone(engine::Node* node, const std::string& boneName,
                                         const engine::Vec2& offset, bool followRotation,
                                         float rotationOffset, bool followScale, float scaleFactor) {
    engine::Bone* bone = findBone(boneName);
    if (!node || !bone) {
        engine::log(engine::LogPriority::Warn, kTag, "cannot bind a node to bone %s: %s", boneName.c_str(),
                    node ? "no such bone" : "no node");
        return false;
    }
    Binding binding;
    binding.node = node;
    binding.root = _skeleton->rootBone();
    binding.bone = bone;
    binding.offset = offset;
    binding.followRotation = followRotation;
    binding.rotationOffset = rotationOffset;
    binding.followScale = followScale;
    binding.scaleFactor = scaleFactor;
    // Entries are applied in the order added, so for a node bound twice the later binding has the
    // last word.
    _boneBindings.push_back(binding);
    return true;
}

bool ZXSkeletonAnimation::bindNodeToSlotAttachment(engine::Node* node, const std::string& slotName,
                                                   const std::string& attachmentName, bool followRotation,
                                                   bool followScale, const engine::Vec2& offset,
                                                   float rotationOffset, float scaleFactor) {
    engine::Slot* slot = findSlot(slotName);
    if (!node || !slot) {
        engine::log(engine::LogPriority::Warn, kTag, "cannot bind a node to slot %s: %s", slotName.c_str(),
                    node ? "no such slot" : "no node");
        return false;
    }
    engine::Attachment* attachment = nullptr;
    // The attachment is sought by name, then as what the slot shows now, then from the setup pose.
    // A name that is not found falls through instead of failing.
    if (!attachmentName.empty()) attachment = _skeleton->getAttachment(slot->data().index, attachmentName);
    if (!attachment) attachment = slot->attachment();
    if (!attachment) attachment = setupAttachment(*slot);
    if (!attachment || attachment->type() != engine::AttachmentType::Region) {
        engine::log(engine::LogPriority::Warn, kTag,
                    "cannot bind a node to slot %s: it has no region to follow", slotName.c_str());
        return false;
    }
    if (!bindNodeToBone(node, slot->bone().data().name, offset, followRotation, rotationOffset, followScale,
                        scaleFactor))
        return false;
    // bindNodeToBone has just appended the entry, so back() is the right one only after it
    // succeeds. The attachment is fixed here and does not change when the slot later shows
    // another; disposeReplacementOf clears it when a replacement is disposed.
    _boneBindings.back().attachment = static_cast<engine::RegionAttachment*>(attachment);
    return true;
}

void ZXSkeletonAnimation::removeBindNode(engine::Node* node) {
    // Removes the first match only. The null test keeps a null argument from matching a binding
    // whose node is already gone.
    auto it = std::find_if(_boneBindings.begin(), _boneBindings.end(),
                           [node](const Binding& binding) { return node && binding.node.get() == node; });
    if (it != _boneBindings.end()) _boneBindings.erase(it);
}

void ZXSkeletonAnimation::updateBindings() {
    // A destroyed node's binding goes with it.
    _boneBindings.erase(std::remove_if(_boneBindings.begin(), _boneBindings.end(),
                                       [](const Binding& binding) { return !binding.node; }),
                        _boneBindings.end());
    if (_boneBindings.empty()) return;

    const float skeletonRotation = rotationUpTo(this);
    const engine::Vec2 skeletonScale = scaleUpTo(this);
    for (const Binding& binding : _boneBindings) {
        engine::Node* node = binding.node.get();
        engine::Node* parent = node->getParent();
        // A node without a parent has no space to be placed in; its binding is kept and takes
        // effect once it has one.
        if (!parent || !binding.root) continue;
        const engine::Bone& bone = *binding.bone;
        const engine::Bone& root = *binding.root;
        const engine::RegionAttachment* attachment = binding.attachment;

        engine::Vec2 point = attachment ? bone.localToWorld(engine::Vec2(attachment->x, attachment->y))
                                        : worldPositionOf(bone);
        // The offset is added after the bone's transform, so it does not turn or scale with the
        // bone.
        point = point + worldPositionOf(root) + binding.offset;
        // Going through world space lets the node hang anywhere in the scene, not just under this
        // skeleton.
        node->setPosition(parent->convertToNodeSpace(convertToWorldSpace(point)));

        if (binding.followRotation) {
            // Bones turn counter-clockwise, nodes clockwise.
            float angle = -bone.worldRotation() - root.worldRotation() + binding.rotationOffset;
            if (attachment) angle -= attachment->rotation;
            // The parent's total is subtracted because the node inherits it. With a bone at 30,
            // the skeleton at 10 and the parent at 25, the node gets -30 + 10 - 25 = -45, which
            // shows as -20.
            node->setRotation(angle + skeletonRotation - rotationUpTo(parent));
        }
        if (binding.followScale) {
            float sx = bone.worldScaleX() * root.worldScaleX();
            float sy = bone.worldScaleY() * root.worldScaleY();
            if (attachment) {
                sx *= attachment->scaleX;
                sy *= attachment->scaleY;
            }
            engine::Vec2 parentScale = scaleUpTo(parent);
            // Dividing cancels the inherited scale: 2 on the bone, 0.5 on the skeleton and 0.25 on
            // the parent give 4. An axis whose parent scale is zero keeps the node's old value.
            if (parentScale.x != 0)
                node->setScaleX(sx * skeletonScale.x / parentScale.x * binding.scaleFactor);
            if (parentScale.y != 0)
                node->setScaleY(sy * skeletonScale.y / parentScale.y * binding.scaleFactor);
        }
    }
}

// ---- attachments

engine::Attachment* ZXSkeletonAnimation::setupAttachment(const engine::Slot& slot) const {
    const std::string& name = slot.data().attachmentName;
    // Null means the slot's setup names no attachment, so callers must check before using the
    // result.
    return name.empty() ? nullptr : _skeleton->getAttachment(slot.data().index, name);
}
