// The geometry of ZXPen: strokes, lines, Bezier curves and smoothed polylines.
#include <cmath>

#include "engine/base/log.h"
#include "engine/render/render_texture.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/drawing/zx_canvas.h"
#include "toolkit/drawing/zx_pen.h"

// ---- strokes

void ZXPen::setDrawStep(int step) {
    if (step > 0) _drawStep = step;
}

void ZXPen::beginDraw() {
    if (_continuousRender && _continuousLine) {
        _continuousRender->setQueueRenderMode(ZXCanvas::isUseRenderQueueMode());
        _continuousRender->begin();
        _begunRenders.emplace_back(_continuousRender);
    }
    if (_drawDepth++ == 0) {
        _lastPoint = engine::Vec2(kNoPoint, kNoPoint);
        _firstPoint = true;
    }
}

void ZXPen::endDraw() {
    if (!_begunRenders.empty()) {
        engine::RefPtr<engine::RenderTexture> render = _begunRenders.back();
        _begunRenders.pop_back();
        render->end();
        // Back to queued only once its outermost begin has ended: an immediate begin must
        // end immediately.
        bool stillBegun = false;
        for (const auto& r : _begunRenders)
            stillBegun = stillBegun || r == render;
        if (!stillBegun) render->setQueueRenderMode(true);
    }
    if (_drawDepth > 0) --_drawDepth;
}

void ZXPen::beginDrawContinuousLine() {
    _continuousLine = true;
    _pendingAutoRotate = _autoRotate;
    _drawDepth = 0;
    if (_drawDepth++ == 0) {
        _lastPoint = engine::Vec2(kNoPoint, kNoPoint);
        _firstPoint = true;
    }
}

void ZXPen::endDrawContinuousLine() {
    if (_pendingAutoRotate) {
        // No stamp was made: its direction is unknown, so any nearby one will do.
        beginDraw();
        // x is drawn before y: the order of a call's arguments is not fixed.
        auto dx = static_cast<float>(ZXUtils::randomInt(10));
        auto dy = static_cast<float>(ZXUtils::randomInt(10));
        engine::Vec2 toward = _lastPoint + engine::Vec2(dx, dy);
        drawStamp(_lastPoint, _lastPoint, toward);
        endDraw();
        _pendingAutoRotate = false;
    }
    _continuousLine = false;
    if (_drawDepth > 0) --_drawDepth;
}

// ---- lines

bool ZXPen::drawLine(const engine::Vec2& from, const engine::Vec2& to) {
    beginDraw();
    bool drawn = stampLine(from, to);
    endDraw();
    return drawn;
}

bool ZXPen::stampLine(const engine::Vec2& from, const engine::Vec2& to) {
    engine::Vec2 start = _lastPoint;
    if (_firstPoint) {
        start = from;
        _lastPoint = from;
    }
    float d = start.distance(to);
    auto s = static_cast<float>(_drawStep);
    if (!(d <= kLongestLine)) {
        // NaN or infinite lengths would never end the spacing loop, and a longer line
        // would make a stamp (in queue mode a sprite) per step almost all off any canvas.
        engine::log(engine::LogPriority::Warn, "ZXPen", "drawLine: a line of length %g is refused", d);
        _firstPoint = false;
        return false;
    }
    if (d < s) {
        if (!_firstPoint) return false;
        if (!_autoRotate) drawStamp(to, start, to);
        _lastPoint = to;
    } else {
        float t = (_firstPoint && !_autoRotate) ? 0.0f : s;
        for (; t <= d; t += s) {
            engine::Vec2 p = start + (to - start) * (t / d);
            if (_pendingAutoRotate) {
                drawStamp(start, start, p);
                _pendingAutoRotate = false;
            }
            drawStamp(p, _lastPoint, p);
            _lastPoint = p;
        }
    }
    _firstPoint = false;
    return true;
}

// ---- curves

void ZXPen::drawBezier(const engine::Vec2& p0, const engine::Vec2& p1, const engine::Vec2& p2,
                       const engine::Vec2& p3) {
    beginDraw();
    stampBezier(p0, p1, p2, p3);
    endDraw();
}

