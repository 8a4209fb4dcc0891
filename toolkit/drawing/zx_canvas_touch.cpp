// Touch drawing of ZXCanvas: its own one-finger listener, the stroke, touch points and
// the key points of a recorded path.
#include "engine/base/log.h"
#include "engine/events/event_dispatcher.h"
#include "engine/events/event_listener_touch.h"
#include "engine/events/touch.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/drawing/zx_canvas.h"
#include "toolkit/drawing/zx_pen.h"

namespace {

// A stretch of the path turns when its direction leaves the first one by more than this
// many degrees after more than kTurnLength units.
constexpr float kTurnDegrees = 5;
constexpr float kTurnLength = 10;

// Angles from here are only compared with one another through subDegree, so the zero direction and
// the turning sense do not matter as long as both sides of a comparison come from this helper.
float directionDegrees(const engine::Vec2& point, const engine::Vec2& from) {
    return ZXUtils::radianToDegree(ZXUtils::twoPointRadianNormal(point, from));
}

}  // namespace

// Only stores the flags; a running stroke reads them step by step. Recording should be switched
// between strokes, because doTouchBegan is what empties the point lists and puts the first point
// in.
void ZXCanvas::setTouchDrawEnabled(bool enabled, bool keepInTemp, bool recordSmooth, bool noMoveDraw) {
    _touchDrawEnabled = enabled;
    _keepInTemp = keepInTemp;
    _recordSmooth = recordSmooth;
    _noMoveDraw = noMoveDraw;
}

// The two spaces differ once the canvas is scaled: at scale 2, an offset of 10 moves the stroke by
// 10 texels in canvas space but by 5 when added to the touch location.
void ZXCanvas::setTouchDrawOffset(const engine::Vec2& offset, bool canvasSpace) {
    _touchDrawOffset = offset;
    _offsetInCanvasSpace = canvasSpace;
}

void ZXCanvas::setCustomizeTouchRect(const engine::Rect& rect) {
    _drawRect = rect;
    // A rectangle without width is stored too, but does not raise the flag, and nothing here
    // lowers it again.
    if (rect.size.width > 0) _customizeTouchRectGiven = true;
}

engine::Vec2 ZXCanvas::getTouchDrawPoint(const engine::Touch* touch) const {
    engine::Vec2 point = _offsetInCanvasSpace ? convertTouchToNodeSpace(touch) + _touchDrawOffset
                                              : convertToNodeSpace(touch->getLocation() + _touchDrawOffset);
    // The flip comes after the offset, so it mirrors the offset as well: with height 100, y 30 and
    // an offset of 5, the point is 35 and becomes 65.
    if (_flipY) point.y = static_cast<float>(_canvasHeight) - point.y;
    return point;
}

// Hands the touch on as it is, null included. The callback may drop the last reference to the
// canvas, so callers that use members afterwards hold a RefPtr to it.
void ZXCanvas::notifyTouch(const ZXCanvasTouchCallback& callback, engine::Touch* touch) {
    // A copy: the callback may replace itself.
    ZXCanvasTouchCallback call = callback;
    if (call) call(this, touch);
}

// ---- the stroke

void ZXCanvas::doTouchBegan(engine::Touch* touch) {
    if (!_pen) return;
    if (!touch) {
        engine::log(engine::LogPriority::Warn, "ZXCanvas", "doTouchBegan: no touch");
        return;
    }
    engine::RefPtr<ZXCanvas> keepAlive(this);
    // Set before the callback, so that isTouchDrawing() is true inside it and the own listener
    // refuses a second finger from here on.
    _touchDrawing = true;
    // Taken before the callback runs, so a callback that moves the canvas does not shift the start
    // of the stroke.
    engine::Vec2 point = getTouchDrawPoint(touch);
    notifyTouch(_onDrawBegan, touch);
    // Must come before the first dot: the image has to show the picture without this stroke.
    // Anything the began callback painted into the main render is already part of it.
    if (isEnableUndo()) pushUndo();
    _lastTouchPoint = point;
    // The first point is recorded without a distance test, so the path starts exactly where the
    // finger came down.
    if (_recordSmooth) {
        _touchPoints.clear();
        _smoothPoints.clear();
        _touchPoints.push_back(point);
        _pen->backupPenColor();
    }
    beginContinuousLine(true);
    beginDraw();
    // The dot makes a tap without any move leave a mark; with _noMoveDraw it is all that the touch
    // steps draw before the stroke is closed.
    drawPoint(point);
    endDraw();
    notifyTouch(_onDrawBeganAfter, touch);
}

void ZXCanvas::doTouchMoved(engine::Touch* touch) {
    if (!_pen || _noMoveDraw) return;
    if (!touch) {
        engine::log(engine::LogPriority::Warn, "ZXCanvas", "doTouchMoved: no touch");
        return;
    }
    engine::RefPtr<ZXCanvas> keepAlive(this);
    engine::Vec2 point = getTouchDrawPoint(touch);
    if (_recordSmooth) {
        // _lastTouchPoint stays where it was on a refused move, so slow movement adds up: two
        // moves of 3 units in one direction give distances 3 and then 6, and the second one is
        // kept. A refused move is neither drawn nor reported to _onDrawing.
        if (point.distance(_lastTouchPoint) < kSmoothRecordDistance) return;
        _touchPoints.push_back(point);
    }
    beginDraw();
    drawLine(_lastTouchPoint, point);
    endDraw();
    // Each segment starts where the last drawn one ended, which keeps the line free of gaps even
    // when moves were skipped.
    _lastTouchPoint = point;
    notifyTouch(_onDrawing, touch);
}

