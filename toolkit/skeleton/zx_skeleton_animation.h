#pragma once
// ZXSkeletonAnimation: the skeleton node of the game (characters, partners, props): the
// engine's animated skeleton node with the ZXBase mix-in, so a skeleton is tapped and
// dragged like any other node.
//
// On top of the runtime it adds creation from the shared skeleton data cache, short-hand
// animation control, slot and bone positions, nodes that follow a bone or a slot's
// attachment every frame, slot opacity fades, hit tests on the skeleton's bounds, cloning,
// and replacing a slot's picture (zx_skeleton_animation_slot_texture.cpp).
//
// Bound nodes are held weakly: a binding whose node was destroyed is dropped on the next
// frame. A slot has at most one replacement picture at a time; the node owns it (with its
// one-region atlas and loader) and disposes it when it is replaced, cleared or the node
// goes, never while a slot still shows it.
//
// The class is spread over: zx_skeleton_animation.cpp (creation, animations, bounds,
// touch, clone, lifecycle), zx_skeleton_animation_bones.cpp (slot and bone queries,
// bindings, fades) and zx_skeleton_animation_slot_texture.cpp. GL thread only.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "engine/math/types.h"
#include "engine/math/vec2.h"
#include "engine/skeleton/atlas.h"
#include "engine/skeleton/attachment_loader.h"
#include "engine/skeleton/region_attachment.h"
#include "engine/skeleton/skeleton_animation.h"
#include "toolkit/nodes/zx_base.h"
#include "toolkit/skeleton/zx_skeleton_data.h"

namespace engine {
class AnimationClip;
class Attachment;
class Bone;
class Image;
class Slot;
class Texture2D;
struct SkeletonEventData;
}  // namespace engine

class ZXSkeletonAnimation : public engine::SkeletonAnimation, public ZXBase {
  public:
    // The name of the region (and attachment) of every replacement picture.
    static constexpr const char* kReplacementName = "zxattachment";
    // The page name under which a texture object becomes a one-region atlas.
    static constexpr const char* kSlotTextureKey = "_slotTextureKey_";

    // ---- creation; autoreleased nodes, or null with a log line
    // base + ".json" and base + ".atlas", through the cache.
    static ZXSkeletonAnimation* createWithFile(const std::string& base, float scale = 1);
    // Through the cache (built now when absent). The scale is not used and the file
    // names are not recorded.
    static ZXSkeletonAnimation* createWithFile(const std::string& json, const std::string& atlas,
                                               float scale = 1);
    // The runtime reads the JSON over the caller's atlas; the node owns the data.
    static ZXSkeletonAnimation* createWithFile(const std::string& json, std::shared_ptr<engine::Atlas> atlas,
                                               float scale = 1);
    // Retains the entry; the node does not own the data.
    static ZXSkeletonAnimation* createWithData(ZXSkeletonData* data);
    // Shares the runtime data; the node does not own it.
    static ZXSkeletonAnimation* createWithData(engine::SkeletonData* data);
    // The runtime reads both files itself, the node owns the data and records both paths.
    static ZXSkeletonAnimation* createWithOwnFiles(const std::string& json, const std::string& atlas,
                                                   float scale = 1);

    ~ZXSkeletonAnimation() override;

    // ---- files and data
    const std::string& getSkeletonDataFile() const { return _skeletonDataFile; }
    void setSkeletonDataFile(const std::string& file) { _skeletonDataFile = file; }
    const std::string& getAtlasFile() const { return _atlasFile; }
    void setAtlasFile(const std::string& file) { _atlasFile = file; }
    bool isOwnsSkeletonData() const { return ownsSkeletonData(); }
    // The cache entry the node was made from, or null.
    ZXSkeletonData* getZXSkeletonData() const { return _skeletonDataEntry.get(); }

