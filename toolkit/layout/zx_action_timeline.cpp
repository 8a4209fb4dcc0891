/*
 * Turns the animation part of a layout's JSON into a timeline action, binds its tracks to nodes
 * and edits the loaded frames. createActionTimeline reads the header values and named ranges, then
 * has readTimeline pick one frame reader per track. startWithTarget must run before tracks have
 * nodes, either one fixed target for all of them or the descendants whose tags match. Editing
 * calls that need a node, by name or for its position, skip unbound tracks; the others work on the
 * frames alone.
 */
#include "toolkit/layout/zx_action_timeline.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/platform/file_utils.h"
#include "engine/timeline/event_frame.h"
#include "engine/timeline/property_frames.h"
#include "engine/timeline/texture_frame.h"
#include "toolkit/layout/layout_values.h"
#include "toolkit/layout/zx_inner_action_frame.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/nodes/node_cast.h"
#include "toolkit/nodes/zx_base.h"

namespace lv = layout_values;

// The function runs on a child before that child's own list is copied, so children it adds to or
// removes from that child are taken into account, while changes among the siblings are not. A
// nested ZXLayerJson is visited itself, but not entered.
void foreachNodeDescendant(engine::Node* node, const std::function<void(engine::Node*)>& function) {
    if (!node) return;
    // A copy: the function may change the children.
    engine::RefVector<engine::Node> children = node->getChildren();
    for (engine::Node* child : children) {
        function(child);
        if (!nodeCast<ZXLayerJson>(child)) foreachNodeDescendant(child, function);
    }
}

namespace {

// foreachNodeDescendant's walk for a function that changes no children.
template <class Function>
void bindDescendants(engine::Node* node, const Function& function) {
    // Walks the live child lists, so a function that added or removed children here would upset
    // the loop; use foreachNodeDescendant for that. The start node itself is not passed to the
    // function.
    if (!node) return;
    for (engine::Node* child : node->getChildren()) {
        function(child);
        if (!nodeCast<ZXLayerJson>(child)) bindDescendants(child, function);
    }
}

}  // namespace

ZXActionTimeline* ZXActionTimeline::create() {
    auto* timeline = new ZXActionTimeline();
    // The caller gets an autoreleased object and must retain it to keep it.
    timeline->autorelease();
    return timeline;
}

// ---- reading

ZXActionTimeline* ZXActionTimeline::createActionTimeline(const engine::JsonItem* content) {
    const engine::JsonItem* animation = lv::getObject(content, "Animation");
    int duration = lv::getInt(animation, "Duration", 0);
    // A missing "Animation" object ends here as well: the lookup on null gives the default 0.
    if (duration < 1) return nullptr;
    ZXActionTimeline* action = create();
    action->setDuration(duration);
    action->setTimeSpeed(lv::getFloat(animation, "Speed", 1.0f));
    // The named ranges sit beside "Animation" in the content object, while the tracks below are
    // read from inside it.
    if (const engine::JsonItem* list = lv::getArray(content, "AnimationList")) {
        action->reserveAnimationInfos(list->size());
        for (const auto& range : *list)
            action->addAnimationInfo({lv::getString(range.get(), "Name"),
                                      lv::getInt(range.get(), "StartIndex", 0),
                                      lv::getInt(range.get(), "EndIndex", 0)});
    }
    if (const engine::JsonItem* timelines = lv::getArray(animation, "Timelines")) {
        action->reserveTimelines(timelines->size());
        for (const auto& timeline : *timelines)
            action->addTimeline(readTimeline(timeline.get()));
    }
    return action;
}

