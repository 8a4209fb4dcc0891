// ZXBase services: construction, press-look presets, look file names, opacity and colour
// through children, enabling, saved properties without actions, following and coordinates.
#include "toolkit/nodes/zx_base.h"

#include <cmath>

#include "engine/events/event_listener_custom.h"
#include "engine/events/event_listener_touch.h"
#include "engine/render/gl_program_cache.h"
#include "engine/render/sprite.h"
#include "engine/scene/node.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/nodes/node_cast.h"

namespace {

// Works on the node through _node, the engine face of the same object, and keeps settings and
// saved values beside it. Recursive calls go down in one of two ways: through ZXBase children
// only, where a plain child ends the branch, or over the whole subtree with forEachDescendant.
// Following is a scheduled callback under the key below: followNode starts it, each tick turns the
// followed node's world values into this node's parent space, and a null node, the loss of the
// followed node or the destructor ends it. The coordinate helpers all compare two nodes by way of
// world space.
const char* const kFollowKey = "ZXBaseFollowNode";

// Every node below `node`, in child order, depth first.
template <class F>
void forEachDescendant(engine::Node* node, const F& visit) {
    for (engine::Node* child : node->getChildren()) {
        visit(child);
        forEachDescendant(child, visit);
    }
}

}  // namespace

ZXBase::ZXBase(engine::Node* node) : _node(node) {}

ZXBase::~ZXBase() {
    // The scheduled lambda captures this object, so it must not outlive it. The engine node class
    // is the earlier base and is destroyed after this one, so _node still works here.
    _node->unschedule(kFollowKey);
    // Only the holder may free the lock; without the id comparison, destroying this node could
    // release a touch that another node holds.
    if (_busy && globalMovingTouchId == _touchId) globalMovingTouchId = -1;
    removeTouchEventListener();
}

// ---- kinds

ZXBase* ZXBase::convertToZXBase(engine::Node* node) {
    return nodeCast<ZXBase>(node);
}

const ZXBase* ZXBase::convertToZXBase(const engine::Node* node) {
    return nodeCast<ZXBase>(node);
}

int ZXBase::nodeZXInstanceType(const engine::Node* node) {
    const ZXBase* base = convertToZXBase(node);
    return base ? base->zxInstanceType() : 0;
}

// ---- press look presets and file names

ZXBase* ZXBase::defaultClickMoveEffect() {
    _clickEffect = true;
    _moveEffect = true;
    _effectColor = engine::Color3B::GRAY;
    // Dimmer than the 200 a new object starts with, so calling the preset changes the look even on
    // an untouched node.
    _effectOpacity = 180;
    _effectColorEnabled = true;
    _effectOpacityEnabled = true;
    return this;
}

ZXBase* ZXBase::noClickMoveEffect() {
    _clickEffect = false;
    _moveEffect = false;
    // White and 255 are neutral values: switching one of the effect flags back on later changes
    // nothing visible until a colour or opacity is set too. The picture suffix is not touched by
    // either preset.
    _effectColor = engine::Color3B::WHITE;
    _effectOpacity = 255;
    _effectColorEnabled = false;
    _effectOpacityEnabled = false;
    return this;
}

void ZXBase::setSelectedSpriteSuffix(const std::string& suffix, const std::string& file, bool async) {
    _selectedSuffix = suffix;
    if (!file.empty()) _selectedFileName = file;
    _selectedAsync = async;
}

void ZXBase::setSelectedFileName(const std::string& file) {
    // The suffix switches to whole-file mode even when the file is empty, in which case the
    // earlier file name stays in use.
    setSelectedSpriteSuffix(kWholeFileSuffix, file, false);
}

void ZXBase::setDisabledSpriteSuffix(const std::string& suffix, const std::string& file) {
    _disabledSuffix = suffix;
    if (!file.empty()) _disabledFileName = file;
}

void ZXBase::setDisabledFileName(const std::string& file) {
    setDisabledSpriteSuffix(kWholeFileSuffix, file);
}

// ---- opacity and colour through children

void ZXBase::setOpacityAndChildren(uint8_t opacity) {
    _node->setOpacity(opacity);
    // A cascading node already passes its opacity on when drawn. Writing it to the children as
    // well would apply it twice: 128 on both levels shows as about 64.
    if (_node->isCascadeOpacityEnabled()) return;
    for (engine::Node* child : _node->getChildren()) {
        if (ZXBase* base = convertToZXBase(child)) {
            base->setOpacityAndChildren(opacity);
        } else {
            // A plain child takes the value itself, but nothing below it is visited.
            child->setOpacity(opacity);
        }
    }
}

void ZXBase::setColorAndChildren(const engine::Color3B& color) {
    _node->setColor(color);
    if (_node->isCascadeColorEnabled()) return;
    for (engine::Node* child : _node->getChildren()) {
        if (ZXBase* base = convertToZXBase(child)) {
            base->setColorAndChildren(color);
        } else {
            child->setColor(color);
        }
    }
}

// ---- enabling

