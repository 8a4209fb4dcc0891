/*
 * Keeps each node's children sorted on insertion and computes matrices lazily, so a frame only
 * walks the tree and redoes what changed. Setters raise dirty flags; visit() turns them into flags
 * for the subtree through processParentFlags(), multiplies matrices where needed and draws between
 * the negative and the other children. Adding and removing go through addChildHelper() and
 * detachChild(), which pair the list change with the lifecycle hooks and the colour cascade. The
 * running and paused flags meet in isEffectivelyPaused(), whose answer is pushed to the scheduler
 * and the action manager whenever either flag changes, and is given along with new schedules and
 * actions.
 */
#include "engine/scene/node.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/action.h"
#include "engine/actions/action_manager.h"
#include "engine/base/log.h"
#include "engine/events/event_dispatcher.h"
#include "engine/events/touch.h"
#include "engine/scene/camera.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {
const char* const kTag = "Node";

// Process-wide, so arrival numbers never repeat, whichever parent a node joins.
uint64_t g_nextArrival = 0;

}  // namespace

// The result is autoreleased, so a caller that wants to keep it must retain it or add it to a
// parent. A failed init() is deleted directly, as it has not been handed to the autorelease pool
// yet.
Node* Node::create() {
    auto* node = new Node();
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

Node::Node() {
    Director* director = Director::getInstance();
    _scheduler = director->getScheduler();
    _actionManager = director->getActionManager();
    _eventDispatcher = director->getEventDispatcher();
}

Node::~Node() {
    // A node with running actions is kept alive by the action manager, so only
    // listeners and schedules can be left here.
    _eventDispatcher->removeEventListenersForTarget(this);
    _scheduler->unscheduleAllForTarget(this);
    // A child retained elsewhere outlives this node; clearing its raw parent pointer keeps later
    // walks up the tree from following a dead one. No exit hooks run here.
    for (Node* child : _children)
        child->_parent = nullptr;
}

bool Node::init() {
    return true;
}

// ---- children

void Node::addChild(Node* child) {
    // A z set before the node had a parent is kept. A null child passes 0 only to reach the
    // overload below, which logs it.
    addChild(child, child ? child->_localZOrder : 0);
}

void Node::addChild(Node* child, int localZOrder) {
    if (!child) {
        log(LogPriority::Error, kTag, "addChild: the child is null");
        return;
    }
    // The child's own name is passed back, so the helper assigns the string to itself, which
    // changes nothing, and the tag is left alone.
    addChild(child, localZOrder, child->_name);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    addChildHelper(child, localZOrder, &tag, nullptr);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    addChildHelper(child, localZOrder, nullptr, &name);
}

void Node::addChildHelper(Node* child, int localZOrder, const int* tag, const std::string* name) {
    if (!child) {
        log(LogPriority::Error, kTag, "addChild: the child is null");
        return;
    }
    if (child->_parent) {
        log(LogPriority::Error, kTag, "addChild: the child already has a parent");
        return;
    }
    // Starts at this node, so adding a node to itself is caught too. If A holds B, then
    // B.addChild(A) gets past the parent check when A is a root, but the walk from B reaches A and
    // refuses; a cycle would make every walk to the root endless.
    for (const Node* n = this; n; n = n->_parent) {
        if (n == child) {
            log(LogPriority::Error, kTag, "addChild: a node cannot become its own descendant");
            return;
        }
    }
    // Tag and name are set before the child is inserted and before its hooks run, so onEnter() can
    // already read them.
    if (tag) child->_tag = *tag;
    if (name) child->_name = *name;
    insertChild(child, localZOrder);
    child->setParent(this);
    child->_transformUpdated = true;
    // A child joining a running tree has no transition to wait for, so both enter hooks run back
    // to back. Under a node that is not running they are left to the parent's own onEnter().
    if (_running) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
    // The child's displayed values depend on the new parent, so they are recomputed here; white
    // and 255 are the neutral values when the parent does not cascade.
    child->updateDisplayedColor(_cascadeColorEnabled ? _displayedColor : Color3B::WHITE);
    child->updateDisplayedOpacity(_cascadeOpacityEnabled ? _displayedOpacity : 255);
}

void Node::insertChild(Node* child, int localZOrder) {
    child->_localZOrder = localZOrder;
    // The counter is raised first, so the first number given out is 1 and 0 stays with nodes never
    // placed or reordered.
    child->_orderOfArrival = ++g_nextArrival;
    // Newest arrival: last among its equals.
    std::size_t at = _children.size();
    // Scans from the back and stops at the first z that is not greater. With z values 0, 0, 5 and
    // a new child at 0, it steps over the 5 and inserts at index 2, after both zeros. A strict
    // comparison is what keeps equals in order of arrival.
    while (at > 0 && _children[at - 1]->_localZOrder > localZOrder)
        --at;
    _children.insert(at, child);
    markEventOrderDirty();
}

Node* Node::getChildByTag(int tag) const {
    for (Node* child : _children)
        if (child->_tag == tag) return child;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* child : _children)
        if (child->_name == name) return child;
    return nullptr;
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child) return;
    // A node that is not a direct child gives -1 and is ignored without a log line.
    long index = _children.indexOf(child);
    if (index >= 0) detachChild(static_cast<std::size_t>(index), cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* child = getChildByName(name)) removeChild(child, cleanup);
}