engine::Timeline* ZXActionTimeline::readTimeline(const engine::JsonItem* object) {
    using Reader = engine::Frame* (*)(const engine::JsonItem*);
    struct Row {
        std::string_view property;
        Reader reader;
    };
    // The strings are the file's property names, compared exactly. A new kind of track needs a row
    // here and a reader that returns a new frame; index and easing are filled in by readTimeline.
    static const Row kReaders[] = {
        {"VisibleForFrame", readVisibleFrame},
        {"Position", readPositionFrame},
        {"Scale", readScaleFrame},
        {"RotationSkew", readRotationSkewFrame},
        {"CColor", readColorFrame},
        {"FrameEvent", readEventFrame},
        {"FileData", readTextureFrame},
        {"Alpha", readAlphaFrame},
        {"AnchorPoint", readAnchorPointFrame},
        {"ZOrder", readZOrderFrame},
        {"ActionValue", readInnerActionFrame},
    };
    engine::Timeline* timeline = engine::Timeline::create();
    timeline->setActionTag(lv::getInt(object, "ActionTag", 0));
    std::string_view property = lv::getText(object, "Property");
    Reader reader = nullptr;
    for (const Row& row : kReaders)
        if (property == row.property) reader = row.reader;
    const engine::JsonItem* frames = lv::getArray(object, "Frames");
    // The track goes back with its tag but no frames, and createActionTimeline still adds it.
    if (!reader || !frames) return timeline;
    timeline->reserveFrames(frames->size());
    for (const auto& item : *frames) {
        // Entries that are not objects are dropped, so a track may hold fewer frames than were
        // reserved.
        if (!item->isObject()) continue;
        engine::Frame* frame = reader(item.get());
        // The frame index is set before the frame joins the track, so addFrame already sees its
        // final value.
        readFrameEasingData(frame, item.get());
        timeline->addFrame(frame);
    }
    return timeline;
}

void ZXActionTimeline::readFrameEasingData(engine::Frame* frame, const engine::JsonItem* object) {
    frame->setFrameIndex(lv::getInt(object, "FrameIndex", 0));
    frame->setTween(lv::getBool(object, "Tween", true));
    // A missing "EasingData" gives a null object, from which getInt returns type 0.
    frame->setTweenType(lv::getInt(lv::getObject(object, "EasingData"), "Type", 0));
    // A new frame has no points; most frames give none.
    const engine::JsonItem* points = lv::getArray(object, "Points");
    if (!points) return;
    std::vector<float> params;
    params.reserve(2 * points->size());
    for (const auto& point : *points) {
        // Points are flattened to x, y pairs in file order: (0.2, 0) and (0.8, 1) become 0.2, 0,
        // 0.8, 1.
        params.push_back(lv::getFloat(point.get(), "X", 0));
        params.push_back(lv::getFloat(point.get(), "Y", 0));
    }
    frame->setEasingParams(params);
}

engine::Frame* ZXActionTimeline::readVisibleFrame(const engine::JsonItem* object) {
    engine::VisibleFrame* frame = engine::VisibleFrame::create();
    frame->setVisible(lv::getBool(object, "Value", true));
    return frame;
}

// Only positions are cut to two decimals, as the node keys are; the other frames keep
// the file's values.
engine::Frame* ZXActionTimeline::readPositionFrame(const engine::JsonItem* object) {
    engine::PositionFrame* frame = engine::PositionFrame::create();
    // 12.349 in the file becomes 12.34 here, the same cut that lv::getPoint makes.
    frame->setPosition(engine::Vec2(lv::getFloatRound2(object, "X", 0), lv::getFloatRound2(object, "Y", 0)));
    return frame;
}

engine::Frame* ZXActionTimeline::readScaleFrame(const engine::JsonItem* object) {
    engine::ScaleFrame* frame = engine::ScaleFrame::create();
    // A component missing from the file reads 0, not 1.
    frame->setScaleX(lv::getFloat(object, "X", 0));
    frame->setScaleY(lv::getFloat(object, "Y", 0));
    return frame;
}

engine::Frame* ZXActionTimeline::readRotationSkewFrame(const engine::JsonItem* object) {
    engine::RotationSkewFrame* frame = engine::RotationSkewFrame::create();
    frame->setSkewX(lv::getFloat(object, "X", 0));
    frame->setSkewY(lv::getFloat(object, "Y", 0));
    return frame;
}