// Needs no touch point, so a null touch is accepted and passed to the callback. The stroke is
// closed before the callback, which therefore sees the finished result, while isTouchDrawing()
// still answers true in it.
void ZXCanvas::doTouchEnded(engine::Touch* touch) {
    if (!_pen) return;
    engine::RefPtr<ZXCanvas> keepAlive(this);
    endContinuousLine(true);
    notifyTouch(_onDrawEnd, touch);
    _touchDrawing = false;
}

// ---- own listener

void ZXCanvas::onEnter() {
    ZXLayer::onEnter();
    // The listener exists only between onEnter and onExit; off the stage the canvas can still be
    // drawn on through the public doTouch calls.
    addOwnTouchListener();
}

void ZXCanvas::onExit() {
    removeOwnTouchListener();
    // The end of the finger's touch will never come; a stroke left open would refuse
    // every later one.
    _touchDrawing = false;
    ZXLayer::onExit();
}

void ZXCanvas::addOwnTouchListener() {
    // Keeps a repeated call from registering a second listener, which would draw each touch twice.
    if (_touchListener) return;
    _touchListener = engine::EventListenerTouchOneByOne::create();
    _touchListener->setSwallowTouches(isTouchSwallowsTouches());
    // The lambdas hold a bare `this`, so the listener must not outlive the canvas; onExit takes it
    // out of the dispatcher.
    _touchListener->onTouchBegan = [this](engine::Touch* t, engine::Event* e) {
        return onCanvasTouchBegan(t, e);
    };
    _touchListener->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { onCanvasTouchMoved(t, e); };
    _touchListener->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { onCanvasTouchEnded(t, e); };
    // A lost finger ends the stroke like a lifted one, or the canvas would refuse every
    // later stroke.
    _touchListener->onTouchCancelled = [this](engine::Touch* t, engine::Event* e) {
        onCanvasTouchEnded(t, e);
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(_touchListener.get(), this);
}

void ZXCanvas::removeOwnTouchListener() {
    if (!_touchListener) return;
    getEventDispatcher()->removeEventListener(_touchListener.get());
    _touchListener = nullptr;
}

// Returning false leaves the touch unclaimed, so its moves and its end do not come to this
// listener. That is how a second finger is kept out of a running stroke.
bool ZXCanvas::onCanvasTouchBegan(engine::Touch* touch, engine::Event* event) {
    if (!_touchDrawEnabled || !isEnabled() || _touchDrawing) return false;
    // The test uses the point with offset and flip applied, so what counts is where the paint
    // would land and not where the finger is.
    if (!_drawOutside && !_drawRect.containsPoint(getTouchDrawPoint(touch))) return false;
    engine::RefPtr<ZXCanvas> keepAlive(this);
    ZXBase::touchBegan(touch, event);
    doTouchBegan(touch);
    return true;
}

void ZXCanvas::onCanvasTouchMoved(engine::Touch* touch, engine::Event* event) {
    if (!_touchDrawEnabled) return;
    engine::RefPtr<ZXCanvas> keepAlive(this);
    if (isBusy()) ZXBase::touchMoved(touch, event);
    doTouchMoved(touch);
}

void ZXCanvas::onCanvasTouchEnded(engine::Touch* touch, engine::Event* event) {
    // A stroke in progress ends even when touch drawing was switched off meanwhile.
    if (!_touchDrawEnabled && !_touchDrawing) return;
    engine::RefPtr<ZXCanvas> keepAlive(this);
    if (isBusy()) ZXBase::touchEnded(touch, event);
    if (_touchDrawing) doTouchEnded(touch);
}

// ---- key points

void ZXCanvas::computeBezierCurveKeyPoint(const std::vector<engine::Vec2>& points,
                                          std::vector<engine::Vec2>& out) {
    // `out` must be a different vector from `points`, or the path is lost here.
    out.clear();
    if (points.size() <= 2) {
        out = points;
        return;
    }
    out.push_back(points.front());
    // `anchor` is where the current stretch starts, `length` the way travelled since then along
    // the path, and `reference` the direction from the anchor to the point right after it.
    std::size_t anchor = 0;
    float length = 0;
    bool hasReference = false;
    float reference = 0;
    for (std::size_t i = 1; i < points.size(); ++i) {
        length += points[i - 1].distance(points[i]);
        float direction = directionDegrees(points[i], points[anchor]);
        if (!hasReference) {
            reference = direction;
            hasReference = true;
            continue;
        }
        // Both limits must be passed, so jitter close to the anchor does not count as a turn. For
        // (0,0), (10,0), (20,0), (20,10) the reference is the direction to (10,0); at the last
        // point the direction is about 27 degrees off after 30 units, so the stretch is searched
        // for its corner.
        if (ZXUtils::subDegree(direction, reference) <= kTurnDegrees || length <= kTurnLength) continue;
        float sharpest = 999;
        std::size_t corner = 0;
        // Measures the angle between both neighbours as seen from each inner point; the smallest
        // is the sharpest bend. In the example (10,0) gives 180 and (20,0) gives 90, so (20,0)
        // becomes the key point. The range keeps j - 1 and j + 1 inside the path, and index 0 can
        // stand for "none" because j starts at 1 or later.
        for (std::size_t j = anchor + 1; j < i; ++j) {
            float angle = ZXUtils::subDegree(directionDegrees(points[j - 1], points[j]),
                                             directionDegrees(points[j + 1], points[j]));
            if (angle < sharpest) {
                sharpest = angle;
                corner = j;
            }
        }
        if (corner != 0) out.push_back(points[corner]);
        // The next stretch starts at the current point, not at the corner, so no point is examined
        // as a corner twice and the cost grows linearly with the path.
        anchor = i;
        length = 0;
        hasReference = false;
    }
    // Compares by value, so a path whose last key point has the same coordinates as its end does
    // not get that point twice.
    if (out.back() != points.back()) out.push_back(points.back());
}
