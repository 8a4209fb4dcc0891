// The plays of a 2.x layout: each runs a fresh clone of the layer's timeline.

#include "engine/base/content_miss.h"
#include "engine/base/log.h"
#include "toolkit/layout/zx_layer_json_2x.h"

namespace {

// A play by a name that the layout's timeline does not hold (or of a layout without one).
void noteMissingAnimation(const ZXLayerJson2x& layer, const ZXActionTimeline* timeline,
                          const std::string& name) {
    // An empty name stands for the whole timeline and is never logged, while a layer without a
    // timeline logs each non-empty one. The call only reports: the play goes on to its own checks
    // afterwards.
    if (name.empty() || (timeline && timeline->hasAnimationInfo(name))) return;
    engine::logContentMiss(engine::ContentMiss::Timeline, name, layer.getJsonFileName());
}

}  // namespace

// Gives each play its own copy, so trimming or retargeting a clone leaves _timeline whole for the
// next play. The stop is aimed at the layer even when the play is meant for another target, which
// is not known here.
ZXActionTimeline* ZXLayerJson2x::prepareClone(bool stopFirst) {
    if (!_timeline) return nullptr;
    if (stopFirst) {
        stopAllAnimation();
        _timeline->stopAllNodeAction(this);
    }
    ZXActionTimeline* clone = _timeline->clone();
    // stopAllAnimation finds running clones by this tag alone; a clone without it would keep
    // running through the stop.
    clone->setTag(kTimelineTag);
    return clone;
}

// The callback runs at once, when the clone is already an action of its node but before the caller
// picks the frames to play. Whatever it sets on the clone is therefore in place when playback
// starts.
void ZXLayerJson2x::runClone(ZXActionTimeline* clone, engine::Node* target,
                             const TimelineCallback& callback) {
    if (target) {
        clone->setAnimationTarget(target);
        target->runAction(clone);
    } else {
        runAction(clone);
    }
    if (callback) callback(clone);
}

ZXActionTimeline* ZXLayerJson2x::playAllAnimation(bool stopFirst, bool loop, engine::Node* target,
                                                  TimelineCallback callback) {
    ZXActionTimeline* clone = prepareClone(stopFirst);
    if (!clone) return nullptr;
    runClone(clone, target, callback);
    clone->gotoFrameAndPlay(0, loop);
    return clone;
}

ZXActionTimeline* ZXLayerJson2x::playAnimation(const std::string& name, bool stopFirst, bool loop,
                                               engine::Node* target, TimelineCallback callback) {
    if (name.empty()) return playAllAnimation(stopFirst, loop, target, nullptr);
    // Logged before the clone is made, so that a layer without a timeline reports the name too.
    noteMissingAnimation(*this, _timeline, name);
    ZXActionTimeline* clone = prepareClone(stopFirst);
    if (!clone) return nullptr;
    runClone(clone, target, callback);
    clone->play(name, loop);
    return clone;
}

ZXActionTimeline* ZXLayerJson2x::playAnimationOnly(const std::string& name, bool stopFirst, bool loop,
                                                   engine::Node* target, TimelineCallback callback) {
    return playAnimationFramesOnly(name, stopFirst, loop, target, std::move(callback), false);
}

ZXActionTimeline* ZXLayerJson2x::playAnimationFramesOnly(const std::string& name, bool stopFirst, bool loop,
                                                         engine::Node* target, TimelineCallback callback) {
    return playAnimationFramesOnly(name, stopFirst, loop, target, std::move(callback), true);
}

ZXActionTimeline* ZXLayerJson2x::playAnimationFramesOnly(const std::string& name, bool stopFirst, bool loop,
                                                         engine::Node* target, TimelineCallback callback,
                                                         bool trimFrames) {
    noteMissingAnimation(*this, _timeline, name);
    ZXActionTimeline* clone = prepareClone(stopFirst);
    if (!clone) return nullptr;
    // Must come before the play. It cuts down the clone only, so a later play of another name
    // still finds its tracks in _timeline.
    clone->removeOtherAnimationTimeline(name, trimFrames);
    runClone(clone, target, callback);
    clone->play(name, loop);
    return clone;
}

// Does not use prepareClone, because stopping first here concerns the target and not the layer.
ZXActionTimeline* ZXLayerJson2x::playAnimationRelative(engine::Node* target, const std::string& name,
                                                       bool stopFirst, bool loop, TimelineCallback callback) {
    noteMissingAnimation(*this, _timeline, name);
    if (!_timeline) return nullptr;
    if (!target) {
        engine::log(engine::LogPriority::Debug, "ZXUtils", "%s: %s", "playAnimationRelative", "no target");
        return nullptr;
    }
    // Ends every action on the target, not just tagged timelines: a move or fade started by other
    // code stops as well.
    if (stopFirst) target->stopAllActions();
    ZXActionTimeline* clone = _timeline->clone();
    clone->setTag(kTimelineTag);
    if (!name.empty()) clone->removeOtherAnimationTimeline(name, true);
    clone->setAnimationTarget(target);
    // Done before the clone runs, while the target still stands where the offsets are to start,
    // and after the trimming, so only the tracks that are left are converted.
    clone->setPositionFrameRelative(target);
    target->runAction(clone);
    if (callback) callback(clone);
    if (name.empty())
        clone->gotoFrameAndPlay(0, loop);
    else
        clone->play(name, loop);
    return clone;
}

void ZXLayerJson2x::stopAllAnimation() {
    stopAllActionsByTag(kTimelineTag);
}

float ZXLayerJson2x::getAnimationDuration(const std::string& name) {
    // A layer without a timeline reports 0 for any name, so callers can use the result as a delay
    // without checking first.
    return _timeline ? _timeline->getAnimationDuration(name) : 0.0f;
}