engine::Frame* ZXActionTimeline::readColorFrame(const engine::JsonItem* object) {
    engine::ColorFrame* frame = engine::ColorFrame::create();
    frame->setColor(lv::getColor(object, "Color"));
    return frame;
}

engine::Frame* ZXActionTimeline::readTextureFrame(const engine::JsonItem* object) {
    engine::TextureFrame* frame = engine::TextureFrame::create();
    const engine::JsonItem* file = lv::getObject(object, "TextureFile");
    // For a "Normal" file the path is resolved while reading, so the frame stores the full path
    // and not the name in the layout.
    if (lv::getText(file, "Type") == "Normal")
        frame->setTextureName(
            engine::FileUtils::getInstance().fullPathForFilename(lv::getString(file, "Path")));
    else
        frame->setTextureName(lv::getString(file, "Plist"));
    return frame;
}

engine::Frame* ZXActionTimeline::readEventFrame(const engine::JsonItem* object) {
    engine::EventFrame* frame = engine::EventFrame::create();
    frame->setEvent(lv::getString(object, "Value"));
    return frame;
}

engine::Frame* ZXActionTimeline::readAlphaFrame(const engine::JsonItem* object) {
    engine::AlphaFrame* frame = engine::AlphaFrame::create();
    // A missing value means fully opaque; the cast keeps only the low eight bits, so values should
    // lie in 0 to 255.
    frame->setAlpha(static_cast<uint8_t>(lv::getInt(object, "Value", 255)));
    return frame;
}

engine::Frame* ZXActionTimeline::readAnchorPointFrame(const engine::JsonItem* object) {
    engine::AnchorPointFrame* frame = engine::AnchorPointFrame::create();
    frame->setAnchorPoint(engine::Vec2(lv::getFloat(object, "X", 0), lv::getFloat(object, "Y", 0)));
    return frame;
}

engine::Frame* ZXActionTimeline::readZOrderFrame(const engine::JsonItem* object) {
    engine::ZOrderFrame* frame = engine::ZOrderFrame::create();
    frame->setZOrder(lv::getInt(object, "Value", 0));
    return frame;
}

engine::Frame* ZXActionTimeline::readInnerActionFrame(const engine::JsonItem* object) {
    ZXInnerActionFrame* frame = ZXInnerActionFrame::create();
    std::string_view type = lv::getText(object, "InnerActionType");
    // A missing or unknown type falls through to SingleFrame.
    frame->setInnerActionType(type == "LoopAction"     ? engine::InnerActionType::LoopAction
                              : type == "NoLoopAction" ? engine::InnerActionType::NoLoopAction
                                                       : engine::InnerActionType::SingleFrame);
    frame->setSingleFrameIndex(lv::getInt(object, "SingleFrameIndex", 0));
    // The key is matched in exactly this spelling; any other counts as missing and gives
    // kAnimationAll.
    frame->setAnimationName(
        lv::getString(object, "CurrentAniamtionName", engine::InnerActionFrame::kAnimationAll));
    return frame;
}

// ---- the action

ZXActionTimeline* ZXActionTimeline::clone() const {
    // The copy starts without an animation target, so one that should drive a fixed node needs
    // setAnimationTarget before it is started.
    ZXActionTimeline* copy = create();
    copyInto(*copy);
    return copy;
}

bool ZXActionTimeline::isDone() const {
    // Both tests are needed: a timeline paused halfway is not playing either, yet must not count
    // as finished. The 1e-9 absorbs rounding, so an elapsed time a hair below the end frame's time
    // still counts as having reached it.
    return !isPlaying() && getElapsedTime() >= getEndFrame() * kFrameInterval - 1e-9;
}

// Gives the key that startWithTarget and stopAllNodeAction compare with the tracks' action tags.
// The node must not be null, since the fallback reads its user data directly; both callers treat a
// result of 0 as no tag.
int ZXActionTimeline::actionTagOf(engine::Node* node) const {
    if (const ZXBase* base = ZXBase::convertToZXBase(node)) return base->getAnimationActionTag();
    return static_cast<int>(node->getUserDataAsInt());
}

