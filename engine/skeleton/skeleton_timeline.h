#pragma once
// Keyed values of one property over an animation's time, and how they are laid onto
// a skeleton.
//
// Values between keys follow the key's curve: linear, stepped (hold until the next
// key) or a cubic Bezier sampled at ten points. Bone keys are relative to the setup
// pose (rotation and translation added, scale multiplied), the others absolute.

#include <string>
#include <vector>

#include "engine/skeleton/skeleton_event.h"

namespace engine {

class Skeleton;
class VertexAttachment;

enum class SkeletonTimelineType {
    Rotate,
    Translate,
    Scale,
    Shear,
    Color,
    Attachment,
    Event,
    DrawOrder,
    Deform,
    IkConstraint,
    TransformConstraint,
};

// How a timeline's value meets what the property holds:
//  Setup:   value = setup + (keyed - setup) x alpha (the track-0 entry alone);
//  Add:     value += (keyed - setup) x alpha (weights that sum to 1 after a reset to
//           setup: track-0 mixing);
//  Replace: value += (keyed - value) x alpha (higher tracks over lower ones).
// Discrete values (attachments, draw order, bend direction) change when alpha is at
// least 0.5 (Add, Replace) or always (Setup).
enum class MixBlend { Setup, Add, Replace };

class SkeletonTimeline {
  public:
    virtual ~SkeletonTimeline() = default;
    virtual SkeletonTimelineType type() const = 0;
    // Poses the property at animation time `time` (0..duration).
    virtual void apply(Skeleton& skeleton, float time, float alpha, MixBlend blend) const = 0;
    virtual void resetToSetup(Skeleton& skeleton) const = 0;
    virtual float lastKeyTime() const = 0;
    virtual int keyCount() const = 0;
};

// Keys at times, each with a curve toward the next key.
class CurveTimeline : public SkeletonTimeline {
  public:
    int keyCount() const override { return static_cast<int>(_times.size()); }
    float lastKeyTime() const override { return _times.empty() ? 0 : _times.back(); }
    float keyTime(int key) const { return _times[static_cast<std::size_t>(key)]; }

    // The curve from `key` to the next one; new keys start linear.
    void setLinear(int key);
    void setStepped(int key);
    void setBezier(int key, float cx1, float cy1, float cx2, float cy2);
    // Eased progress (0..1) between `key` and the next for a linear progress.
    float curvePercent(int key, float percent) const;

  protected:
    int addKeyTime(float time);
    // The last key at or before `time`; -1 before the first.
    int keyBefore(float time) const;
    // Key and eased progress toward the next key for `time` at or after the first key;
    // the progress is 0 on and after the last key.
    void locate(float time, int* key, float* percent) const;
    // Before the first key a timeline poses nothing, but the Setup blend puts the setup pose
    // back: true when `time` is before the first key (and that is done).
    bool beforeFirstKey(Skeleton& skeleton, float time, MixBlend blend) const;
    // Channel `channel` of keys that hold `stride` values each, from `key` toward the next
    // key by `percent`.
    static float between(const std::vector<float>& values, int key, float percent, std::size_t stride = 1,
                         std::size_t channel = 0);

  private:
    struct Curve {
        enum Kind : unsigned char { Linear, Stepped, Bezier } kind = Linear;
        float samples[18] = {};  // x, y of the nine inner sample points
    };
    std::vector<float> _times;
    std::vector<Curve> _curves;
};

class BoneRotateTimeline : public CurveTimeline {
  public:
    explicit BoneRotateTimeline(int boneIndex) : _boneIndex(boneIndex) {}
    SkeletonTimelineType type() const override { return SkeletonTimelineType::Rotate; }
    int boneIndex() const { return _boneIndex; }
    // Degrees added to the setup rotation.
    void addKey(float time, float angle);
    void apply(Skeleton& skeleton, float time, float alpha, MixBlend blend) const override;
    void resetToSetup(Skeleton& skeleton) const override;

  private:
    int _boneIndex;
    std::vector<float> _angles;
};

// Translate, scale and shear: two values per key.
class BoneVectorTimeline : public CurveTimeline {
  public:
    BoneVectorTimeline(SkeletonTimelineType type, int boneIndex) : _type(type), _boneIndex(boneIndex) {}
    SkeletonTimelineType type() const override { return _type; }
    int boneIndex() const { return _boneIndex; }
    void addKey(float time, float x, float y);
    void apply(Skeleton& skeleton, float time, float alpha, MixBlend blend) const override;
    void resetToSetup(Skeleton& skeleton) const override;

