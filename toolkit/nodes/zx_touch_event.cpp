/*
 * Decides from the stored world offsets whether a drag went far enough and straight enough in a
 * direction, and passes the click flag through to the node. Each one-axis test joins three
 * conditions: distance past c, largest sideways deviation under b, and slope above a / b.
 */
#include "toolkit/nodes/zx_touch_event.h"

#include <cmath>

#include "toolkit/nodes/zx_base.h"

namespace {

// |along| / |across| > a / b, with a zero divisor giving an infinite ratio.
bool steepEnough(float along, float across, float a, float b) {
    float ratio = across == 0 ? INFINITY : std::fabs(along) / std::fabs(across);
    float limit = b == 0 ? INFINITY : a / b;
    // The comparison is strict, so a zero b, whose limit is infinite, fails even for a perfectly
    // straight drag.
    return ratio > limit;
}

}  // namespace

bool ZXTouchEvent::isClick() const {
    return base && base->isClick();
}

void ZXTouchEvent::setIsClick(bool click) {
    if (base) base->setIsClick(click);
}

bool ZXTouchEvent::isDragOutLeft(float a, float b, float c) const {
    // With a = 40, b = 20, c = 50, an offset of (-60, 10) and maxWorldDy 15 pass: -60 < -50, 15 <
    // 20 and 6 > 2.
    return worldDx < -c && maxWorldDy < b && steepEnough(worldDx, worldDy, a, b);
}

bool ZXTouchEvent::isDragOutRight(float a, float b, float c) const {
    return worldDx > c && maxWorldDy < b && steepEnough(worldDx, worldDy, a, b);
}

bool ZXTouchEvent::isDragOutLeftRight(float a, float b, float c) const {
    return std::fabs(worldDx) > c && maxWorldDy < b && steepEnough(worldDx, worldDy, a, b);
}

bool ZXTouchEvent::isDragOutUp(float a, float b, float c) const {
    return worldDy > c && maxWorldDx < b && steepEnough(worldDy, worldDx, a, b);
}

bool ZXTouchEvent::isDragOutDown(float a, float b, float c) const {
    return worldDy < -c && maxWorldDx < b && steepEnough(worldDy, worldDx, a, b);
}

bool ZXTouchEvent::isDragOutUpDown(float a, float b, float c) const {
    return std::fabs(worldDy) > c && maxWorldDx < b && steepEnough(worldDy, worldDx, a, b);
}

bool ZXTouchEvent::isDragOut(float a, float b, float c) const {
    return isDragOutLeftRight(a, b, c) || isDragOutUpDown(a, b, c);
}
