/*
 * Drives a skeleton from an animation state: each update advances time, writes the pose into the
 * skeleton and then recomputes world transforms. The factories prepare the renderer side before
 * initAnimation creates the state, which the playback methods use without a null check. Events
 * travel two ways: the state's listener reaches the node-wide callbacks, while a listener
 * installed on a single entry reaches callbacks kept for that entry. The latter are owned by the
 * entry's listener and only watched from _entryListeners, so the map never keeps them alive.
 */
#include "engine/skeleton/skeleton_animation.h"

#include "engine/base/log.h"
#include "engine/scene/director.h"
#include "engine/skeleton/atlas.h"
#include "engine/skeleton/skeleton_texture_glue.h"

namespace engine {

SkeletonAnimation::SkeletonAnimation() = default;
SkeletonAnimation::~SkeletonAnimation() = default;

SkeletonAnimation* SkeletonAnimation::createWithData(SkeletonData* data) {
    return createInitialised(new SkeletonAnimation(), [&](SkeletonAnimation* node) {
        // The order matters: initAnimation builds the state from _data, so the data must be in
        // place, and a failed first step skips it.
        return node->initWithData(data, false) && node->initAnimation();
    });
}

SkeletonAnimation* SkeletonAnimation::createWithFile(const std::string& jsonPath,
                                                     const std::string& atlasPath, float scale) {
    std::string error;
    auto atlas = Atlas::createFromFile(atlasPath, skeletonTextureLoader(), &error);
    if (!atlas) {
        log(LogPriority::Error, "skeleton", "cannot read skeleton atlas: %s", error.c_str());
        return nullptr;
    }
    return createWithFile(jsonPath, std::move(atlas), scale);
}

SkeletonAnimation* SkeletonAnimation::createWithFile(const std::string& jsonPath,
                                                     std::shared_ptr<Atlas> atlas, float scale) {
    return createInitialised(new SkeletonAnimation(), [&](SkeletonAnimation* node) {
        return node->initWithFile(jsonPath, std::move(atlas), scale) && node->initAnimation();
    });
}

bool SkeletonAnimation::initAnimation() {
    _state = std::make_unique<AnimationState>(_data.get());
    // Capturing this works because the node owns the state that holds the listener.
    _state->setListener([this](TrackEntry* entry, AnimationEventType type, const SkeletonEvent* event,
                               int loops) { onAnimationStateEvent(entry, type, event, loops); });
    scheduleUpdate();
    return true;
}

TrackEntry* SkeletonAnimation::setAnimation(int track, const std::string& name, bool loop) {
    return _state->setAnimation(track, name, loop);
}

TrackEntry* SkeletonAnimation::addAnimation(int track, const std::string& name, bool loop, float delay) {
    return _state->addAnimation(track, name, loop, delay);
}

TrackEntry* SkeletonAnimation::getCurrent(int track) const {
    return _state->getCurrent(track);
}
void SkeletonAnimation::clearTrack(int track) {
    _state->clearTrack(track);
}
void SkeletonAnimation::clearTracks() {
    _state->clearTracks();
}

bool SkeletonAnimation::setMix(const std::string& from, const std::string& to, float duration) {
    return _state->data().setMix(from, to, duration);
}

void SkeletonAnimation::setDefaultMix(float duration) {
    _state->data().defaultMix = duration;
}

void SkeletonAnimation::onEnter() {
    SkeletonRenderer::onEnter();
    // initAnimation has already scheduled the first run, so the check avoids scheduling the same
    // node twice.
    if (!getScheduler()->isUpdateScheduled(this)) scheduleUpdate();
}

namespace {
// The skeletons updated in a frame, in updating order.
PrefetchTrail& updateTrail() {
    // One trail shared by all nodes of this class, since it records the order in which they follow
    // one another.
    static PrefetchTrail trail;
    return trail;
}
}  // namespace

void SkeletonAnimation::update(float dt) {
    _state->update(dt);
    // The pose has to be written before world transforms are computed, or the skeleton would be
    // drawn one step behind.
    _state->apply(*_skeleton);
    _skeleton->updateWorldTransform();
    // Noted last: the state's listeners may have updated other skeletons meanwhile.
    if (PrefetchTrail::Note* note = updateTrail().next(Director::getInstance()->getTotalFrames())) {
        note->add(this);
        // Adding this covers only the node's first byte, and so one line; the two pointer members
        // may lie on other lines and are noted separately.
        note->add(&_skeleton, sizeof(_skeleton));
        note->add(&_state, sizeof(_state));
        _state->noteLines(*note);
        _skeleton->noteLines(*note);
    }
}

// Finds the entry's callbacks or creates them, so setting a start and then an end listener fills
// the same struct. The returned reference stays valid as long as the entry keeps the listener
// installed below.
SkeletonAnimation::EntryListeners& SkeletonAnimation::listenersOf(TrackEntry* entry) {
    auto it = _entryListeners.find(entry);
    if (it != _entryListeners.end())
        if (std::shared_ptr<EntryListeners> live = it->second.lock()) return *live;
    // Sweeps out dead keys only when a new struct is needed, which keeps the map from growing with
    // entries that vanished without an end.
    for (auto e = _entryListeners.begin(); e != _entryListeners.end();)
        e = e->second.expired() ? _entryListeners.erase(e) : std::next(e);
    auto listeners = std::make_shared<EntryListeners>();
    _entryListeners[entry] = listeners;
    // The lambda's copy of listeners becomes the sole owner once this function returns. Replacing
    // the entry's listener elsewhere therefore drops these callbacks, and installing this one
    // replaces whatever the entry had.
    entry->setListener(
        [this, listeners](TrackEntry* e, AnimationEventType type, const SkeletonEvent* event, int loops) {
            onTrackEntryEvent(e, type, event, loops);
            // Erased after the dispatch, because onTrackEntryEvent looks the entry up in the map
            // and would otherwise miss the end callback.
            if (type == AnimationEventType::End) _entryListeners.erase(e);
        });
    return *listeners;
}

// A null entry is ignored, so the result of setAnimation can be passed on even when the name was
// unknown.
void SkeletonAnimation::setTrackStartListener(TrackEntry* entry, EntryListener listener) {
    if (entry) listenersOf(entry).start = std::move(listener);
}
void SkeletonAnimation::setTrackEndListener(TrackEntry* entry, EntryListener listener) {
    if (entry) listenersOf(entry).end = std::move(listener);
}
void SkeletonAnimation::setTrackCompleteListener(TrackEntry* entry, EntryListener listener) {
    if (entry) listenersOf(entry).complete = std::move(listener);
}
void SkeletonAnimation::setTrackEventListener(TrackEntry* entry, EventListener listener) {
    if (entry) listenersOf(entry).event = std::move(listener);
}

void SkeletonAnimation::onAnimationStateEvent(TrackEntry* entry, AnimationEventType type,
                                              const SkeletonEvent* event, int) {
    switch (type) {
        case AnimationEventType::Start:
            if (_start) _start(entry);
            break;
        case AnimationEventType::End:
            if (_end) _end(entry);
            break;
        case AnimationEventType::Complete:
            if (_complete) _complete(entry);
            break;
        case AnimationEventType::Event:
            if (_event) _event(entry, event);
            break;
    }
}

void SkeletonAnimation::onTrackEntryEvent(TrackEntry* entry, AnimationEventType type,
                                          const SkeletonEvent* event, int) {
    auto it = _entryListeners.find(entry);
    if (it == _entryListeners.end()) return;
    // The lock guards against a key whose callbacks have already died with their entry; such an
    // event is dropped.
    std::shared_ptr<EntryListeners> live = it->second.lock();
    if (!live) return;
    // Copies: a listener may replace the entry's listeners while it runs.
    EntryListeners listeners = *live;
    switch (type) {
        case AnimationEventType::Start:
            if (listeners.start) listeners.start(entry);
            break;
        case AnimationEventType::End:
            if (listeners.end) listeners.end(entry);
            break;
        case AnimationEventType::Complete:
            if (listeners.complete) listeners.complete(entry);
            break;
        case AnimationEventType::Event:
            if (listeners.event) listeners.event(entry, event);
            break;
    }
}

}  // namespace engine
