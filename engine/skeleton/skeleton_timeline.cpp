/*
 * Stores keyed values and lays them onto a skeleton's bones, slots, draw order and constraints.
 * Each pose timeline keeps its values in arrays parallel to the key times of CurveTimeline;
 * apply() leaves early without keys, lets beforeFirstKey() handle early times, finds the key and
 * eased progress, then mixes the result into the live property. Continuous values interpolate
 * between two keys, while names, draw orders and bend directions hold the earlier key. Keys of
 * these timelines must be added in ascending time, since the lookup is a binary search; event keys
 * are sorted on insertion instead.
 */
#include "engine/skeleton/skeleton_timeline.h"

#include <algorithm>
#include <cmath>

#include "engine/skeleton/skeleton.h"
#include "engine/skeleton/vertex_attachment.h"

namespace engine {
namespace {

// The same angle within [-180, 180).
float wrapDegrees(float angle) {
    // fmod keeps the sign of its input, so a negative remainder is lifted by a full turn. For 190
    // this gives 370, then 10, then -170; for -190 it gives -10, then 350, then 170.
    angle = std::fmod(angle + 180.0f, 360.0f);
    if (angle < 0) angle += 360.0f;
    return angle - 180.0f;
}

// Setup ignores the current value, so repeated calls do not accumulate; Add does accumulate. With
// current 10, setup 4, keyed 8 and alpha 0.5, Setup gives 6, Add gives 12 and Replace gives 9.
float blendValue(float current, float setup, float keyed, float alpha, MixBlend blend) {
    switch (blend) {
        case MixBlend::Setup:
            return setup + (keyed - setup) * alpha;
        case MixBlend::Add:
            return current + (keyed - setup) * alpha;
        case MixBlend::Replace:
            return current + (keyed - current) * alpha;
    }
    return current;
}

bool discreteApplies(float alpha, MixBlend blend) {
    return blend == MixBlend::Setup || alpha >= 0.5f;
}

}  // namespace

// ---- curves

int CurveTimeline::addKeyTime(float time) {
    // Times and curves grow together, so one index serves both. The time is appended unsorted,
    // which is why callers must add keys in order.
    _times.push_back(time);
    _curves.emplace_back();
    return static_cast<int>(_times.size()) - 1;
}

void CurveTimeline::setLinear(int key) {
    _curves[static_cast<std::size_t>(key)].kind = Curve::Linear;
}

void CurveTimeline::setStepped(int key) {
    _curves[static_cast<std::size_t>(key)].kind = Curve::Stepped;
}

// The curve runs from (0,0) to (1,1): the start adds nothing to the sums and the end adds c.
// curvePercent() needs the sampled x values not to fall, which holds when cx1 and cx2 lie within
// 0..1.
void CurveTimeline::setBezier(int key, float cx1, float cy1, float cx2, float cy2) {
    Curve& curve = _curves[static_cast<std::size_t>(key)];
    curve.kind = Curve::Bezier;
    for (int i = 1; i <= 9; ++i) {
        float t = i / 10.0f, u = 1 - t;
        float a = 3 * u * u * t, b = 3 * u * t * t, c = t * t * t;
        curve.samples[(i - 1) * 2] = a * cx1 + b * cx2 + c;
        curve.samples[(i - 1) * 2 + 1] = a * cy1 + b * cy2 + c;
    }
}

float CurveTimeline::curvePercent(int key, float percent) const {
    const Curve& curve = _curves[static_cast<std::size_t>(key)];
    percent = std::clamp(percent, 0.0f, 1.0f);
    switch (curve.kind) {
        case Curve::Linear:
            return percent;
        case Curve::Stepped:
            return 0;
        case Curve::Bezier:
            break;
    }
    // Finds the first sample whose x reaches the progress and interpolates y from the sample
    // before it, starting at (0,0). With control points (0.25,0) and (0.75,1) the first sample is
    // (0.082,0.028), so a progress of 0.041 becomes 0.014.
    float prevX = 0, prevY = 0;
    for (int i = 0; i < 9; ++i) {
        float x = curve.samples[i * 2], y = curve.samples[i * 2 + 1];
        if (x >= percent) {
            float span = x - prevX;
            // Two samples may share an x; taking y directly then avoids a division by zero.
            return span <= 0 ? y : prevY + (y - prevY) * (percent - prevX) / span;
        }
        prevX = x;
        prevY = y;
    }
    // Past the ninth sample the last stretch runs to the curve's end at (1,1).
    float span = 1 - prevX;
    return span <= 0 ? 1 : prevY + (1 - prevY) * (percent - prevX) / span;
}

int CurveTimeline::keyBefore(float time) const {
    // upper_bound finds the first key strictly later than the time, so a time exactly on a key
    // selects that key, and of several keys at one time the last wins. With keys at 0, 1 and 2,
    // time 1 gives index 1.
    auto it = std::upper_bound(_times.begin(), _times.end(), time);
    return static_cast<int>(it - _times.begin()) - 1;
}

void CurveTimeline::locate(float time, int* key, float* percent) const {
    int k = std::max(0, keyBefore(time));
    *key = k;
    *percent = 0;
    // The last key has no successor. Leaving the progress at 0 tells callers not to read the next
    // key's values.
    if (static_cast<std::size_t>(k) + 1 >= _times.size()) return;
    float start = _times[static_cast<std::size_t>(k)], end = _times[static_cast<std::size_t>(k) + 1];
    if (end > start) *percent = curvePercent(k, (time - start) / (end - start));
}

// Reads key 0, so each apply() must first return when it has no keys. The reset is virtual and
// restores the property of the derived timeline.
bool CurveTimeline::beforeFirstKey(Skeleton& skeleton, float time, MixBlend blend) const {
    if (time >= keyTime(0)) return false;
    if (blend == MixBlend::Setup) resetToSetup(skeleton);
    return true;
}

float CurveTimeline::between(const std::vector<float>& values, int key, float percent, std::size_t stride,
                             std::size_t channel) {
    // Key 2 with stride 4 and channel 1 reads index 9 and blends toward index 13. The second read
    // happens only for a positive percent, which keeps the last key within the array.
    std::size_t at = static_cast<std::size_t>(key) * stride + channel;
    float value = values[at];
    if (percent > 0) value += (values[at + stride] - value) * percent;
    return value;
}

// ---- bones

void BoneRotateTimeline::addKey(float time, float angle) {
    addKeyTime(time);
    _angles.push_back(angle);
}

void BoneRotateTimeline::apply(Skeleton& skeleton, float time, float alpha, MixBlend blend) const {
    if (_angles.empty()) return;
    Bone& bone = *skeleton.bones()[static_cast<std::size_t>(_boneIndex)];
    float setup = bone.data().rotation;
    if (beforeFirstKey(skeleton, time, blend)) return;
    int key;
    float percent;
    locate(time, &key, &percent);
    float angle = _angles[static_cast<std::size_t>(key)];
    // Turns the short way between keys: from 170 to -170 the difference of -340 wraps to 20, so
    // halfway is 180 and not 0.
    if (percent > 0) angle += wrapDegrees(_angles[static_cast<std::size_t>(key) + 1] - angle) * percent;
    switch (blend) {
        case MixBlend::Setup:
            bone.rotation = setup + angle * alpha;
            break;
        case MixBlend::Add:
            bone.rotation += wrapDegrees(angle) * alpha;
            // The keyed angle is already an offset from the setup rotation, so it is added without
            // subtracting the setup.
            break;
        case MixBlend::Replace:
            // Wrapping the difference makes the bone turn the short way from its present rotation
            // to the keyed one.
            bone.rotation += wrapDegrees(setup + angle - bone.rotation) * alpha;
            break;
    }
}

void BoneRotateTimeline::resetToSetup(Skeleton& skeleton) const {
    Bone& bone = *skeleton.bones()[static_cast<std::size_t>(_boneIndex)];
    bone.rotation = bone.data().rotation;
}

void BoneVectorTimeline::addKey(float time, float x, float y) {
    addKeyTime(time);
    _values.push_back(x);
    _values.push_back(y);
}

void BoneVectorTimeline::apply(Skeleton& skeleton, float time, float alpha, MixBlend blend) const {
    if (_values.empty()) return;
    Bone& bone = *skeleton.bones()[static_cast<std::size_t>(_boneIndex)];
    const BoneData& data = bone.data();
    // The type picks which pair of bone fields is written and which setup pair goes with it;
    // everything after the switch is shared.
    float *outX, *outY, setupX, setupY;
    switch (_type) {
        case SkeletonTimelineType::Scale:
            outX = &bone.scaleX, outY = &bone.scaleY, setupX = data.scaleX, setupY = data.scaleY;
            break;
        case SkeletonTimelineType::Shear:
            outX = &bone.shearX, outY = &bone.shearY, setupX = data.shearX, setupY = data.shearY;
            break;
        default:
            outX = &bone.x, outY = &bone.y, setupX = data.x, setupY = data.y;
            break;
    }
    if (beforeFirstKey(skeleton, time, blend)) return;
    int key;
    float percent;
    locate(time, &key, &percent);
    // These are still relative to the setup pose. They are made absolute below because
    // blendValue() subtracts the setup itself: setup scale 2 with key 1.5 becomes 3, and Add at
    // alpha 0.5 then adds 0.5.
    float kx = between(_values, key, percent, 2, 0), ky = between(_values, key, percent, 2, 1);
    // Scale keys multiply the setup scale; translate and shear keys add to it.
    if (_type == SkeletonTimelineType::Scale) {
        kx *= setupX;
        ky *= setupY;
    } else {
        kx += setupX;
        ky += setupY;
    }
    *outX = blendValue(*outX, setupX, kx, alpha, blend);
    *outY = blendValue(*outY, setupY, ky, alpha, blend);
}

void BoneVectorTimeline::resetToSetup(Skeleton& skeleton) const {
    Bone& bone = *skeleton.bones()[static_cast<std::size_t>(_boneIndex)];
    const BoneData& data = bone.data();
    switch (_type) {
        case SkeletonTimelineType::Scale:
            bone.scaleX = data.scaleX, bone.scaleY = data.scaleY;
            break;
        case SkeletonTimelineType::Shear:
            bone.shearX = data.shearX, bone.shearY = data.shearY;
            break;
        default:
            bone.x = data.x, bone.y = data.y;
            break;
    }
}

// ---- slots

void SlotColorTimeline::addKey(float time, float r, float g, float b, float a) {
    addKeyTime(time);
    _values.insert(_values.end(), {r, g, b, a});
}

void SlotColorTimeline::apply(Skeleton& skeleton, float time, float alpha, MixBlend blend) const {
    if (_values.empty()) return;
    Slot& slot = *skeleton.slots()[static_cast<std::size_t>(_slotIndex)];
    // Colour keys are absolute, so they go to blendValue() as they are, with the setup colour as
    // its reference.
    const Color4F& setup = slot.data().color;
    if (beforeFirstKey(skeleton, time, blend)) return;
    int key;
    float percent;
    locate(time, &key, &percent);
    float keyed[4];
    for (std::size_t i = 0; i < 4; ++i)
        keyed[i] = between(_values, key, percent, 4, i);
    slot.color.r = blendValue(slot.color.r, setup.r, keyed[0], alpha, blend);
    slot.color.g = blendValue(slot.color.g, setup.g, keyed[1], alpha, blend);
    slot.color.b = blendValue(slot.color.b, setup.b, keyed[2], alpha, blend);
    slot.color.a = blendValue(slot.color.a, setup.a, keyed[3], alpha, blend);
}

void SlotColorTimeline::resetToSetup(Skeleton& skeleton) const {
    Slot& slot = *skeleton.slots()[static_cast<std::size_t>(_slotIndex)];
    slot.color = slot.data().color;
}

void SlotAttachmentTimeline::addKey(float time, const std::string& attachmentName) {
    addKeyTime(time);
    _names.push_back(attachmentName);
}

namespace {
void showByName(Skeleton& skeleton, Slot& slot, const std::string& name) {
    // An empty name clears the slot. Other names are looked up on the skeleton at every call, so
    // the timeline keeps no attachment pointer.
    slot.setAttachment(name.empty() ? nullptr : skeleton.getAttachment(slot.data().index, name));
}
}  // namespace

void SlotAttachmentTimeline::apply(Skeleton& skeleton, float time, float alpha, MixBlend blend) const {
    // The alpha test comes before the first-key check, but Setup passes it at any alpha, so the
    // reset to the setup attachment is still reached.
    if (_names.empty() || !discreteApplies(alpha, blend)) return;
    Slot& slot = *skeleton.slots()[static_cast<std::size_t>(_slotIndex)];
    if (beforeFirstKey(skeleton, time, blend)) return;
    int key = std::max(0, keyBefore(time));
    const std::string& name = _names[static_cast<std::size_t>(key)];
    showByName(skeleton, slot, name);
}

void SlotAttachmentTimeline::resetToSetup(Skeleton& skeleton) const {
    Slot& slot = *skeleton.slots()[static_cast<std::size_t>(_slotIndex)];
    showByName(skeleton, slot, slot.data().attachmentName);
}

void DrawOrderTimeline::addKey(float time, std::vector<int> drawOrder) {
    addKeyTime(time);
    _orders.push_back(std::move(drawOrder));
}

namespace {
// Rebuilds the list from scratch with plain pointers to slots the skeleton owns. A null or empty
// order follows the slot array; otherwise the indices must be valid, and a slot left out of the
// order is absent from the list.
void setDrawOrder(Skeleton& skeleton, const std::vector<int>* order) {
    auto& drawOrder = skeleton.drawOrder();
    const auto& slots = skeleton.slots();
    drawOrder.clear();
    if (!order || order->empty()) {
        for (const auto& slot : slots)
            drawOrder.push_back(slot.get());
        return;
    }
    for (int index : *order)
        drawOrder.push_back(slots[static_cast<std::size_t>(index)].get());
}
}  // namespace

void DrawOrderTimeline::apply(Skeleton& skeleton, float time, float alpha, MixBlend blend) const {
    if (_orders.empty() || !discreteApplies(alpha, blend)) return;
    if (beforeFirstKey(skeleton, time, blend)) return;
    setDrawOrder(skeleton, &_orders[static_cast<std::size_t>(std::max(0, keyBefore(time)))]);
}

void DrawOrderTimeline::resetToSetup(Skeleton& skeleton) const {
    setDrawOrder(skeleton, nullptr);
}

void DeformTimeline::addKey(float time, std::vector<float> offsets) {
    addKeyTime(time);
    _offsets.push_back(std::move(offsets));
}

void DeformTimeline::apply(Skeleton& skeleton, float time, float alpha, MixBlend blend) const {
    if (_offsets.empty()) return;
    Slot& slot = *skeleton.slots()[static_cast<std::size_t>(_slotIndex)];
    Attachment* shown = slot.attachment();
    // The type test must precede the cast below, which is unchecked. Both exits also come before
    // the first-key reset, so this timeline does not clear offsets while an unrelated attachment
    // is shown.
    if (!shown || !(shown->isMesh() || shown->type() == AttachmentType::BoundingBox)) return;
    if (!static_cast<VertexAttachment*>(shown)->takesDeformOf(_attachment)) return;
    std::vector<float>& deform = slot.deform();
    if (beforeFirstKey(skeleton, time, blend)) return;
    int key;
    float percent;
    locate(time, &key, &percent);
    const std::vector<float>& from = _offsets[static_cast<std::size_t>(key)];
    // Null when the key is held, which covers the last key, where no following entry exists.
    // Otherwise both keys must have the same number of offsets, as the loop indexes them together.
    const std::vector<float>* to = percent > 0 ? &_offsets[static_cast<std::size_t>(key) + 1] : nullptr;
    std::size_t length = from.size();
    // An array of another length cannot hold offsets for these vertices, so mixing starts again
    // from zero. A matching array is kept for Add and Replace, which build on its contents.
    if (blend == MixBlend::Setup || deform.size() != length) deform.assign(length, 0.0f);
    for (std::size_t i = 0; i < length; ++i) {
        float keyed = to ? from[i] + ((*to)[i] - from[i]) * percent : from[i];
        // The setup value of an offset is 0. Going from 4 to 8 at percent 0.25 gives 5, and Add at
        // alpha 0.5 then adds 2.5.
        deform[i] = blendValue(deform[i], 0, keyed, alpha, blend);
    }
}

void DeformTimeline::resetToSetup(Skeleton& skeleton) const {
    // Clearing removes the offsets altogether; a later apply() sizes the array again.
    skeleton.slots()[static_cast<std::size_t>(_slotIndex)]->deform().clear();
}

// ---- constraints

void IkConstraintTimeline::addKey(float time, float mix, int bendDirection) {
    addKeyTime(time);
    _mixes.push_back(mix);
    _bends.push_back(bendDirection);
}

void IkConstraintTimeline::apply(Skeleton& skeleton, float time, float alpha, MixBlend blend) const {
    if (_mixes.empty()) return;
    IkConstraint& ik = *skeleton.ikConstraints()[static_cast<std::size_t>(_index)];
    const IkConstraintData& data = ik.data();
    if (beforeFirstKey(skeleton, time, blend)) return;
    int key;
    float percent;
    locate(time, &key, &percent);
    ik.mix = blendValue(ik.mix, data.mix, between(_mixes, key, percent), alpha, blend);
    // A bend direction has no in-between values, so it comes from the earlier key and ignores the
    // eased progress.
    if (discreteApplies(alpha, blend)) ik.bendDirection = _bends[static_cast<std::size_t>(key)];
}

void IkConstraintTimeline::resetToSetup(Skeleton& skeleton) const {
    skeleton.ikConstraints()[static_cast<std::size_t>(_index)]->setToSetupPose();
}

void TransformConstraintTimeline::addKey(float time, float translateMix) {
    addKeyTime(time);
    _mixes.push_back(translateMix);
}

void TransformConstraintTimeline::apply(Skeleton& skeleton, float time, float alpha, MixBlend blend) const {
    if (_mixes.empty()) return;
    TransformConstraint& tc = *skeleton.transformConstraints()[static_cast<std::size_t>(_index)];
    float setup = tc.data().translateMix;
    if (beforeFirstKey(skeleton, time, blend)) return;
    int key;
    float percent;
    locate(time, &key, &percent);
    // The setup mix is the reference for the Setup and Add blends; Replace moves from the present
    // mix alone.
    tc.translateMix = blendValue(tc.translateMix, setup, between(_mixes, key, percent), alpha, blend);
}

void TransformConstraintTimeline::resetToSetup(Skeleton& skeleton) const {
    skeleton.transformConstraints()[static_cast<std::size_t>(_index)]->setToSetupPose();
}

// ---- events

void SkeletonEventTimeline::addKey(SkeletonEvent event) {
    // Inserting after keys of equal time keeps them in the order they were added, and the
    // ascending order is what lets collect() stop early.
    auto at = std::upper_bound(_keys.begin(), _keys.end(), event.time,
                               [](float time, const SkeletonEvent& key) { return time < key.time; });
    _keys.insert(at, std::move(event));
}

void SkeletonEventTimeline::collect(float from, float to, std::vector<SkeletonEvent>* out) const {
    for (const SkeletonEvent& key : _keys) {
        // The start is excluded and the end included, so back-to-back steps report a key once: an
        // event at 0.5 belongs to the step from 0 to 0.5, not to the one from 0.5 to 1. Equal
        // bounds report nothing.
        if (key.time <= from) continue;
        if (key.time > to) break;
        out->push_back(key);
    }
}

}  // namespace engine