    // ---- animations (entries are the runtime's; null for a name the skeleton lacks)
    // Plays forwards again after a reverse play.
    engine::TrackEntry* playAnimation(const std::string& name, bool loop = false, int track = 0);
    using engine::SkeletonAnimation::addAnimation;
    engine::TrackEntry* addAnimation(const std::string& name, bool loop, int track, float delay);
    void stopAnimation(int track = 0);
    void stopAllAnimation();
    // Starts at the end (a looping animation 10000 loops in) and runs backwards.
    engine::TrackEntry* playAnimationReverse(const std::string& name, bool loop = false);
    void pauseAllAnimation();
    void resumeAllAnimation(float scale = 1);
    void pauseAnimation(engine::TrackEntry* entry);
    void resumeAnimation(engine::TrackEntry* entry, float scale = 1);
    void seekAnimation(engine::TrackEntry* entry, float time);
    // True when the track has no entry or its time has reached the animation's duration.
    bool isSkeletonAniCompleted(int track = 0) const;
    bool isAnimationLoop(int track = 0) const;
    engine::AnimationClip* getAnimation(const std::string& name) const;
    engine::SkeletonEventData* getEvent(const std::string& name) const;
    // The current entry's animation; "" without one.
    std::string getPlayingAnimationName(int track = 0) const;
    // The animation that last started on the track; "" when none did.
    std::string getAnimationName(int track = 0) const;
    // The time of the first key of the event (whose text equals `text` when it is not
    // empty) in the animation's event timelines (all with -1, else the timeline of that
    // index); -1 when the animation or the key is missing.
    float getAnimationEventTime(const std::string& animation, const std::string& event,
                                const std::string& text = "", int timeline = -1) const;
    // The track is not used: mixes belong to the node's state.
    void setAnimationMix(const std::string& from, const std::string& to, float duration, int track = 0);
    // The duration for every ordered pair of different names.
    void setAnimationMix(const std::vector<std::string>& names, float duration, int track = 0);

    // ---- slots and bones ("root" is the skeleton's first bone). Missing names give the
    // zero point, or false.
    engine::Vec2 getSlotPosition(const std::string& slot) const;
    engine::Vec2 getSlotWorldPosition(const std::string& slot) const;
    engine::Vec2 getBonePosition(const std::string& bone) const;
    engine::Vec2 getBoneWorldPosition(const std::string& bone) const;
    // The point of the slot's region picture that lies on its bone; (0.5, 0.5) when the
    // slot shows no region.
    engine::Vec2 getSlotAnchorPoint(const std::string& slot) const;
    // Anchor as above, position in the parent's space, the region's size and the slot
    // bone's local rotation. False for a slot without a region.
    bool getSlotInfo(const std::string& slot, engine::Vec2* anchor, engine::Vec2* position,
                     engine::Size* size, float* rotation) const;
    void setSlotOpacity(const std::string& slot, uint8_t opacity);
    // 255 for a missing slot.
    uint8_t getSlotOpacity(const std::string& slot) const;
    // Nothing for a missing slot, a duration of 0 or less, or the opacity it has now; a
    // new fade of a slot replaces its running one.
    void slotFadeTo(const std::string& slot, float duration, uint8_t opacity);
    void slotFadeIn(const std::string& slot, float duration) { slotFadeTo(slot, duration, 255); }
    void slotFadeOut(const std::string& slot, float duration) { slotFadeTo(slot, duration, 0); }
    void stopSlotFadeTo(const std::string& slot);
    void clearSlotFadeTo();

    // ---- nodes that follow the skeleton, placed after each frame's pose. A bound node
    // without a parent is skipped until it has one again.
    // False when the skeleton has no such bone.
    bool bindNodeToBone(engine::Node* node, const std::string& bone,
                        const engine::Vec2& offset = engine::Vec2(), bool followRotation = false,
                        float rotationOffset = 0, bool followScale = false, float scaleFactor = 1);
    // Follows a region attachment of the slot: the named one ("" for none), else the slot's
    // current, else its setup one. False for a missing slot or when that attachment is
    // missing or not a region.
    bool bindNodeToSlotAttachment(engine::Node* node, const std::string& slot,
                                  const std::string& attachmentName = "", bool followRotation = false,
                                  bool followScale = false, const engine::Vec2& offset = engine::Vec2(),
                                  float rotationOffset = 0, float scaleFactor = 1);
    // Removes the node's first binding.
    void removeBindNode(engine::Node* node);

    // ---- slot pictures (zx_skeleton_animation_slot_texture.cpp)
    // Shows the whole image file in the slot, in the box of the part it replaces (the
    // slot's setup attachment, else its current one), upside down with flip. The previous
    // replacement of the slot is disposed once the new one is ready; false (with a log
    // line, the old picture kept) when the slot or the file is missing.
    bool setSlotTexture(const std::string& slot, const std::string& file,
                        const std::string& format = "RGBA8888", bool flip = false);
    // The same for a texture object, which the new atlas page retains.
    bool setSlotTexture(const std::string& slot, engine::Texture2D* texture, bool flip = false);
    // Disposes the slot's replacement and leaves the slot with no attachment.
    void clearSlotTexture(const std::string& slot);
    // Disposes the slot's replacement; a slot showing it is left with no attachment.
    void disposeSlotAttachment(const std::string& slot);
    // Whether the slot has a replacement picture made here.
    bool hasSlotTexture(const std::string& slot) const;
    // Writes the image into the pixels of the slot's region in its atlas page, which every
    // node of the same data shows. The attachment is the named one ("" for none), else the
    // slot's current, else its setup one. The image must be upright and exactly the
    // region's picture size (a region packed rotated is turned into place). False with a
    // log line otherwise, for a missing slot or attachment and for attachments without a
    // picture.
    bool setSlotAttachmentTexture(const std::string& slot, const std::string& attachmentName,
                                  engine::Image* image);
    bool setSlotAttachmentTexture(const std::string& slot, const std::string& attachmentName,
                                  const std::string& file);
    bool setSlotAttachmentTexture(const std::string& slot, const std::string& file);
    // Transparent pixels (all bytes 0).
    bool setSlotAttachmentTextureBlank(const std::string& slot, const std::string& attachmentName = "");