void ZXBase::setEnabled(bool enabled, bool recursive) {
    _enabled = enabled;
    if (!recursive) return;
    for (engine::Node* child : _node->getChildren()) {
        // Goes down through ZXBase children only, so a ZXBase node under a plain node keeps its
        // state. saveCurrentEnabled and restoreSavedEnabled do reach such nodes.
        if (ZXBase* base = convertToZXBase(child)) base->setEnabled(enabled, true);
    }
}

// ---- saved properties that never run an action

void ZXBase::saveCurrentPosition() {
    _savedPosition = _node->getPosition();
}

void ZXBase::saveCurrentScale() {
    _savedScaleX = _node->getScaleX();
    _savedScaleY = _node->getScaleY();
}

void ZXBase::saveCurrentZOrder() {
    _savedZOrder = _node->getLocalZOrder();
}

void ZXBase::restoreSavedZOrder() {
    _node->setLocalZOrder(_savedZOrder);
}

void ZXBase::saveCurrentGlobalZOrder() {
    // Saved as an int, so a fraction is dropped: 2.7 comes back as 2.
    _savedGlobalZOrder = static_cast<int>(_node->getGlobalZOrder());
}

void ZXBase::restoreSavedGlobalZOrder() {
    _node->setGlobalZOrder(static_cast<float>(_savedGlobalZOrder));
}

void ZXBase::saveCurrentRotation() {
    // One number stands for the rotation; the x and y skew angles are equal unless the node is
    // skewed.
    _savedRotation = _node->getRotationSkewX();
}

void ZXBase::saveCurrentVisible() {
    _savedVisible = _node->isVisible();
}

void ZXBase::restoreSavedVisible() {
    _node->setVisible(_savedVisible);
}

void ZXBase::saveCurrentEnabled(bool recursive) {
    _savedEnabled = isEnabled();
    if (!recursive) return;
    forEachDescendant(_node, [](engine::Node* node) {
        // Each descendant keeps its value in its own field, so a mixed subtree can be restored
        // exactly. Plain nodes are passed through, not skipped with their children.
        if (ZXBase* base = convertToZXBase(node)) base->_savedEnabled = base->isEnabled();
    });
}

void ZXBase::restoreSavedEnabled(bool recursive) {
    setEnabled(_savedEnabled, false);
    if (!recursive) return;
    forEachDescendant(_node, [](engine::Node* node) {
        // Not recursive, because the walk reaches every level itself and each node has its own
        // saved value.
        if (ZXBase* base = convertToZXBase(node)) base->setEnabled(base->_savedEnabled, false);
    });
}

void ZXBase::setSavedEnabled(bool enabled, bool recursive) {
    // Only stores; the nodes change when restoreSavedEnabled runs.
    _savedEnabled = enabled;
    if (!recursive) return;
    for (engine::Node* child : _node->getChildren()) {
        if (ZXBase* base = convertToZXBase(child)) base->_savedEnabled = enabled;
    }
}

void ZXBase::saveCurrentOpacity() {
    _savedOpacity = _node->getOpacity();
}

void ZXBase::saveCurrentProperties() {
    saveCurrentPosition();
    saveCurrentRotation();
    saveCurrentScale();
    saveCurrentZOrder();
    saveCurrentGlobalZOrder();
    saveCurrentVisible();
    // Descendants are left out, so a later restoreSavedEnabled(true) gives them whatever they last
    // saved themselves, or enabled if they never did.
    saveCurrentEnabled(false);
    saveCurrentOpacity();
}

// ---- following

void ZXBase::followNode(engine::Node* node, const engine::Vec2& offset, bool followScale,
                        bool followRotation) {
    // False also when the followed node has been destroyed, since the weak reference is then
    // empty.
    bool following = _followedNode.get() != nullptr;
    if (node && !following) {
        // Scheduled only when following starts. Changing from one live node to another keeps the
        // running callback and just replaces the target and options below.
        _node->schedule([this](float dt) { update(dt); }, kFollowKey);
    } else if (!node && following) {
        _node->unschedule(kFollowKey);
    }
    _followedNode = node;
    _followOffset = offset;
    _followScale = followScale;
    _followRotation = followRotation;
}

void ZXBase::update(float dt) {
    updateFollowing();
}

void ZXBase::updateFollowing() {
    engine::Node* followed = _followedNode.get();
    if (!followed) {
        // The followed node is gone: following ends here.
        _node->unschedule(kFollowKey);
        return;
    }
    // Skips the frame but keeps the schedule, so following resumes once both nodes run again.
    if (!followed->isRunning() || !_node->isRunning()) return;

    // The offset is added after the conversion, so it is in this node's parent's space. With the
    // parent's origin at world (100, 50), unscaled and unrotated, a target at world (300, 200)
    // gives (200, 150), and an offset of (0, 40) makes it (200, 190).
    engine::Vec2 position = getPositionFromNode(followed) + _followOffset;
    // The setters are called only on a real change, so a still target costs no transform updates.
    if (position != _node->getPosition()) _node->setPosition(position);
    if (_followScale) {
        engine::Vec2 scale = getScaleFromNode(followed);
        if (scale.x != _node->getScaleX() || scale.y != _node->getScaleY()) _node->setScale(scale.x, scale.y);
    }
    if (_followRotation) {
        engine::Vec2 rotation = getRotationFromNodeXY(followed);
        if (rotation.x != _node->getRotationSkewX()) _node->setRotationSkewX(rotation.x);
        if (rotation.y != _node->getRotationSkewY()) _node->setRotationSkewY(rotation.y);
    }
}