void ZXActionTimeline::startWithTarget(engine::Node* target) {
    startWithoutBinding(target);
    // With a live animation target the tags play no part. When none is set, or the weak reference
    // no longer yields a node, binding goes by tag.
    if (engine::Node* only = _animationTarget.get()) {
        for (engine::Timeline* timeline : getTimelines())
            timeline->setNode(only);
        return;
    }
    // Tracks sorted by tag; binding changes no children, so the walk needs no copies of them.
    std::vector<std::pair<int, engine::Timeline*>> byTag;
    byTag.reserve(getTimelines().size());
    for (engine::Timeline* timeline : getTimelines())
        byTag.emplace_back(timeline->getActionTag(), timeline);
    auto lessTag = [](const std::pair<int, engine::Timeline*>& a,
                      const std::pair<int, engine::Timeline*>& b) { return a.first < b.first; };
    // Sorting lets each node find its tracks by binary search. Tags 5, 3, 5 become 3, 5, 5, and a
    // node tagged 5 gets the last two tracks. Equal tags keep their track order.
    std::stable_sort(byTag.begin(), byTag.end(), lessTag);
    bindDescendants(target, [&](engine::Node* node) {
        int tag = actionTagOf(node);
        // Nodes without a tag are passed over, so a track whose tag is 0 stays unbound here.
        if (tag == 0) return;
        // The null pointer only fills the pair; lessTag compares the tags alone.
        auto [first, last] =
            std::equal_range(byTag.begin(), byTag.end(), std::make_pair(tag, nullptr), lessTag);
        // If several nodes share a tag, each is set in turn and the one the walk reaches last is
        // set last.
        for (auto it = first; it != last; ++it)
            it->second->setNode(node);
    });
}

void ZXActionTimeline::gotoFrame(engine::Node* node) {
    // Binding comes first so that the jump to frame 0 finds the tracks with their nodes.
    startWithTarget(node);
    gotoFrameAndPause(0);
}

// Goes by tag and not by the nodes the tracks are bound to, so it also works on a timeline that
// was not started, and it ignores the animation target. The root itself is left alone. Actions
// unrelated to this timeline stop too.
void ZXActionTimeline::stopAllNodeAction(engine::Node* root) {
    std::unordered_multimap<int, engine::Timeline*> byTag;
    for (engine::Timeline* timeline : getTimelines())
        byTag.emplace(timeline->getActionTag(), timeline);
    // The copying walk is used because the function does more than read the nodes.
    foreachNodeDescendant(root, [&](engine::Node* node) {
        int tag = actionTagOf(node);
        if (tag != 0 && byTag.count(tag)) node->stopAllActions();
    });
}

float ZXActionTimeline::getAnimationDuration(const std::string& name) const {
    if (name.empty()) return framesToSeconds(getDuration());
    const engine::AnimationInfo* range = getAnimationInfo(name);
    // The range counts steps between frames: 10 to 40 is 30 frames. Widening to long long before
    // subtracting keeps extreme indices from overflowing int.
    return range ? framesToSeconds(static_cast<long long>(range->endIndex) - range->startIndex) : 0.0f;
}

void ZXActionTimeline::removeOtherAnimationTimeline(const std::string& name, bool trimFrames) {
    const engine::AnimationInfo* range = getAnimationInfo(name);
    if (!range) return;
    const int start = range->startIndex, end = range->endIndex;
    // Loops over a copy, as removeTimeline changes the action's own list.
    engine::RefVector<engine::Timeline> tracks = getTimelines();
    for (engine::Timeline* timeline : tracks) {
        const engine::RefVector<engine::Frame>& frames = timeline->getFrames();
        // Needed before front() and back() below, which require at least one frame.
        if (frames.empty()) continue;
        // Relies on the frames being in index order. For a range of 10 to 20, a track with frames
        // 0 and 5 goes, but one with 0 and 30 stays because it spans the range.
        if (frames.back()->getFrameIndex() < start || frames.front()->getFrameIndex() > end) {
            removeTimeline(timeline);
            continue;
        }
        if (!trimFrames) continue;
        // Again a copy, since removeFrame changes the list being read. Frames on the range's two
        // ends are kept; the track with 0 and 30 loses both frames and stays as an empty track.
        engine::RefVector<engine::Frame> all = frames;
        for (engine::Frame* frame : all)
            if (frame->getFrameIndex() < start || frame->getFrameIndex() > end) timeline->removeFrame(frame);
    }
}

