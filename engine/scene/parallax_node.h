#pragma once
// A node whose children move at their own ratio of its movement.
//
// Before each visit, each child is placed at offset + p * (ratio - 1), where p
// is the node's absolute position (its position plus every ancestor's) plus the
// process-wide visit offset. The offset is zero at start; capture code sets it
// to shift parallax layers while drawing into a render texture.

#include <vector>

#include "engine/scene/node.h"

namespace engine {

class ParallaxNode : public Node {
  public:
    static ParallaxNode* create();

    // The other forms are refused with a log line.
    using Node::addChild;
    // The only way to add a child: it moves at `ratio` of the node's movement.
    void addChild(Node* child, int localZOrder, const Vec2& ratio, const Vec2& offset);
    // Refused with a log line: a parallax child needs a ratio and an offset.
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

    static void setVisitOffset(const Vec2& offset);
    static const Vec2& getVisitOffset();

  protected:
    ParallaxNode() = default;

  private:
    struct Placement {
        Node* child;  // not retained: a child of this node while listed
        Vec2 ratio;
        Vec2 offset;
    };
    Vec2 absolutePosition() const;
    std::vector<Placement> _placements;
};

}  // namespace engine
