/*
 * Stores a ratio and an offset for each child and turns them into child positions on every visit,
 * so a position set on a child by other code lasts only until the next one. Adding goes through
 * Node first and then records the placement, while removing works in the reverse order. The visit
 * offset is shared by all nodes of this class and enters only the computed child positions.
 */
#include "engine/scene/parallax_node.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/base/state_reset.h"

namespace engine {
namespace {
Vec2 g_visitOffset;

const bool g_registered = [] {
    addStateReset("ParallaxNode", [] { g_visitOffset = Vec2(); });
    return true;
}();
}  // namespace

ParallaxNode* ParallaxNode::create() {
    auto* node = new ParallaxNode();
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

void ParallaxNode::addChild(Node* child, int localZOrder, const Vec2& ratio, const Vec2& offset) {
    if (!child || child->getParent()) {
        log(LogPriority::Error, "ParallaxNode", "addChild: needs a child without a parent");
        return;
    }
    Node::addChild(child, localZOrder, child->getTag());
    if (child->getParent() != this) return;
    _placements.push_back({child, ratio, offset});
    child->setPosition(offset);
}

void ParallaxNode::addChild(Node* child, int localZOrder, int tag) {
    log(LogPriority::Error, "ParallaxNode", "addChild: use the variant with a ratio and an offset");
}

void ParallaxNode::addChild(Node* child, int localZOrder, const std::string& name) {
    log(LogPriority::Error, "ParallaxNode", "addChild: use the variant with a ratio and an offset");
}

void ParallaxNode::removeChild(Node* child, bool cleanup) {
    // Placements hold plain pointers, and the base call may release the child, so the entry goes
    // first.
    _placements.erase(std::remove_if(_placements.begin(), _placements.end(),
                                     [&](const Placement& p) { return p.child == child; }),
                      _placements.end());
    Node::removeChild(child, cleanup);
}

void ParallaxNode::removeAllChildrenWithCleanup(bool cleanup) {
    _placements.clear();
    Node::removeAllChildrenWithCleanup(cleanup);
}

Vec2 ParallaxNode::absolutePosition() const {
    // Sums positions only; scale and rotation of the ancestors do not enter.
    Vec2 position = _position;
    for (const Node* p = _parent; p; p = p->getParent())
        position += p->getPosition();
    return position;
}

void ParallaxNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    Vec2 p = absolutePosition() + g_visitOffset;
    for (const Placement& placement : _placements) {
        // The child already inherits the node's movement, so only the difference is set. With p.x
        // 100 and no visit offset, offset 10 and ratio 0.5 give 10 - 50 = -40, which lands at 60,
        // or 10 + 100 * 0.5.
        placement.child->setPosition(placement.offset.x + p.x * (placement.ratio.x - 1),
                                     placement.offset.y + p.y * (placement.ratio.y - 1));
    }
    Node::visit(renderer, parentTransform, parentFlags);
}

void ParallaxNode::setVisitOffset(const Vec2& offset) {
    (void)g_registered;
    g_visitOffset = offset;
}

const Vec2& ParallaxNode::getVisitOffset() {
    return g_visitOffset;
}

}  // namespace engine
