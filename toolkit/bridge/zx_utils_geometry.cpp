// Angles, rectangles and curves.
#include <cmath>

#include "engine/base/log.h"
#include "engine/platform/gl_view.h"
#include "engine/scene/director.h"
#include "engine/scene/node.h"
#include "toolkit/bridge/zx_utils.h"

namespace {

// Works out angles, boxes and curve points, converts between design units and pixels, and measures
// and searches the node tree. The methods keep no state: view scale and node placement are read
// anew on each call. The normalised angles build on twoPointRadian and the pixel conversions on
// viewScale. World measurements climb the parent links, while searches go down through findInTree.
constexpr float kPi = 3.14159265358979323846f;
// Points of one curve segment at most: far more than a path across any screen needs.
constexpr int kMostCurvePoints = 65536;

// The defaults stand when there is no GL view, so design units and pixels are then the same.
struct ViewScale {
    float scaleX = 1, scaleY = 1;
    float viewportX = 0, viewportY = 0;
};

ViewScale viewScale() {
    ViewScale v;
    if (const engine::GLView* view = engine::Director::getInstance()->getOpenGLView()) {
        v.scaleX = view->getScaleX();
        v.scaleY = view->getScaleY();
        v.viewportX = view->getViewPortRect().origin.x;
        v.viewportY = view->getViewPortRect().origin.y;
    }
    return v;
}

// The viewport offset counts once by default, twice for ZXAlignmentDouble and not at all for
// ZXAlignmentEdge: value 100, scale 2 and viewport 30 give 230, 260 and 200. Fractions are cut
// toward zero.
int toPixel(float value, float scale, float viewport, int alignment) {
    float pixel = value * scale + viewport;
    if (alignment == ZXAlignmentDouble) pixel += viewport;
    if (alignment == ZXAlignmentEdge) pixel -= viewport;
    return static_cast<int>(pixel);
}

template <class Test>
engine::Node* findInTree(const engine::Node* node, const Test& test) {
    // The start node itself is not tested. Direct children are tried before any deeper level, then
    // each child's subtree in turn, so a deep match under the first child wins over a shallower
    // one under the second.
    if (!node) return nullptr;
    for (engine::Node* child : node->getChildren())
        if (test(child)) return child;
    for (engine::Node* child : node->getChildren())
        if (engine::Node* found = findInTree(child, test)) return found;
    return nullptr;
}

// The four weights add up to 1: t = 0 gives p0, t = 1 gives p3, and t = 0.5 weighs them 0.125,
// 0.375, 0.375 and 0.125.
engine::Vec2 bezierPoint(const engine::Vec2& p0, const engine::Vec2& c1, const engine::Vec2& c2,
                         const engine::Vec2& p3, float t) {
    float u = 1 - t;
    float a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    return {a * p0.x + b * c1.x + c * c2.x + d * p3.x, a * p0.y + b * c1.y + c * c2.y + d * p3.y};
}

}  // namespace

// The angle of the line, not of a direction: swapping the points changes nothing. Vertical lines
// are handled apart to avoid dividing by zero, and equal points give 0.
float ZXUtils::twoPointRadian(const engine::Vec2& a, const engine::Vec2& b) {
    float dx = a.x - b.x, dy = a.y - b.y;
    if (dx != 0 && dy != 0) return std::atan(dy / dx);
    if (dx == 0 && dy != 0) return kPi / 2;
    return 0;
}

// Opens the line angle up to the full circle, as the direction from b to a: a = (0, 0) and b = (1,
// 1) give pi/4 from the slope and 5 pi/4 here. Equal points give pi.
float ZXUtils::twoPointRadianNormal(const engine::Vec2& a, const engine::Vec2& b) {
    float r = twoPointRadian(a, b);
    if (a.x > b.x) return (a.y > b.y || r >= 0) ? r : r + 2 * kPi;
    return (a.y > b.y && r >= 0) ? r : r + kPi;
}