void ZXPen::stampBezier(const engine::Vec2& p0, const engine::Vec2& p1, const engine::Vec2& p2,
                        const engine::Vec2& p3) {
    float length = p0.distance(p1) + p1.distance(p2) + p2.distance(p3);
    // Beyond any canvas, NaN or infinite: only the line to the end (refused as well when
    // it is as long).
    if (!(length <= kLongestLine)) length = 0;
    int n = static_cast<int>(length) / 4;
    engine::Vec2 previous = p0;
    float t = 0;
    for (int i = 0; i < n; ++i, t += 1.0f / static_cast<float>(n)) {
        float u = 1 - t;
        engine::Vec2 point =
            p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) + p3 * (t * t * t);
        if (stampLine(previous, point)) previous = point;
    }
    stampLine(previous, p3);
}

void ZXPen::drawQuadraticBezier(const engine::Vec2& p0, const engine::Vec2& control, const engine::Vec2& p2) {
    double c1x = p0.x + 2.0 / 3.0 * (control.x - p0.x), c1y = p0.y + 2.0 / 3.0 * (control.y - p0.y);
    double c2x = c1x + (p2.x - p0.x) / 3.0, c2y = c1y + (p2.y - p0.y) / 3.0;
    beginDraw();
    stampBezier(p0, engine::Vec2(static_cast<float>(c1x), static_cast<float>(c1y)),
                engine::Vec2(static_cast<float>(c2x), static_cast<float>(c2y)), p2);
    endDraw();
}

// ---- smoothing

std::pair<engine::Vec2, engine::Vec2> ZXPen::computeControlPoint(const engine::Vec2& a, const engine::Vec2& b,
                                                                 const engine::Vec2& c, float smoothing) {
    if (smoothing == 0) {
        float angle = ZXUtils::subDegree(ZXUtils::radianToDegree(ZXUtils::twoPointRadianNormal(a, b)),
                                         ZXUtils::radianToDegree(ZXUtils::twoPointRadianNormal(c, b)));
        if (angle <= 15) {
            smoothing = 0;
        } else if (angle >= 135) {
            smoothing = 1.0f / 3.0f;
        } else {
            smoothing = (angle - 15) / 90 * (1.0f / 3.0f);
        }
    }
    float d1 = a.distance(b), d2 = b.distance(c);
    // Coincident points: a - c is zero as well, so the split does not matter.
    float k1 = d1 + d2 > 0 ? smoothing * d1 / (d1 + d2) : 0;
    float k2 = smoothing - k1;
    engine::Vec2 direction = a - c;
    return {b + direction * k1, b - direction * k2};
}

void ZXPen::drawSmoothLine(const std::vector<engine::Vec2>& points, float smoothing) {
    std::size_t n = points.size();
    if (n == 0) return;
    if (n == 1) {
        drawLine(points[0], points[0]);
        return;
    }
    if (n == 2) {
        drawLine(points[0], points[1]);
        return;
    }
    beginDraw();
    if (points.front() != points.back()) {
        std::vector<std::pair<engine::Vec2, engine::Vec2>> controls(n);
        for (std::size_t i = 1; i + 1 < n; ++i)
            controls[i] = computeControlPoint(points[i - 1], points[i], points[i + 1], smoothing);
        drawQuadraticBezier(points[0], controls[1].first, points[1]);
        for (std::size_t i = 1; i + 2 < n; ++i)
            drawBezier(points[i], controls[i].second, controls[i + 1].first, points[i + 1]);
        drawQuadraticBezier(points[n - 2], controls[n - 2].second, points[n - 1]);
    } else {
        // Closed: the point before the last stands in front as the first point's neighbour.
        std::vector<std::pair<engine::Vec2, engine::Vec2>> controls(n);
        for (std::size_t i = 0; i + 1 < n; ++i) {
            const engine::Vec2& before = i == 0 ? points[n - 2] : points[i - 1];
            controls[i] = computeControlPoint(before, points[i], points[i + 1], smoothing);
        }
        controls[n - 1] = controls[0];
        for (std::size_t i = 0; i + 1 < n; ++i)
            drawBezier(points[i], controls[i].second, controls[i + 1].first, points[i + 1]);
    }
    endDraw();
}
