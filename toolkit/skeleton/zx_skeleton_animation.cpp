// ZXSkeletonAnimation: creation, animation control, bounds, touch, cloning and lifecycle.
#include "toolkit/skeleton/zx_skeleton_animation.h"

#include <cmath>

#include "engine/base/log.h"
#include "engine/math/mat4.h"
#include "engine/skeleton/animation_clip.h"
#include "engine/skeleton/atlas.h"
#include "engine/skeleton/skeleton_texture_glue.h"
#include "toolkit/skeleton/zx_skeleton_data_cache.h"

namespace {
const char* const kTag = "ZXSkeletonAnimation";
}  // namespace

ZXSkeletonAnimation::ZXSkeletonAnimation() : ZXBase(this) {
    // With cascading on, opacity and colour set on the skeleton also reach its child nodes.
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
}

ZXSkeletonAnimation::~ZXSkeletonAnimation() {
    // No slot may point at a replacement once it is gone.
    while (!_slotAttachments.empty())
        disposeReplacementOf(_slotAttachments.back()->slot);
    _boneBindings.clear();
    _slotFades.clear();
    _trackAnimationNames.clear();
    // The runtime base holds its own references to the data (and, through the data's
    // attachments, to the atlas), so dropping the entry here frees nothing it still reads.
    _skeletonDataEntry.reset();
}

// ---- creation

ZXSkeletonAnimation* ZXSkeletonAnimation::finish(ZXSkeletonAnimation* node, bool initialised) {
    // The node arrives with the single reference from new: a failed one is released here, a good
    // one is handed to the autorelease pool.
    if (!initialised) {
        node->release();
        return nullptr;
    }
    node->autorelease();
    return node;
}

ZXSkeletonAnimation* ZXSkeletonAnimation::createWithFile(const std::string& base, float scale) {
    // Both arguments are strings, so this picks the overload that goes through the cache, not the
    // one that takes a loaded atlas.
    return createWithFile(base + ".json", base + ".atlas", scale);
}

ZXSkeletonAnimation* ZXSkeletonAnimation::createWithFile(const std::string& json, const std::string& atlas,
                                                         float) {
    ZXSkeletonData* data = ZXSkeletonDataCache::getInstance()->addSkeletonData(json, atlas);
    return data ? createWithData(data) : nullptr;
}

ZXSkeletonAnimation* ZXSkeletonAnimation::createWithFile(const std::string& json,
                                                         std::shared_ptr<engine::Atlas> atlas, float scale) {
    auto* node = new ZXSkeletonAnimation();
    // initAnimation runs only when the skeleton data has loaded, as the && stops at the first
    // failure.
    return finish(node, node->initWithFile(json, std::move(atlas), scale) && node->initAnimation());
}

ZXSkeletonAnimation* ZXSkeletonAnimation::createWithData(ZXSkeletonData* data) {
    if (!data) return nullptr;
    auto* node = new ZXSkeletonAnimation();
    // The entry is held before initialisation, so the data it wraps stays alive for as long as the
    // node reads it. The false below tells the runtime that the node does not own that data.
    node->_skeletonDataEntry = data;
    return finish(node, node->initWithData(data->getSkeletonData(), false) && node->initAnimation());
}

ZXSkeletonAnimation* ZXSkeletonAnimation::createWithData(engine::SkeletonData* data) {
    if (!data) return nullptr;
    auto* node = new ZXSkeletonAnimation();
    return finish(node, node->initWithData(data, false) && node->initAnimation());
}

ZXSkeletonAnimation* ZXSkeletonAnimation::createWithOwnFiles(const std::string& json,
                                                             const std::string& atlas, float scale) {
    std::string error;
    // The atlas is read first because the skeleton's attachments are resolved against its regions
    // while the JSON is read.
    auto pages = engine::Atlas::createFromFile(atlas, engine::skeletonTextureLoader(), &error);
    if (!pages) {
        engine::log(engine::LogPriority::Error, kTag, "cannot read skeleton atlas: %s", error.c_str());
        return nullptr;
    }
    ZXSkeletonAnimation* node = createWithFile(json, std::move(pages), scale);
    if (!node) return nullptr;
    // clone() needs both paths to load the skeleton again, as this node owns its data.
    node->_skeletonDataFile = json;
    node->_atlasFile = atlas;
    return node;
}

// ---- animations

engine::TrackEntry* ZXSkeletonAnimation::playAnimation(const std::string& name, bool loop, int track) {
    // A reverse play leaves the time scale at -1. Flipping the sign keeps the speed, so -2 becomes
    // 2, while a paused node at 0 stays paused.
    if (getTimeScale() < 0) setTimeScale(-getTimeScale());
    return setAnimation(track, name, loop);
}

engine::TrackEntry* ZXSkeletonAnimation::addAnimation(const std::string& name, bool loop, int track,
                                                      float delay) {
    return engine::SkeletonAnimation::addAnimation(track, name, loop, delay);
}

void ZXSkeletonAnimation::stopAnimation(int track) {
    clearTrack(track);
}