  private:
    SkeletonTimelineType _type;
    int _boneIndex;
    std::vector<float> _values;  // x, y per key
};

class SlotColorTimeline : public CurveTimeline {
  public:
    explicit SlotColorTimeline(int slotIndex) : _slotIndex(slotIndex) {}
    SkeletonTimelineType type() const override { return SkeletonTimelineType::Color; }
    int slotIndex() const { return _slotIndex; }
    void addKey(float time, float r, float g, float b, float a);
    void apply(Skeleton& skeleton, float time, float alpha, MixBlend blend) const override;
    void resetToSetup(Skeleton& skeleton) const override;

  private:
    int _slotIndex;
    std::vector<float> _values;  // r, g, b, a per key
};

class SlotAttachmentTimeline : public CurveTimeline {
  public:
    explicit SlotAttachmentTimeline(int slotIndex) : _slotIndex(slotIndex) {}
    SkeletonTimelineType type() const override { return SkeletonTimelineType::Attachment; }
    int slotIndex() const { return _slotIndex; }
    // "" shows nothing.
    void addKey(float time, const std::string& attachmentName);
    const std::string& keyName(int key) const { return _names[static_cast<std::size_t>(key)]; }
    void apply(Skeleton& skeleton, float time, float alpha, MixBlend blend) const override;
    void resetToSetup(Skeleton& skeleton) const override;

  private:
    int _slotIndex;
    std::vector<std::string> _names;
};

class DrawOrderTimeline : public CurveTimeline {
  public:
    SkeletonTimelineType type() const override { return SkeletonTimelineType::DrawOrder; }
    // Slot indices back to front; empty means the setup order.
    void addKey(float time, std::vector<int> drawOrder);
    void apply(Skeleton& skeleton, float time, float alpha, MixBlend blend) const override;
    void resetToSetup(Skeleton& skeleton) const override;

  private:
    std::vector<std::vector<int>> _orders;
};

// Offsets of a vertex attachment's vertices, for one slot.
class DeformTimeline : public CurveTimeline {
  public:
    DeformTimeline(int slotIndex, const VertexAttachment* attachment)
        : _slotIndex(slotIndex), _attachment(attachment) {}
    SkeletonTimelineType type() const override { return SkeletonTimelineType::Deform; }
    int slotIndex() const { return _slotIndex; }
    const VertexAttachment* attachment() const { return _attachment; }
    // `offsets` has the attachment's deform length.
    void addKey(float time, std::vector<float> offsets);
    void apply(Skeleton& skeleton, float time, float alpha, MixBlend blend) const override;
    void resetToSetup(Skeleton& skeleton) const override;

  private:
    int _slotIndex;
    const VertexAttachment* _attachment;  // owned by a skin of the same data
    std::vector<std::vector<float>> _offsets;
};

class IkConstraintTimeline : public CurveTimeline {
  public:
    explicit IkConstraintTimeline(int constraintIndex) : _index(constraintIndex) {}
    SkeletonTimelineType type() const override { return SkeletonTimelineType::IkConstraint; }
    int constraintIndex() const { return _index; }
    void addKey(float time, float mix, int bendDirection);
    void apply(Skeleton& skeleton, float time, float alpha, MixBlend blend) const override;
    void resetToSetup(Skeleton& skeleton) const override;

  private:
    int _index;
    std::vector<float> _mixes;
    std::vector<int> _bends;
};

class TransformConstraintTimeline : public CurveTimeline {
  public:
    explicit TransformConstraintTimeline(int constraintIndex) : _index(constraintIndex) {}
    SkeletonTimelineType type() const override { return SkeletonTimelineType::TransformConstraint; }
    int constraintIndex() const { return _index; }
    void addKey(float time, float translateMix);
    void apply(Skeleton& skeleton, float time, float alpha, MixBlend blend) const override;
    void resetToSetup(Skeleton& skeleton) const override;

  private:
    int _index;
    std::vector<float> _mixes;
};

// Events fire as the time passes their keys; they pose nothing.
class SkeletonEventTimeline : public SkeletonTimeline {
  public:
    SkeletonTimelineType type() const override { return SkeletonTimelineType::Event; }
    void addKey(SkeletonEvent event);
    const std::vector<SkeletonEvent>& keys() const { return _keys; }
    int keyCount() const override { return static_cast<int>(_keys.size()); }
    float lastKeyTime() const override { return _keys.empty() ? 0 : _keys.back().time; }
    void apply(Skeleton&, float, float, MixBlend) const override {}
    void resetToSetup(Skeleton&) const override {}
    // Appends the keys with from < time <= to (from < 0 includes keys at 0).
    void collect(float from, float to, std::vector<SkeletonEvent>* out) const;

  private:
    std::vector<SkeletonEvent> _keys;  // ascending time
};

}  // namespace engine