    // ---- touch and bounds
    // The customize touch rectangle, in node space, of that size around the anchor point.
    void setTouchAbleSize(const engine::Size& size);
    // With a rotation, the node-space rectangle through the node-to-parent transform;
    // otherwise the renderer's box. Never of negative size, mirrored or not.
    engine::Rect getBoundingBox() const override;
    engine::Size getContentScaleSize() override;
    engine::Rect getContentRectInWorld() override;
    // The skeleton's bounds in node space, whatever the position, scale, mirroring or turn;
    // empty when nothing is shown or a scale is 0.
    engine::Rect getContentRectInNode() override;

    // Pictures belong to the atlas: these do nothing for a skeleton.
    void loadSpriteTexture(bool async) override {}
    void unloadSpriteTexture() override {}
    void loadSpriteTextureAddSuffix(const std::string& suffix, const std::string& file, bool async) override {
    }
    void loadSpriteTextureRemoveSuffix(const std::string& suffix, bool async) override {}

    // ---- cloning: animations, slot pictures, bindings and fades are not cloned
    ZXBase* clone(bool copyTouch, bool cloneOtherChildren) override;
    // Over the same runtime data, without children.
    ZXSkeletonAnimation* cloneWithSkeletonData(bool copyProperties, bool copyTouch);

    // ---- engine node
    void update(float dt) override;
    void onEnter() override;
    void onExit() override;
    void onAnimationStateEvent(engine::TrackEntry* entry, engine::AnimationEventType type,
                               const engine::SkeletonEvent* event, int loopCount) override;

  protected:
    ZXSkeletonAnimation();
    int zxInstanceType() const override { return 3; }

  private:
    // A replacement picture: the one-region atlas, the attachment made from it and the
    // loader over that atlas, all owned here, and the slot it was made for.
    struct SlotAttachment {
        std::shared_ptr<engine::Atlas> atlas;
        std::unique_ptr<engine::RegionAttachment> attachment;
        std::unique_ptr<engine::AtlasAttachmentLoader> loader;
        engine::Slot* slot = nullptr;
    };
    struct Binding {
        engine::WeakRef<engine::Node> node;
        engine::Bone* root = nullptr;
        engine::Bone* bone = nullptr;
        engine::Vec2 offset;
        bool followRotation = false;
        float rotationOffset = 0;
        bool followScale = false;
        float scaleFactor = 1;
        // Owned by the skeleton data or by a replacement of this node; null to follow the bone.
        engine::RegionAttachment* attachment = nullptr;
    };
    struct SlotFade {
        engine::Slot* slot;
        float speed;   // alpha per second, signed
        float target;  // 0..1
    };

    static ZXSkeletonAnimation* finish(ZXSkeletonAnimation* node, bool initialised);
    void copyLookInto(ZXSkeletonAnimation* copy, bool copyTouch) const;
    void updateBindings();
    void updateFades(float dt);
    // The slot's setup-pose attachment, else null.
    engine::Attachment* setupAttachment(const engine::Slot& slot) const;
    bool writeSlotPixels(const std::string& slot, const std::string& attachmentName,
                         const engine::Image* image);
    bool replaceSlotPicture(engine::Slot* slot, engine::Texture2D* texture, const std::string& pageName,
                            const std::string& format, bool flip);
    // Drops the slot's replacement record (the slot no longer showing it); false when none.
    bool disposeReplacementOf(const engine::Slot* slot);

    std::string _skeletonDataFile;
    std::string _atlasFile;
    engine::RefPtr<ZXSkeletonData> _skeletonDataEntry;
    std::vector<std::unique_ptr<SlotAttachment>> _slotAttachments;
    std::vector<Binding> _boneBindings;
    std::vector<SlotFade> _slotFades;
    std::map<int, std::string> _trackAnimationNames;
};