void ZXSkeletonAnimation::stopAllAnimation() {
    clearTracks();
}

engine::TrackEntry* ZXSkeletonAnimation::playAnimationReverse(const std::string& name, bool loop) {
    // Plays on track 0, moves the time to the end with one large update, then turns the time scale
    // negative. The negative scale belongs to the node, so other tracks run backwards as well.
    engine::TrackEntry* entry = playAnimation(name, loop, 0);
    if (!entry) return nullptr;
    // The jump below is multiplied by the time scale, so it must be 1 for the update to cover
    // exactly `end` seconds.
    setTimeScale(1);
    float duration = entry->animation()->duration();
    // Far into a looping animation, so it can run backwards for a long time.
    float end = (loop ? duration * 10000 : duration) - 0.01f;
    // A 2 second animation starts at 1.99, or at about 19999.99 when looping. The max keeps an
    // animation shorter than 0.01 seconds from giving a negative step.
    update(std::max(end, 0.0f));
    setTimeScale(-1);
    return entry;
}

void ZXSkeletonAnimation::pauseAllAnimation() {
    // Freezes the whole node through its time scale, whereas pauseAnimation stops one entry and
    // lets the other tracks run.
    setTimeScale(0);
}

void ZXSkeletonAnimation::resumeAllAnimation(float scale) {
    setTimeScale(scale);
}

void ZXSkeletonAnimation::pauseAnimation(engine::TrackEntry* entry) {
    if (entry) entry->timeScale = 0;
}

void ZXSkeletonAnimation::resumeAnimation(engine::TrackEntry* entry, float scale) {
    if (entry) entry->timeScale = scale;
}

void ZXSkeletonAnimation::seekAnimation(engine::TrackEntry* entry, float time) {
    if (entry) entry->setTime(time);
}

bool ZXSkeletonAnimation::isSkeletonAniCompleted(int track) const {
    engine::TrackEntry* entry = getCurrent(track);
    return !entry || !entry->animation() || entry->time() >= entry->animation()->duration();
}

bool ZXSkeletonAnimation::isAnimationLoop(int track) const {
    if (track < 0 || track >= getState()->trackCount()) return false;
    engine::TrackEntry* entry = getCurrent(track);
    return entry && entry->loop;
}

engine::AnimationClip* ZXSkeletonAnimation::getAnimation(const std::string& name) const {
    return _data->findAnimation(name);
}

engine::SkeletonEventData* ZXSkeletonAnimation::getEvent(const std::string& name) const {
    return _data->findEvent(name);
}

std::string ZXSkeletonAnimation::getPlayingAnimationName(int track) const {
    // Reads the live entry, so the result is empty once the track has none. getAnimationName reads
    // the recorded names instead, which are kept when a track stops.
    engine::TrackEntry* entry = getCurrent(track);
    return entry && entry->animation() ? entry->animation()->name() : "";
}

std::string ZXSkeletonAnimation::getAnimationName(int track) const {
    auto it = _trackAnimationNames.find(track);
    return it == _trackAnimationNames.end() ? "" : it->second;
}

float ZXSkeletonAnimation::getAnimationEventTime(const std::string& animation, const std::string& event,
                                                 const std::string& text, int timeline) const {
    const engine::AnimationClip* clip = getAnimation(animation);
    if (!clip) return -1;
    const auto& timelines = clip->timelines();
    for (std::size_t i = 0; i < timelines.size(); ++i) {
        // The index counts all timelines of the clip, not just the event ones, so the index of
        // another kind of timeline gives -1.
        if (timeline >= 0 && static_cast<std::size_t>(timeline) != i) continue;
        if (timelines[i]->type() != engine::SkeletonTimelineType::Event) continue;
        for (const engine::SkeletonEvent& key :
             static_cast<engine::SkeletonEventTimeline&>(*timelines[i]).keys()) {
            if (!key.data || key.data->name != event) continue;
            if (!text.empty() && key.stringValue != text) continue;
            // The first match in timeline order wins, so with several event timelines it need not
            // be the earliest in time.
            return key.time;
        }
    }
    return -1;
}

void ZXSkeletonAnimation::setAnimationMix(const std::string& from, const std::string& to, float duration,
                                          int) {
    setMix(from, to, duration);
}

void ZXSkeletonAnimation::setAnimationMix(const std::vector<std::string>& names, float duration, int) {
    // Mixes are directional, so both orders are set: three different names give six mixes.
    for (const std::string& from : names)
        for (const std::string& to : names)
            if (from != to) setMix(from, to, duration);
}

void ZXSkeletonAnimation::onAnimationStateEvent(engine::TrackEntry* entry, engine::AnimationEventType type,
                                                const engine::SkeletonEvent* event, int loopCount) {
    if (type == engine::AnimationEventType::Start && entry) {
        int track = entry->trackIndex();
        engine::TrackEntry* current = getCurrent(track);
        // The name is stored before the base handler runs, so whatever that handler triggers
        // already reads the new one.
        if (current && current->animation()) _trackAnimationNames[track] = current->animation()->name();
    }
    engine::SkeletonAnimation::onAnimationStateEvent(entry, type, event, loopCount);
}