// ---- position rewriting

namespace {

// The position frames of a track, in index order.
std::vector<engine::PositionFrame*> positionFrames(engine::Timeline* timeline) {
    // The pointers are borrowed from the track and are meant for immediate use. A track without
    // position frames gives an empty list, which the callers skip.
    std::vector<engine::PositionFrame*> result;
    for (engine::Frame* frame : timeline->getFrames())
        if (auto* position = dynamic_cast<engine::PositionFrame*>(frame)) result.push_back(position);
    return result;
}

void offset(engine::PositionFrame* frame, const engine::Vec2& by) {
    // The reference is the frame's own position, so the sum is built in full before setPosition
    // changes it.
    const engine::Vec2& at = frame->getPosition();
    frame->setPosition(engine::Vec2(at.x + by.x, at.y + by.y));
}

}  // namespace

void ZXActionTimeline::setPositionFrameRelative(engine::Node* node) {
    // The shift adds up: with the node at (100, 50), a key at (10, 20) becomes (110, 70), and a
    // second call moves it by the node's position again.
    if (node) setPositionFrameOffset(node->getPosition());
}

void ZXActionTimeline::setPositionFrameOffset(const engine::Vec2& by) {
    for (engine::Timeline* timeline : getTimelines())
        for (engine::PositionFrame* frame : positionFrames(timeline))
            offset(frame, by);
}

void ZXActionTimeline::setPositionFrameOffset(const std::string& nodeName, const engine::Vec2& by) {
    for (engine::Timeline* timeline : getTimelines()) {
        engine::Node* node = timeline->getNode();
        // The name is looked up through the bound node, so this has an effect only after
        // startWithTarget has bound the tracks.
        if (!node || node->getName() != nodeName) continue;
        for (engine::PositionFrame* frame : positionFrames(timeline))
            offset(frame, by);
    }
}

void ZXActionTimeline::setFirstKeyframePosition() {
    for (engine::Timeline* timeline : getTimelines()) {
        engine::Node* node = timeline->getNode();
        std::vector<engine::PositionFrame*> frames = positionFrames(timeline);
        // Takes the position the node has at the moment of the call, so call it while the node
        // stands where the movement should begin.
        if (node && !frames.empty()) frames.front()->setPosition(node->getPosition());
    }
}

void ZXActionTimeline::setLastKeyframePosition(const engine::Vec2& point) {
    for (engine::Timeline* timeline : getTimelines()) {
        std::vector<engine::PositionFrame*> frames = positionFrames(timeline);
        // Unlike the first key, this needs no bound node. In a track with a single position frame
        // the first and the last are the same frame, so the later call wins.
        if (!frames.empty()) frames.back()->setPosition(point);
    }
}

void ZXActionTimeline::setKeyframePosition(int index, const engine::Vec2& point) {
    for (engine::Timeline* timeline : getTimelines()) {
        std::vector<engine::PositionFrame*> frames = positionFrames(timeline);
        // The index counts position frames, not timeline frames: with keys at frames 0, 15 and 40,
        // index 1 means the key at 15. It is checked for each track, so shorter tracks are left
        // unchanged, and a negative index is stopped before the unsigned cast.
        if (index >= 0 && index < static_cast<int>(frames.size()))
            frames[static_cast<std::size_t>(index)]->setPosition(point);
    }
}