void Node::detachChild(std::size_t index, bool cleanup) {
    // Holds the child through its hooks and past the erase, since the list's reference may be the
    // last one and the child is still used afterwards.
    RefPtr<Node> child = _children[index];
    // The exit hooks run while the child is still in the list and still has its parent, so they
    // can look up the tree.
    if (_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    // Without cleanup the child keeps its schedules and actions, paused because it is not running;
    // entering a running tree again resumes them.
    if (cleanup) child->cleanup();
    // The hooks may have moved the child already.
    long now = _children.indexOf(child.get());
    if (now < 0) return;
    child->setParent(nullptr);
    _children.erase(static_cast<std::size_t>(now));
    // With no parent left the neutral values apply, so the displayed colour and opacity return to
    // the child's own.
    child->updateDisplayedColor(Color3B::WHITE);
    child->updateDisplayedOpacity(255);
    markEventOrderDirty();
}

void Node::removeAllChildren() {
    removeAllChildrenWithCleanup(true);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // Walks a retained copy, because detachChild() shrinks the real list and hooks may change it
    // further. Children added by a hook during the walk are not in the copy and stay.
    RefVector<Node> children = _children;
    for (Node* child : children) {
        // An earlier child's hook may have removed this one or moved it to another parent; then it
        // is no longer ours to detach.
        if (child->_parent != this) continue;
        long index = _children.indexOf(child);
        if (index >= 0) detachChild(static_cast<std::size_t>(index), cleanup);
    }
}

void Node::removeFromParent() {
    removeFromParentAndCleanup(true);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    // The parent's list may hold the last reference, so this node may be destroyed by the time the
    // call returns; nothing may touch its members after it.
    if (_parent) _parent->removeChild(this, cleanup);
}

void Node::reorderChild(Node* child, int localZOrder) {
    long index = child ? _children.indexOf(child) : -1;
    if (index < 0) {
        log(LogPriority::Warn, kTag, "reorderChild: not a child of this node");
        return;
    }
    // Erasing drops the list's reference; this one keeps the child alive until insertChild() puts
    // it back. The parent link stays and no lifecycle hooks run.
    RefPtr<Node> keep(child);
    _children.erase(static_cast<std::size_t>(index));
    insertChild(child, localZOrder);
}

// ---- order

void Node::setLocalZOrder(int localZOrder) {
    if (_parent) {
        // Goes through the parent even when the z is unchanged, so setting the same value still
        // moves the node behind its equals.
        _parent->reorderChild(this, localZOrder);
    } else {
        _localZOrder = localZOrder;
        _orderOfArrival = ++g_nextArrival;
    }
}

void Node::setGlobalZOrder(float globalZOrder) {
    if (_globalZOrder == globalZOrder) return;
    _globalZOrder = globalZOrder;
    markEventOrderDirty();
}

void Node::markEventOrderDirty() const {
    if (_eventDispatcher) _eventDispatcher->markSceneGraphDirty();
}

// ---- geometry

void Node::setPosition(const Vec2& position) {
    if (_position == position) return;
    _position = position;
    // The two flags are cleared at different times: the first when the matrix is rebuilt, the
    // second by the next visit. A getBoundingBox() between frames rebuilds the matrix, and without
    // the second flag the visit would miss the move.
    _transformDirty = _transformUpdated = true;
}

void Node::setPosition(float x, float y) {
    setPosition(Vec2(x, y));
}

void Node::setPositionX(float x) {
    setPosition(Vec2(x, _position.y));
}

void Node::setPositionY(float y) {
    setPosition(Vec2(_position.x, y));
}

void Node::setAnchorPoint(const Vec2& anchor) {
    if (_anchorPoint == anchor) return;
    _anchorPoint = anchor;
    _transformDirty = _transformUpdated = true;
}

Vec2 Node::getAnchorPointInPoints() const {
    // Unscaled, in the node's own space, and not affected by ignore-anchor-for-position.
    return {_anchorPoint.x * _contentSize.width, _anchorPoint.y * _contentSize.height};
}

void Node::setContentSize(const Size& size) {
    if (_contentSize == size) return;
    _contentSize = size;
    // The matrix depends on the size because the anchor in points does: an anchor of (0.5, 0.5)
    // shifts by 50 points when the width grows from 100 to 200.
    _transformDirty = _transformUpdated = _contentSizeDirty = true;
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    if (_ignoreAnchorPointForPosition == ignore) return;
    _ignoreAnchorPointForPosition = ignore;
    _transformDirty = _transformUpdated = true;
}

void Node::setScale(float scale) {
    setScale(scale, scale);
}

void Node::setScale(float scaleX, float scaleY) {
    if (_scaleX == scaleX && _scaleY == scaleY) return;
    _scaleX = scaleX;
    _scaleY = scaleY;
    _transformDirty = _transformUpdated = true;
}

void Node::setScaleX(float scaleX) {
    setScale(scaleX, _scaleY);
}

void Node::setScaleY(float scaleY) {
    setScale(_scaleX, scaleY);
}

void Node::setRotation(float degrees) {
    if (_rotationSkewX == degrees && _rotationSkewY == degrees) return;
    _rotationSkewX = _rotationSkewY = degrees;
    _transformDirty = _transformUpdated = true;
}

void Node::setRotationSkewX(float degrees) {
    if (_rotationSkewX == degrees) return;
    _rotationSkewX = degrees;
    _transformDirty = _transformUpdated = true;
}

void Node::setRotationSkewY(float degrees) {
    if (_rotationSkewY == degrees) return;
    _rotationSkewY = degrees;
    _transformDirty = _transformUpdated = true;
}

void Node::setVisible(bool visible) {
    if (_visible == visible) return;
    _visible = visible;
    // A hidden node's visit returns before it looks at the parent's flags, so changes above it may
    // have been missed. Raising the flag makes the first visit after showing it recompute the
    // whole subtree's transforms.
    if (visible) _transformUpdated = true;
}

// ---- spaces

const Mat4& Node::getNodeToParentTransform() const {
    // Const callers may trigger the rebuild, as the matrix and its dirty flag are mutable caches.
    // The returned reference is to that cache, so a later rebuild changes what it shows.
    if (!_transformDirty) return _transform;
    // Clockwise on screen is a negative turn in the y-up plane. The x axis turns
    // by rotation-skew y, the y axis by rotation-skew x.
    const float rx = -degreesToRadians(_rotationSkewX);
    const float ry = -degreesToRadians(_rotationSkewY);
    // Without skew both axes turn by the same angle: one sine and cosine serve both.
    float sinY, cosY;
    ::sincosf(ry, &sinY, &cosY);
    // Plain setRotation() takes the shared path. For 90 degrees the angle is -90, so sine is -1
    // and cosine 0: the x axis becomes (0, -1), pointing down, and the y axis (1, 0), pointing
    // right, which is a clockwise quarter turn.
    const float sinX = rx == ry ? sinY : std::sin(rx), cosX = rx == ry ? cosY : std::cos(rx);
    const float xAxisX = cosY * _scaleX, xAxisY = sinY * _scaleX;
    const float yAxisX = -sinX * _scaleY, yAxisY = cosX * _scaleY;
    Vec2 anchor = _ignoreAnchorPointForPosition ? Vec2() : getAnchorPointInPoints();
    // Written in place: every entry, as an identity with the plane's six set.
    float* m = _transform.m;
    m[0] = xAxisX;
    m[1] = xAxisY;
    m[2] = m[3] = 0;
    m[4] = yAxisX;
    m[5] = yAxisY;
    m[6] = m[7] = m[8] = m[9] = 0;
    m[10] = 1;
    m[11] = 0;
    // Moves the origin so that the anchor lands on the position. For size 100 x 50, anchor (0.5,
    // 0.5), scale 2, no rotation and position (200, 100), the anchor is (50, 25) in points and the
    // origin goes to (200 - 100, 100 - 50) = (100, 50).
    m[12] = _position.x - (xAxisX * anchor.x + yAxisX * anchor.y);
    m[13] = _position.y - (xAxisY * anchor.x + yAxisY * anchor.y);
    m[14] = 0;
    m[15] = 1;
    _transformDirty = false;
    return _transform;
}

Mat4 Node::getParentToNodeTransform() const {
    return getNodeToParentTransform().inverse();
}

Mat4 Node::getNodeToWorldTransform() const {
    // Built from the current node-to-parent matrices, not from the last visit's result, so it is
    // right before the first visit and after a move in the same frame. It costs one multiplication
    // per ancestor.
    Mat4 t = getNodeToParentTransform();
    for (const Node* p = _parent; p; p = p->_parent)
        t = p->getNodeToParentTransform() * t;
    return t;
}

Mat4 Node::getWorldToNodeTransform() const {
    return getNodeToWorldTransform().inverse();
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().transformPoint(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().transformPoint(nodePoint);
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    // For a node of size 100 x 50 anchored at its centre, the world point at that centre gives
    // (50, 25) in node space and (0, 0) here.
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    // The anchor is added before the transform, because it is measured in the node's own unscaled
    // space.
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
    // A null touch gives the default vector instead of failing.
    return touch ? convertToNodeSpace(touch->getLocation()) : Vec2();
}

Vec2 Node::convertTouchToNodeSpaceAR(const Touch* touch) const {
    return touch ? convertToNodeSpaceAR(touch->getLocation()) : Vec2();
}

Rect Node::getBoundingBox() const {
    // In the parent's space and from this node's own content size only; children that reach
    // outside it are not counted.
    return transformRect(Rect(0, 0, _contentSize.width, _contentSize.height), getNodeToParentTransform());
}

// ---- lifecycle

void Node::onEnter() {
    // The copy keeps the walk valid when a hook adds or removes children.
    RefVector<Node> children = _children;
    for (Node* child : children)
        child->onEnter();
    // Set after the children have entered, so a child's onEnter() still sees this node as not
    // running. It must come before applyPauseState(), which reads it.
    _running = true;
    applyPauseState();
    markEventOrderDirty();
}

void Node::onEnterTransitionDidFinish() {
    RefVector<Node> children = _children;
    for (Node* child : children)
        child->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    RefVector<Node> children = _children;
    for (Node* child : children)
        child->onExitTransitionDidStart();
}

void Node::onExit() {
    _running = false;
    applyPauseState();
    RefVector<Node> children = _children;
    for (Node* child : children)
        child->onExit();
}

// Does not detach the children or remove event listeners; it only ends timed work.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    RefVector<Node> children = _children;
    for (Node* child : children)
        child->cleanup();
}

Scene* Node::getScene() const {
    const Node* root = this;
    while (root->_parent)
        root = root->_parent;
    // Gives the node itself when called on a scene, and null when the topmost node is not a scene.
    return dynamic_cast<Scene*>(const_cast<Node*>(root));
}

// ---- pause

void Node::pause() {
    // Affects this node alone; the children keep their own pause state.
    _paused = true;
    applyPauseState();
}

void Node::resume() {
    // On a node that is not running this clears only the explicit pause; its timed work stays
    // paused until onEnter().
    _paused = false;
    applyPauseState();
}

void Node::applyPauseState() {
    // Listeners read the node's state when an event comes; only the scheduler
    // and the action manager keep a flag.
    if (isEffectivelyPaused()) {
        _scheduler->pauseTarget(this);
        _actionManager->pauseTarget(this);
    } else {
        _scheduler->resumeTarget(this);
        _actionManager->resumeTarget(this);
    }
}

// ---- colour and opacity

void Node::setColor(const Color3B& color) {
    // The requested colour is stored apart from the displayed one, so changes in the parent can be
    // applied again and again without losing precision.
    _realColor = color;
    updateDisplayedColor(_parent && _parent->isCascadeColorEnabled() ? _parent->getDisplayedColor()
                                                                     : Color3B::WHITE);
}

void Node::setOpacity(uint8_t opacity) {
    _realOpacity = opacity;
    updateDisplayedOpacity(_parent && _parent->isCascadeOpacityEnabled() ? _parent->getDisplayedOpacity()
                                                                         : 255);
}

void Node::updateDisplayedColor(const Color3B& parentColor) {
    // The product is computed as an int, at most 65025, and the division cuts off the fraction:
    // 200 under a parent's 128 gives 25600 / 255 = 100. A parent value of 255 leaves the colour
    // unchanged.
    _displayedColor.r = static_cast<uint8_t>(_realColor.r * parentColor.r / 255);
    _displayedColor.g = static_cast<uint8_t>(_realColor.g * parentColor.g / 255);
    _displayedColor.b = static_cast<uint8_t>(_realColor.b * parentColor.b / 255);
    updateColor();
    // With the cascade off the children were last given white, so they need no update when this
    // node's colour changes.
    if (_cascadeColorEnabled)
        for (Node* child : _children)
            child->updateDisplayedColor(_displayedColor);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    _displayedOpacity = static_cast<uint8_t>(_realOpacity * parentOpacity / 255);
    updateColor();
    if (_cascadeOpacityEnabled)
        for (Node* child : _children)
            child->updateDisplayedOpacity(_displayedOpacity);
}

void Node::setCascadeColorEnabled(bool enabled) {
    if (_cascadeColorEnabled == enabled) return;
    _cascadeColorEnabled = enabled;
    // Children are updated at once in both directions: switched on, they take this node's
    // displayed colour; switched off, they return to their own.
    const Color3B& passOn = enabled ? _displayedColor : Color3B::WHITE;
    for (Node* child : _children)
        child->updateDisplayedColor(passOn);
}

void Node::setCascadeOpacityEnabled(bool enabled) {
    if (_cascadeOpacityEnabled == enabled) return;
    _cascadeOpacityEnabled = enabled;
    uint8_t passOn = enabled ? _displayedOpacity : 255;
    for (Node* child : _children)
        child->updateDisplayedOpacity(passOn);
}

// ---- cameras

void Node::setCameraMask(unsigned short mask, bool applyChildren) {
    // A child added later keeps its own mask, as addChild() does not pass this one on.
    _cameraMask = mask;
    if (applyChildren)
        for (Node* child : _children)
            child->setCameraMask(mask, true);
}

namespace {
bool seenByVisitingCamera(unsigned short cameraMask) {
    const Camera* camera = Camera::getVisitingCamera();
    // Outside a camera's pass every mask counts as seen. Otherwise one shared bit is enough: USER1
    // (2) sees a mask of 3, since 2 & 3 = 2, but not the default mask 1.
    return !camera || (static_cast<unsigned short>(camera->getCameraFlag()) & cameraMask) != 0;
}
}  // namespace

bool Node::isVisitableByVisitingCamera() const {
    return seenByVisitingCamera(_cameraMask);
}

// ---- visit

namespace {
// Siblings need not lie together in memory (a scene is often made in another order than
// it is drawn): the object of the child a few places ahead is fetched while this one is
// visited. Prefetches never fault, past an object's end included. Inlined always: the
// compiler counts a call that only prefetches as having no effect and drops it.
constexpr std::size_t kPrefetchDistance = 3;
constexpr uintptr_t kPrefetchedLines = 9;  // a sprite's size

[[gnu::always_inline]] inline void prefetchAhead(const RefVector<Node>& children, std::size_t i) {
    // With five children, steps 0 and 1 prefetch children 3 and 4, and the later steps have
    // nothing ahead to fetch.
    if (i + kPrefetchDistance >= children.size()) return;
    auto at = reinterpret_cast<uintptr_t>(children[i + kPrefetchDistance]);
    for (uintptr_t line = 0; line < kPrefetchedLines; ++line)
        __builtin_prefetch(reinterpret_cast<const void*>(at + line * 64));
}
}  // namespace

uint32_t Node::processParentFlags(const Mat4& parentTransform, uint32_t parentFlags) {
    uint32_t flags = parentFlags;
    // The parent's flags are only added to, so a change anywhere above reaches every visited
    // descendant. With no dirty flag the stored model-view matrix is reused and parentTransform is
    // not read.
    if (_transformUpdated || _transformDirty) flags |= FLAGS_TRANSFORM_DIRTY;
    if (_contentSizeDirty) flags |= FLAGS_CONTENT_SIZE_DIRTY;
    if (flags & FLAGS_DIRTY_MASK)
        Mat4::multiply(parentTransform, getNodeToParentTransform(), _modelViewTransform);
    // Cleared only after the flags were taken, so each change is reported by one visit.
    _transformUpdated = false;
    _contentSizeDirty = false;
    return flags;
}

void Node::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!_visible) return;
    uint32_t flags = processParentFlags(parentTransform, parentFlags);
    Director* director = Director::getInstance();
    director->pushMatrix(MatrixStackType::MODELVIEW, _modelViewTransform);

    // The mask decides only this node's own drawing. The children are visited either way, as each
    // has a mask of its own.
    bool seen = seenByVisitingCamera(_cameraMask);
    std::size_t i = 0;
    for (; i < _children.size() && _children[i]->_localZOrder < 0; ++i) {
        prefetchAhead(_children, i);
        _children[i]->visit(renderer, _modelViewTransform, flags);
    }
    if (seen) draw(renderer, _modelViewTransform, flags);
    // Continues from the same index, so with no negative z left the node draws below all remaining
    // children.
    for (; i < _children.size(); ++i) {
        prefetchAhead(_children, i);
        _children[i]->visit(renderer, _modelViewTransform, flags);
    }

    director->popMatrix(MatrixStackType::MODELVIEW);
}