// ---- touch and bounds

void ZXSkeletonAnimation::setTouchAbleSize(const engine::Size& size) {
    const engine::Vec2& anchor = getAnchorPoint();
    // Node space has its origin at the anchor here: a size of 100 by 200 with anchor (0.5, 0)
    // gives a rectangle from (-50, 0) to (50, 200).
    setCustomizeTouchRect(
        engine::Rect(-size.width * anchor.x, -size.height * anchor.y, size.width, size.height), true);
}

engine::Rect ZXSkeletonAnimation::getContentRectInNode() {
    // The skeleton's own bounds are node space already.
    float minX, minY, maxX, maxY;
    engine::Skeleton* skeleton = getSkeleton();
    // The four bounds have no value until getBounds succeeds, so every failing case must return
    // before they are read.
    if (getScaleX() == 0 || getScaleY() == 0 || !skeleton || !skeleton->getBounds(&minX, &minY, &maxX, &maxY))
        return engine::Rect();
    return engine::Rect(minX, minY, maxX - minX, maxY - minY);
}

engine::Rect ZXSkeletonAnimation::getBoundingBox() const {
    if (getRotationSkewX() == 0 && getRotationSkewY() == 0) return engine::SkeletonRenderer::getBoundingBox();
    // getContentRectInNode is not const, hence the cast. The transformed rectangle is the upright
    // box around the turned one: 100 by 50 turned by 90 degrees becomes 50 by 100.
    engine::Rect inNode = const_cast<ZXSkeletonAnimation*>(this)->getContentRectInNode();
    return engine::transformRect(inNode, getNodeToParentTransform());
}

engine::Size ZXSkeletonAnimation::getContentScaleSize() {
    return getBoundingBox().size;
}

engine::Rect ZXSkeletonAnimation::getContentRectInWorld() {
    engine::Rect box = getBoundingBox();
    engine::Node* parent = getParent();
    // The box is in the parent's space already, so the parent's transform is used; the node's own
    // would apply its position and scale twice. Without a parent, that space is taken as the
    // world.
    return parent ? engine::transformRect(box, parent->getNodeToWorldTransform()) : box;
}

// ---- cloning

void ZXSkeletonAnimation::copyLookInto(ZXSkeletonAnimation* copy, bool copyTouch) const {
    copyProperties(const_cast<ZXSkeletonAnimation*>(this), copy, copyTouch);
    copy->setOpacity(getOpacity());
    copy->setColor(getColor());
}

ZXBase* ZXSkeletonAnimation::clone(bool copyTouch, bool cloneOtherChildren) {
    ZXSkeletonAnimation* copy = nullptr;
    // The source of the copy's data is chosen in order: the cache entry when there is one, then a
    // load through the cache from the recorded paths when this node owns its data, else the same
    // runtime data.
    if (_skeletonDataEntry) {
        copy = createWithData(_skeletonDataEntry.get());
    } else if (ownsSkeletonData() && !_skeletonDataFile.empty() && !_atlasFile.empty()) {
        copy = createWithFile(_skeletonDataFile, _atlasFile, 1);
    } else {
        copy = createWithData(_data.get());
    }
    if (!copy) {
        engine::log(engine::LogPriority::Error, kTag, "cannot clone the skeleton of %s",
                    _skeletonDataFile.c_str());
        return nullptr;
    }
    // Creation through the cache or from existing data records no paths, so they are carried over
    // for later clones.
    copy->_skeletonDataFile = _skeletonDataFile;
    copy->_atlasFile = _atlasFile;
    copyLookInto(copy, copyTouch);
    cloneSubNodes(this, copy, copyTouch, cloneOtherChildren);
    return copy;
}

ZXSkeletonAnimation* ZXSkeletonAnimation::cloneWithSkeletonData(bool copyProperties, bool copyTouch) {
    ZXSkeletonAnimation* copy = createWithData(_data.get());
    if (!copy) return nullptr;
    copy->_skeletonDataFile = _skeletonDataFile;
    copy->_atlasFile = _atlasFile;
    // The parameter hides the copyProperties function in this scope, so the copying goes through
    // copyLookInto.
    if (copyProperties) copyLookInto(copy, copyTouch);
    return copy;
}

// ---- engine node

void ZXSkeletonAnimation::update(float dt) {
    // The pose must be advanced first: bound nodes are placed from this frame's bones, and a fade
    // applied earlier could be overwritten by slot colours the animation sets.
    engine::SkeletonAnimation::update(dt);
    updateBindings();
    updateFades(dt);
}

void ZXSkeletonAnimation::onEnter() {
    // The mix-in's hook runs before the engine's own, both here and in onExit.
    doOnEnter();
    engine::SkeletonAnimation::onEnter();
}

void ZXSkeletonAnimation::onExit() {
    doOnExit();
    engine::SkeletonAnimation::onExit();
}
