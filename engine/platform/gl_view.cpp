/*
 * Maps between frame pixels and design points, and turns the host's touches and keys into engine
 * events. The frame size, design size and policy all feed updateDesignResolution, which derives
 * the scale and the view port that both coordinate conversions read, so the sizes must be set
 * before touches arrive. Touch calls, in pixels or in points, are brought to both forms and meet
 * in handleTouches. That keeps the list of fingers now down and sends one event per call through
 * the director's dispatcher.
 */
#include "engine/platform/gl_view.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/events/event_dispatcher.h"
#include "engine/events/event_keyboard.h"
#include "engine/events/event_touch.h"
#include "engine/events/touch.h"
#include "engine/scene/director.h"

namespace engine {
namespace {
const char* const kTag = "GLView";
}

// The view comes back autoreleased, so a caller that keeps it must hold its own reference.
GLView* GLView::create(const std::string& viewName) {
    auto* view = new GLView(viewName);
    view->autorelease();
    return view;
}

GLView* GLView::createWithFrameSize(const std::string& viewName, const Size& frameSize) {
    GLView* view = create(viewName);
    view->setFrameSize(frameSize.width, frameSize.height);
    return view;
}

GLView::GLView(std::string viewName) : _viewName(std::move(viewName)) {}

GLView::~GLView() = default;

void GLView::setFrameSize(float width, float height) {
    _frameSize = Size(width, height);
    // The first frame size doubles as the design size when none is set, giving a scale of 1; later
    // frame sizes leave the design size alone.
    if (_designSize.isZero()) _designSize = _frameSize;
    updateDesignResolution();
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    // A rejected size leaves the earlier design size and policy in force.
    if (width <= 0 || height <= 0) {
        log(LogPriority::Error, kTag, "setDesignResolutionSize: the size must be positive (%g x %g)", width,
            height);
        return;
    }
    _designSize = Size(width, height);
    _policy = policy;
    updateDesignResolution();
}

void GLView::updateDesignResolution() {
    // No ratio can be formed from an empty size; a scale of 1 keeps the divisions in
    // framePixelsToPoints finite.
    if (_designSize.width <= 0 || _designSize.height <= 0 || _frameSize.width <= 0 ||
        _frameSize.height <= 0) {
        _scaleX = _scaleY = 1;
        _viewPort = Rect(0, 0, _frameSize.width, _frameSize.height);
    } else {
        float sx = _frameSize.width / _designSize.width;
        float sy = _frameSize.height / _designSize.height;
        // With a 1920 x 1080 frame and a 960 x 640 design, sx is 2 and sy 1.6875. EXACT_FIT keeps
        // both and stretches, NO_BORDER takes 2 for both, SHOW_ALL takes 1.6875 for both.
        switch (_policy) {
            case ResolutionPolicy::EXACT_FIT:
                break;
            case ResolutionPolicy::NO_BORDER:
                sx = sy = std::max(sx, sy);
                break;
            case ResolutionPolicy::SHOW_ALL:
                sx = sy = std::min(sx, sy);
                break;
        }
        _scaleX = sx;
        _scaleY = sy;
        float w = _designSize.width * sx, h = _designSize.height * sy;
        // Centred in the frame. In the example above SHOW_ALL gives 1620 x 1080 at x 150, leaving
        // bars at the sides; NO_BORDER gives 1920 x 1280 at y -100, so the origin may be negative.
        _viewPort = Rect((_frameSize.width - w) / 2, (_frameSize.height - h) / 2, w, h);
    }
    // The 2D projection spans the design size.
    Director* director = Director::getInstance();
    // A view that is not the director's current one must not disturb the projection.
    if (director->getOpenGLView() == this) director->setProjection2D();
}

Size GLView::getVisibleSize() const {
    // Only NO_BORDER crops the design: the example frame shows 1920 / 2 by 1080 / 2, that is 960 x
    // 540 points.
    if (_policy == ResolutionPolicy::NO_BORDER && _scaleX > 0 && _scaleY > 0)
        return Size(_frameSize.width / _scaleX, _frameSize.height / _scaleY);
    return _designSize;
}

Vec2 GLView::getVisibleOrigin() const {
    if (_policy != ResolutionPolicy::NO_BORDER) return Vec2();
    Size visible = getVisibleSize();
    // Half of what is cropped lies on each side: (640 - 540) / 2 puts the lowest visible point at
    // y 50.
    return Vec2((_designSize.width - visible.width) / 2, (_designSize.height - visible.height) / 2);
}

// ---- view port

void GLView::resetStandardViewport() {
    _lastViewport = _viewPort;
    if (_viewportHook) _viewportHook(_viewPort);
}

void GLView::setViewPortInPoints(float x, float y, float width, float height) {
    // The position is scaled and then shifted by the view port's origin; the size is only scaled.
    _lastViewport = Rect(x * _scaleX + _viewPort.origin.x, y * _scaleY + _viewPort.origin.y, width * _scaleX,
                         height * _scaleY);
    if (_viewportHook) _viewportHook(_lastViewport);
}

// ---- touches

Vec2 GLView::framePixelsToPoints(const Vec2& pixels) const {
    // Frame pixels count y downwards from the top, points upwards from the bottom, so y is flipped
    // before the origin and scale are undone. Under SHOW_ALL above, pixel (960, 540) becomes point
    // (480, 320).
    return Vec2((pixels.x - _viewPort.origin.x) / _scaleX,
                (_frameSize.height - pixels.y - _viewPort.origin.y) / _scaleY);
}

// The exact inverse of framePixelsToPoints: scale, shift, then flip y.
Vec2 GLView::pointsToFramePixels(const Vec2& points) const {
    return Vec2(points.x * _scaleX + _viewPort.origin.x,
                _frameSize.height - (points.y * _scaleY + _viewPort.origin.y));
}

void GLView::handleTouchesInPixels(Phase phase, int count, const int ids[], const float xs[],
                                   const float ys[]) {
    if (count <= 0) return;
    std::vector<Vec2> points(static_cast<std::size_t>(count)), pixels(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        pixels[i] = Vec2(xs[i], ys[i]);
        points[i] = framePixelsToPoints(pixels[i]);
    }
    handleTouches(phase, count, ids, points.data(), pixels.data());
}

void GLView::handleTouchesInPoints(Phase phase, int count, const int ids[], const float xs[],
                                   const float ys[]) {
    if (count <= 0) return;
    std::vector<Vec2> points(static_cast<std::size_t>(count)), pixels(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        points[i] = Vec2(xs[i], ys[i]);
        pixels[i] = pointsToFramePixels(points[i]);
    }
    handleTouches(phase, count, ids, points.data(), pixels.data());
}

void GLView::handleTouches(Phase phase, int count, const int ids[], const Vec2 points[],
                           const Vec2 pixels[]) {
    // Held here too, so a handler that ends every touch cannot free one mid-dispatch.
    std::vector<RefPtr<Touch>> touches;
    for (int i = 0; i < count; ++i) {
        // Looked up afresh for each finger, because adding or erasing below invalidates the
        // iterator. An id repeated within one BEGAN call is thus also caught as already down.
        auto it =
            std::find_if(_touches.begin(), _touches.end(), [&](const auto& t) { return t.first == ids[i]; });
        if (phase == Phase::BEGAN) {
            if (it != _touches.end()) {
                log(LogPriority::Warn, kTag, "touch %d began while already down; ignored", ids[i]);
                continue;
            }
            RefPtr<Touch> touch(Touch::create());
            touch->setTouchInfo(ids[i], points[i], pixels[i]);
            _touches.emplace_back(ids[i], touch);
            touches.push_back(touch);
        } else {
            if (it == _touches.end()) continue;  // a finger the view never saw go down
            RefPtr<Touch> touch = it->second;
            // An end or cancel at the touch's present point skips moveTo; a move calls it even
            // when the point is unchanged.
            if (phase == Phase::MOVED || touch->getLocation() != points[i])
                touch->moveTo(points[i], pixels[i]);
            // Erased before the dispatch, so getAllTouches no longer lists a lifted finger while
            // handlers run; the copied reference keeps the touch alive.
            if (phase == Phase::ENDED || phase == Phase::CANCELLED) _touches.erase(it);
            touches.push_back(touch);
        }
    }
    // When every finger was ignored, no event is sent.
    if (touches.empty()) return;

    // Indexed by the phase's number, so the order must match the values of Phase.
    static const EventTouch::EventCode kCodes[] = {EventTouch::EventCode::BEGAN, EventTouch::EventCode::MOVED,
                                                   EventTouch::EventCode::ENDED,
                                                   EventTouch::EventCode::CANCELLED};
    std::vector<Touch*> raw;
    for (auto& t : touches)
        raw.push_back(t.get());
    // The event lives on the stack and carries bare pointers kept alive by the local list, so a
    // handler must not keep the event after it returns.
    EventTouch event(kCodes[static_cast<int>(phase)], std::move(raw));
    Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
}

void GLView::handleTouchesBegin(int count, const int ids[], const float xs[], const float ys[]) {
    handleTouchesInPixels(Phase::BEGAN, count, ids, xs, ys);
}
void GLView::handleTouchesMove(int count, const int ids[], const float xs[], const float ys[]) {
    handleTouchesInPixels(Phase::MOVED, count, ids, xs, ys);
}
void GLView::handleTouchesEnd(int count, const int ids[], const float xs[], const float ys[]) {
    handleTouchesInPixels(Phase::ENDED, count, ids, xs, ys);
}
void GLView::handleTouchesCancel(int count, const int ids[], const float xs[], const float ys[]) {
    handleTouchesInPixels(Phase::CANCELLED, count, ids, xs, ys);
}
void GLView::handleTouchesBeginInPoints(int count, const int ids[], const float xs[], const float ys[]) {
    handleTouchesInPoints(Phase::BEGAN, count, ids, xs, ys);
}
void GLView::handleTouchesMoveInPoints(int count, const int ids[], const float xs[], const float ys[]) {
    handleTouchesInPoints(Phase::MOVED, count, ids, xs, ys);
}
void GLView::handleTouchesEndInPoints(int count, const int ids[], const float xs[], const float ys[]) {
    handleTouchesInPoints(Phase::ENDED, count, ids, xs, ys);
}
void GLView::handleTouchesCancelInPoints(int count, const int ids[], const float xs[], const float ys[]) {
    handleTouchesInPoints(Phase::CANCELLED, count, ids, xs, ys);
}

// Touches come in the order they went down. The pointers are borrowed: a caller that needs one
// after its finger lifts must hold a reference.
std::vector<Touch*> GLView::getAllTouches() const {
    std::vector<Touch*> result;
    for (const auto& [id, touch] : _touches)
        result.push_back(touch.get());
    return result;
}

// ---- keys

void GLView::handleKey(EventKeyboard::KeyCode keyCode, bool pressed) {
    EventKeyboard event(keyCode, pressed);
    Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
}

}  // namespace engine