void Node::visit() {
    Director* director = Director::getInstance();
    // The dirty flag is forced because the top of the stack may differ from the parent transform
    // of the last visit, which the stored matrices would still reflect.
    visit(director->getRenderer(), director->getMatrix(MatrixStackType::MODELVIEW), FLAGS_TRANSFORM_DIRTY);
    // The subtree's cached transforms now hold this visit's parent transform (a render
    // texture's, a capture's); the next visit through the parent must compute them again.
    _transformUpdated = true;
}

// ---- schedules

void Node::scheduleUpdate() {
    scheduleUpdateWithPriority(0);
}

void Node::scheduleUpdateWithPriority(int priority) {
    // The pause state is passed along, so an update scheduled before the node enters waits until
    // onEnter() resumes it.
    _scheduler->scheduleUpdate(this, priority, isEffectivelyPaused());
}

void Node::unscheduleUpdate() {
    _scheduler->unscheduleUpdate(this);
}

void Node::schedule(std::function<void(float)> callback, const std::string& key) {
    schedule(std::move(callback), 0.0f, REPEAT_FOREVER, 0.0f, key);
}

void Node::schedule(std::function<void(float)> callback, float interval, const std::string& key) {
    schedule(std::move(callback), interval, REPEAT_FOREVER, 0.0f, key);
}