// ---- coordinates

namespace {

engine::Vec2 worldPositionOf(const engine::Node* node) {
    engine::Node* parent = node->getParent();
    // A node's position is in its parent's space, so the parent does the conversion, not the node.
    return parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

engine::Vec2 worldScaleOfParent(const engine::Node* node) {
    engine::Node* parent = node->getParent();
    // Scale 1 is neutral for the division in getScaleFromNode, just as the zero vector below is
    // for the subtraction in getRotationFromNodeXY.
    return parent ? ZXUtils::getNodeToWorldScale(parent) : engine::Vec2(1, 1);
}

engine::Vec2 worldRotationOfParent(const engine::Node* node) {
    engine::Node* parent = node->getParent();
    return parent ? ZXUtils::getNodeToWorldRotationXY(parent) : engine::Vec2();
}

engine::Vec2 divide(const engine::Vec2& a, const engine::Vec2& b) {
    return {a.x / b.x, a.y / b.y};
}

}  // namespace

engine::Vec2 ZXBase::getPositionWorld() const {
    return worldPositionOf(_node);
}

void ZXBase::setPositionWorld(const engine::Vec2& world) {
    if (engine::Node* parent = _node->getParent()) _node->setPosition(parent->convertToNodeSpace(world));
}

void ZXBase::setPositionFromNode(const engine::Node* node) {
    // A target without a parent is ignored here, while getPositionFromNode takes its raw position
    // as world space.
    if (node && node->getParent()) setPositionWorld(worldPositionOf(node));
}

engine::Vec2 ZXBase::getPositionInNode(const engine::Node* node) const {
    return node->convertToNodeSpace(getPositionWorld());
}

engine::Vec2 ZXBase::getPositionFromNode(const engine::Node* node) const {
    engine::Vec2 world = worldPositionOf(node);
    engine::Node* parent = _node->getParent();
    return parent ? parent->convertToNodeSpace(world) : world;
}

engine::Vec2 ZXBase::getScaleFromNode(const engine::Node* node) const {
    // The result is the local scale that makes this node look as large as the other: a world scale
    // of 2 under a parent at 0.5 gives 4.
    return divide(ZXUtils::getNodeToWorldScale(node), worldScaleOfParent(_node));
}

engine::Vec2 ZXBase::getScaleInNode(const engine::Node* node) const {
    return divide(ZXUtils::getNodeToWorldScale(_node), ZXUtils::getNodeToWorldScale(node));
}

float ZXBase::getRotationFromNode(const engine::Node* node) const {
    return getRotationFromNodeXY(node).x;
}

engine::Vec2 ZXBase::getRotationFromNodeXY(const engine::Node* node) const {
    // The parent's rotation is taken off because it is added again when drawn: a target at 90
    // degrees in the world and a parent at 30 give 60.
    return ZXUtils::getNodeToWorldRotationXY(node) - worldRotationOfParent(_node);
}

float ZXBase::getRotationInNode(const engine::Node* node) const {
    return getRotationInNodeXY(node).x;
}

engine::Vec2 ZXBase::getRotationInNodeXY(const engine::Node* node) const {
    return ZXUtils::getNodeToWorldRotationXY(_node) - ZXUtils::getNodeToWorldRotationXY(node);
}

// ---- grey mode

namespace {

void useGrayProgram(engine::Node* node, bool on) {
    engine::GLProgramCache& cache = engine::GLProgramCache::getInstance();
    // Switching off sets the standard textured program, whatever program the node used before grey
    // mode.
    node->setGLProgram(cache.getGLProgram(on ? engine::GLProgram::SHADER_NAME_GRAYSCALE
                                             : engine::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP));
}

}  // namespace

void ZXBase::setGrayEnabled(bool on, bool recursive) {
    // Keeps a node that was never grey from having its program replaced by a call with false.
    if (on != _grayEnabled) {
        _grayEnabled = on;
        useGrayProgram(_node, on);
    }
    // Children are handled even when this node's own state did not change, so a repeated call also
    // reaches children added since.
    if (!recursive) return;
    for (engine::Node* child : _node->getChildren()) {
        if (ZXBase* base = convertToZXBase(child)) {
            base->setGrayEnabled(on, true);
        } else if (dynamic_cast<engine::Sprite*>(child)) {
            // Plain sprites have no stored grey state, so the program is set on every call; their
            // own children are not visited.
            useGrayProgram(child, on);
        }
    }
}