float ZXUtils::twoPointDegreeNormal(const engine::Vec2& a, const engine::Vec2& b) {
    return radianToDegree(twoPointRadianNormal(a, b));
}

// The smaller angle between two directions, 0 to 180, for inputs within one turn of each other:
// 350 and 10 differ by 340, which gives 20.
float ZXUtils::subDegree(float a, float b) {
    float d = a - b;
    if (d < -180) return d + 360;
    if (d < 0) return -d;
    if (d > 180) return 360 - d;
    return d;
}

// The centre stays in place: (0, 0, 100, 50) at scale 2 becomes (-50, -25, 200, 100).
engine::Rect ZXUtils::zoomRect(const engine::Rect& rect, float scale) {
    engine::Size size = rect.size * scale;
    engine::Vec2 centre = rect.center();
    return {centre.x - size.width / 2, centre.y - size.height / 2, size.width, size.height};
}

// Estimates the length from straight pieces between samples, then appends points at equal steps of
// t. The end point is left out, so that joined segments do not repeat it.
void ZXUtils::getPointVector(std::vector<engine::Vec2>& list, const engine::Vec2& p0, const engine::Vec2& c1,
                             const engine::Vec2& c2, const engine::Vec2& p3, float spacing, int samples) {
    // Written as a negation so that a NaN spacing also becomes 1.
    if (!(spacing >= 1)) spacing = 1;
    if (samples < 2) samples = 2;
    float length = 0;
    engine::Vec2 previous = p0;
    for (int i = 0; i < samples; ++i) {
        // The samples stop short of t = 1: an evenly run line of length 100 with 10 samples
        // measures about 90, and spacing 20 then gives 4 points.
        engine::Vec2 point = bezierPoint(p0, c1, c2, p3, static_cast<float>(i) / samples);
        length += point.distance(previous);
        previous = point;
    }
    // A point at infinity (or not a number) gives no length to step along; a curve longer
    // than any screen path is cut, or its list would take all memory.
    float steps = std::floor(length) / spacing;
    if (std::isnan(steps) || std::isinf(length)) {
        engine::log(engine::LogPriority::Debug, "ZXUtils", "getPointVector: a curve point is not finite");
        return;
    }
    // A curve shorter than the spacing adds nothing, not even its start.
    if (steps < 1) return;
    if (steps > kMostCurvePoints)
        engine::log(engine::LogPriority::Debug, "ZXUtils",
                    "getPointVector: a curve of length %g cut to %d points", length, kMostCurvePoints);
    // The limit is applied before the cast, because a float beyond the range of int has no defined
    // conversion.
    int n = steps > kMostCurvePoints ? kMostCurvePoints : static_cast<int>(steps);
    for (int k = 0; k < n; ++k)
        list.push_back(bezierPoint(p0, c1, c2, p3, static_cast<float>(k) / n));
}

int ZXUtils::design2RuntimeX(float x, int alignment) {
    ViewScale v = viewScale();
    return toPixel(x, v.scaleX, v.viewportX, alignment);
}

int ZXUtils::design2RuntimeY(float y, int alignment) {
    ViewScale v = viewScale();
    return toPixel(y, v.scaleY, v.viewportY, alignment);
}

int ZXUtils::design2RuntimeW(float width) {
    // A length is only scaled; the viewport offset matters for positions alone.
    return static_cast<int>(width * viewScale().scaleX);
}
int ZXUtils::design2RuntimeH(float height) {
    return static_cast<int>(height * viewScale().scaleY);
}

float ZXUtils::runtime2DesignW(int pixels) {
    float scale = viewScale().scaleX;
    return scale != 0 ? static_cast<float>(pixels) / scale : 0;
}

float ZXUtils::runtime2DesignH(int pixels) {
    float scale = viewScale().scaleY;
    return scale != 0 ? static_cast<float>(pixels) / scale : 0;
}