void Node::schedule(std::function<void(float)> callback, float interval, unsigned repeat, float delay,
                    const std::string& key) {
    _scheduler->schedule(std::move(callback), this, interval, repeat, delay, isEffectivelyPaused(), key);
}

void Node::scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key) {
    // A repeat count of 0 means no calls after the first.
    schedule(std::move(callback), 0.0f, 0, delay, key);
}

void Node::unschedule(const std::string& key) {
    _scheduler->unschedule(key, this);
}

bool Node::isScheduled(const std::string& key) const {
    return _scheduler->isScheduled(key, this);
}

void Node::unscheduleAllCallbacks() {
    _scheduler->unscheduleAllForTarget(this);
}

// ---- actions

Action* Node::runAction(Action* action) {
    if (!action) {
        log(LogPriority::Error, kTag, "runAction: the action is null");
        return nullptr;
    }
    _actionManager->addAction(action, this, isEffectivelyPaused());
    return action;
}

void Node::stopAction(Action* action) {
    // The action is given without a target, so nothing here checks that it runs on this node.
    _actionManager->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    _actionManager->removeActionByTag(tag, this);
}

void Node::stopAllActionsByTag(int tag) {
    _actionManager->removeAllActionsByTag(tag, this);
}

void Node::stopAllActions() {
    _actionManager->removeAllActionsFromTarget(this);
}

Action* Node::getActionByTag(int tag) const {
    return _actionManager->getActionByTag(tag, this);
}

std::size_t Node::getNumberOfRunningActions() const {
    return _actionManager->getNumberOfRunningActionsInTarget(this);
}

// ---- services

void Node::setScheduler(Scheduler* scheduler) {
    if (!scheduler || scheduler == _scheduler.get()) return;
    // Must happen before the switch: the destructor and cleanup() reach only the current
    // scheduler, so entries left in the old one would outlast the node. A null scheduler is
    // refused, which keeps the pointer usable everywhere else.
    _scheduler->unscheduleAllForTarget(this);
    _scheduler = scheduler;
}

void Node::setActionManager(ActionManager* manager) {
    if (!manager || manager == _actionManager.get()) return;
    // stopAllActions() and the pause calls reach only the current manager, so actions left in the
    // old one could no longer be stopped or paused through this node.
    _actionManager->removeAllActionsFromTarget(this);
    _actionManager = manager;
}

}  // namespace engine
