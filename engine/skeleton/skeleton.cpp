/*
 * Builds bones, slots and constraints from shared data, then turns local poses into world
 * transforms and answers lookups by name. The constructor works out once which bones to recompute
 * after each constraint, and updateWorldTransform relies on those lists to redo just these bones
 * between steps. Named attachments are looked up in the current skin first, then in the default
 * one. getBounds measures what the slots show from the world transforms last computed, so a pose
 * change needs updateWorldTransform before positions are read.
 */
#include "engine/skeleton/skeleton.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/skeleton/attachment.h"
#include "engine/skeleton/mesh_attachment.h"
#include "engine/skeleton/region_attachment.h"
#include "engine/skeleton/skin.h"

namespace engine {

Skeleton::Skeleton(SkeletonData* data) : _data(data) {
    for (const auto& boneData : data->bones) {
        // The parent is fetched from the bones already built, so the data must list parents before
        // children, with each index equal to the bone's place in the list.
        Bone* parent =
            boneData->parent ? _bones[static_cast<std::size_t>(boneData->parent->index)].get() : nullptr;
        _bones.push_back(std::make_unique<Bone>(*boneData, *this, parent));
    }
    for (const auto& slotData : data->slots) {
        Bone& bone = *_bones[static_cast<std::size_t>(slotData->bone->index)];
        _slots.push_back(std::make_unique<Slot>(*slotData, bone));
        _drawOrder.push_back(_slots.back().get());
    }
    for (const auto& ikData : data->ikConstraints)
        _ik.push_back(std::make_unique<IkConstraint>(*ikData, *this));
    for (const auto& tcData : data->transformConstraints)
        _transform.push_back(std::make_unique<TransformConstraint>(*tcData, *this));

    // One pass in ascending order; IK before transform at equal order, file order within.
    for (const auto& ik : _ik)
        _constraintOrder.push_back({ik.get(), nullptr, {}});
    for (const auto& tc : _transform)
        _constraintOrder.push_back({nullptr, tc.get(), {}});
    // Stability matters: IK steps were pushed first, so ties keep them ahead. IK orders 0 and 2
    // with transform orders 0 and 1 run as IK 0, transform 0, transform 1, IK 2.
    std::stable_sort(_constraintOrder.begin(), _constraintOrder.end(),
                     [](const ConstraintStep& l, const ConstraintStep& r) {
                         int lo = l.ik ? l.ik->data().order : l.transform->data().order;
                         int ro = r.ik ? r.ik->data().order : r.transform->data().order;
                         return lo < ro;
                     });
    // Climbs from each bone towards the root and keeps the bone if it or an ancestor is
    // constrained. In a chain root, arm, hand with arm constrained, the list is arm, hand.
    // Following the order of _bones keeps parents first, which the recomputation needs.
    for (ConstraintStep& step : _constraintOrder) {
        const std::vector<Bone*>& constrained = step.ik ? step.ik->bones() : step.transform->bones();
        for (const auto& bone : _bones) {
            for (Bone* b = bone.get(); b; b = b->parent()) {
                if (std::find(constrained.begin(), constrained.end(), b) != constrained.end()) {
                    step.affected.push_back(bone.get());
                    break;
                }
            }
        }
    }

    // The pose must be set first, since the world transforms are computed from it.
    setToSetupPose();
    updateWorldTransform();
}

Skeleton::~Skeleton() = default;

Bone* Skeleton::findBone(const std::string& name) const {
    for (const auto& bone : _bones)
        if (bone->data().name == name) return bone.get();
    return nullptr;
}

Slot* Skeleton::findSlot(const std::string& name) const {
    for (const auto& slot : _slots)
        if (slot->data().name == name) return slot.get();
    return nullptr;
}

int Skeleton::findSlotIndex(const std::string& name) const {
    Slot* slot = findSlot(name);
    return slot ? slot->data().index : -1;
}

IkConstraint* Skeleton::findIkConstraint(const std::string& name) const {
    for (const auto& ik : _ik)
        if (ik->data().name == name) return ik.get();
    return nullptr;
}

TransformConstraint* Skeleton::findTransformConstraint(const std::string& name) const {
    for (const auto& tc : _transform)
        if (tc->data().name == name) return tc.get();
    return nullptr;
}

// The skeleton and its pointer array go first because a note holds a limited number of spans: with
// many bones, it is the later bones that get dropped.
void Skeleton::noteLines(PrefetchTrail::Note& note) const {
    note.add(this, sizeof(*this));
    note.add(_bones.data(), _bones.size() * sizeof(_bones[0]));
    for (const auto& bone : _bones)
        note.add(bone.get(), sizeof(Bone));
}

void Skeleton::updateWorldTransform() {
    for (const auto& bone : _bones) {
        Bone& b = *bone;
        // The applied values restart from the pose on every call, so changes made to them during
        // the last call don't build up.
        b.appliedX = b.x;
        b.appliedY = b.y;
        b.appliedRotation = b.rotation;
        b.appliedScaleX = b.scaleX;
        b.appliedScaleY = b.scaleY;
        b.appliedShearX = b.shearX;
        b.appliedShearY = b.shearY;
        b.updateWorldTransform();
    }
    for (ConstraintStep& step : _constraintOrder) {
        if (step.ik) {
            step.ik->apply();
        } else {
            step.transform->apply();
        }
        // Done before the next step, so that a later constraint starts from world transforms that
        // already include this one.
        for (Bone* bone : step.affected)
            bone->updateWorldTransform();
    }
}

void Skeleton::setToSetupPose() {
    setBonesToSetupPose();
    setSlotsToSetupPose();
}

// Resets the constraints' own settings along with the bones, as both belong to the pose.
void Skeleton::setBonesToSetupPose() {
    for (const auto& bone : _bones)
        bone->setToSetupPose();
    for (const auto& ik : _ik)
        ik->setToSetupPose();
    for (const auto& tc : _transform)
        tc->setToSetupPose();
}

void Skeleton::setSlotsToSetupPose() {
    // Rebuilt from _slots, which stays in data order, so any reordering or removal done through
    // drawOrder() is undone.
    _drawOrder.clear();
    for (const auto& slot : _slots) {
        _drawOrder.push_back(slot.get());
        slot->setToSetupPose();
    }
}

// _skin is assigned last because the swap needs both the old and the new skin. Setting the current
// skin again returns early and leaves the slots alone.
void Skeleton::setSkin(Skin* skin) {
    if (skin == _skin) return;
    if (skin) {
        if (_skin) {
            skin->attachAll(*this, *_skin);
        } else {
            for (const auto& slot : _slots) {
                const std::string& name = slot->data().attachmentName;
                if (name.empty()) continue;
                // A slot whose setup attachment this skin lacks keeps what it shows.
                if (Attachment* attachment = skin->getAttachment(slot->data().index, name))
                    slot->setAttachment(attachment);
            }
        }
    }
    _skin = skin;
}

bool Skeleton::setSkin(const std::string& name) {
    if (name.empty()) {
        setSkin(static_cast<Skin*>(nullptr));
        return true;
    }
    Skin* skin = _data->findSkin(name);
    if (!skin) return false;
    setSkin(skin);
    return true;
}

Attachment* Skeleton::getAttachment(int slotIndex, const std::string& name) const {
    if (name.empty()) return nullptr;
    if (_skin)
        if (Attachment* attachment = _skin->getAttachment(slotIndex, name)) return attachment;
    // Reached also when the current skin exists but has no such attachment, so a skin need hold
    // only what differs from the default.
    if (_data->defaultSkin) return _data->defaultSkin->getAttachment(slotIndex, name);
    return nullptr;
}

Attachment* Skeleton::getAttachment(const std::string& slotName, const std::string& name) const {
    int index = findSlotIndex(slotName);
    return index < 0 ? nullptr : getAttachment(index, name);
}

bool Skeleton::setAttachment(const std::string& slotName, const std::string& attachmentName) {
    Slot* slot = findSlot(slotName);
    if (!slot) return false;
    if (attachmentName.empty()) {
        slot->setAttachment(nullptr);
        return true;
    }
    // Looked up before the slot is touched, so an unknown name leaves the present attachment
    // showing.
    Attachment* attachment = getAttachment(slot->data().index, attachmentName);
    if (!attachment) return false;
    slot->setAttachment(attachment);
    return true;
}

bool Skeleton::getBounds(float* minX, float* minY, float* maxX, float* maxY) const {
    // The limits start inside out, so the first vertex replaces all four: a lone vertex at (-5, 3)
    // gives a box from (-5, 3) to (-5, 3). lowest() is needed for the high side, as min() of a
    // float is a tiny positive number and would beat negative coordinates.
    float lowX = std::numeric_limits<float>::max(), lowY = lowX;
    float highX = std::numeric_limits<float>::lowest(), highY = highX;
    std::vector<float> vertices;
    bool any = false;
    for (const Slot* slot : _drawOrder) {
        Attachment* attachment = slot->attachment();
        if (!attachment) continue;
        // Stays 0 for other attachment kinds, so vertices left in the shared buffer by an earlier
        // slot aren't measured again.
        std::size_t count = 0;
        if (attachment->type() == AttachmentType::Region) {
            vertices.resize(8);
            static_cast<RegionAttachment*>(attachment)->computeWorldVertices(slot->bone(), vertices.data());
            count = 8;
        } else if (attachment->isMesh()) {
            auto* mesh = static_cast<MeshAttachment*>(attachment);
            count = static_cast<std::size_t>(mesh->vertexCount()) * 2;
            vertices.resize(count);
            mesh->computeWorldVertices(*slot, vertices.data());
        }
        for (std::size_t i = 0; i + 1 < count; i += 2) {
            lowX = std::min(lowX, vertices[i]);
            highX = std::max(highX, vertices[i]);
            lowY = std::min(lowY, vertices[i + 1]);
            highY = std::max(highY, vertices[i + 1]);
            any = true;
        }
    }
    if (!any) lowX = lowY = highX = highY = 0;
    *minX = lowX;
    *minY = lowY;
    *maxX = highX;
    *maxY = highY;
    return any;
}

}  // namespace engine