engine::Rect ZXUtils::calculateAABBInWorld(const engine::Node* node) {
    if (!node) return {};
    engine::Rect box = node->getBoundingBox();
    const engine::Node* parent = node->getParent();
    // The bounding box is in the parent's coordinates, so the parent's transform takes it to the
    // world; without a parent it is used as it is.
    return parent ? engine::transformRect(box, parent->getNodeToWorldTransform()) : box;
}

engine::Rect ZXUtils::combineAABBInWorld(const engine::Rect& rect, const engine::Node* node) {
    return rect.unionWithRect(calculateAABBInWorld(node));
}

engine::Rect ZXUtils::combineAABBInWorld(const std::vector<const engine::Node*>& nodes) {
    engine::Rect result;
    bool first = true;
    for (const engine::Node* node : nodes) {
        if (!node) continue;
        // The first box replaces the empty start rectangle instead of being joined with it, which
        // keeps that rectangle at the origin out of the result.
        result = first ? calculateAABBInWorld(node) : combineAABBInWorld(result, node);
        first = false;
    }
    return result;
}

// Moves the node by the anchor change so that it looks unmoved: width 100 at scale 2, with the
// anchor going from 0 to 0.5, shifts x by 100. Rotation and skew are not counted;
// setNodeAnchorPoint2 covers them through the transforms.
void ZXUtils::setNodeAnchorPoint(engine::Node* node, const engine::Vec2& anchor) {
    if (!node) return;
    engine::Vec2 old = node->getAnchorPoint();
    const engine::Size& size = node->getContentSize();
    engine::Vec2 position = node->getPosition();
    position.x += (anchor.x - old.x) * size.width * node->getScaleX();
    position.y += (anchor.y - old.y) * size.height * node->getScaleY();
    node->setPosition(position);
    node->setAnchorPoint(anchor);
}

void ZXUtils::setNodeAnchorPoint2(engine::Node* node, const engine::Vec2& anchor) {
    if (!node) return;
    // A node that ignores its anchor for positioning needs no shift.
    if (!node->isIgnoreAnchorPointForPosition()) {
        const engine::Size& size = node->getContentSize();
        // The new anchor's world point has to be found before the anchor changes, as the node's
        // transform depends on it.
        engine::Vec2 world = node->convertToWorldSpace({size.width * anchor.x, size.height * anchor.y});
        const engine::Node* parent = node->getParent();
        node->setPosition(parent ? parent->convertToNodeSpace(world) : world);
    }
    node->setAnchorPoint(anchor);
}

engine::Vec2 ZXUtils::getNodeToWorldScale(const engine::Node* node) {
    engine::Vec2 scale(1, 1);
    for (; node; node = node->getParent()) {
        scale.x *= node->getScaleX();
        scale.y *= node->getScaleY();
    }
    return scale;
}

float ZXUtils::getNodeToWorldRotation(const engine::Node* node) {
    return getNodeToWorldRotationXY(node).x;
}

// Adds the angles up the chain, the node's own included, without wrapping: 200 under 200 gives
// 400.
engine::Vec2 ZXUtils::getNodeToWorldRotationXY(const engine::Node* node) {
    engine::Vec2 rotation;
    for (; node; node = node->getParent()) {
        rotation.x += node->getRotationSkewX();
        rotation.y += node->getRotationSkewY();
    }
    return rotation;
}

// The node and all its ancestors must be visible. A null node counts as visible, and being part of
// a running scene is not checked.
bool ZXUtils::isVisibleInParent(const engine::Node* node) {
    for (; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}

engine::Node* ZXUtils::findChildByTag(const engine::Node* node, int tag) {
    return findInTree(node, [tag](const engine::Node* child) { return child->getTag() == tag; });
}

engine::Node* ZXUtils::findChildByNameStartWith(const engine::Node* node, const std::string& prefix) {
    return findInTree(node,
                      [&prefix](const engine::Node* child) { return startWith(child->getName(), prefix); });
}
