/*
 * Turns a percentage into a small mesh that covers the visible part of a sprite. Setters store
 * their value and mark the mesh dirty; rebuild then works out the shape in 0..1 picture
 * coordinates, and vertexAt maps each point onto the sprite's quad. getVertices rebuilds only when
 * dirty, while draw always does and then sends the mesh with the sprite's texture and blend
 * function.
 */
#include "engine/render/progress_timer.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/render/gl_program_state.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"

namespace engine {

namespace {

Vec2 clamp01(const Vec2& v) {
    return Vec2(std::clamp(v.x, 0.0f, 1.0f), std::clamp(v.y, 0.0f, 1.0f));
}

// The angle of a direction measured from 12 o'clock, clockwise, in [0, 2 pi).
float clockAngle(const Vec2& d) {
    // The arguments are swapped from the usual atan2(y, x), which puts zero at +y and makes angles
    // grow towards +x: (1, 0) gives pi / 2, and (-1, 0) gives -pi / 2, lifted to 3 pi / 2.
    float a = std::atan2(d.x, d.y);
    return a < 0 ? a + 2 * kPi : a;
}

}  // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    auto* timer = new ProgressTimer();
    if (!timer->initWithSprite(sprite)) {
        timer->release();
        return nullptr;
    }
    timer->autorelease();
    return timer;
}

bool ProgressTimer::initWithSprite(Sprite* sprite) {
    if (!sprite) {
        log(LogPriority::Error, "render", "progress timer: no sprite");
        return false;
    }
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setSprite(sprite);
    return true;
}

void ProgressTimer::setSprite(Sprite* sprite) {
    _sprite = sprite;
    if (sprite) setContentSize(sprite->getContentSize());
    _dirty = true;
}

void ProgressTimer::setType(Type type) {
    _type = type;
    _dirty = true;
}

void ProgressTimer::setPercentage(float percentage) {
    _percentage = std::clamp(percentage, 0.0f, 100.0f);
    _dirty = true;
}

void ProgressTimer::setMidpoint(const Vec2& midpoint) {
    _midpoint = clamp01(midpoint);
    _dirty = true;
}

void ProgressTimer::setBarChangeRate(const Vec2& rate) {
    _barChangeRate = clamp01(rate);
    _dirty = true;
}

void ProgressTimer::setReverseDirection(bool reverse) {
    _reverse = reverse;
    _dirty = true;
}

// Takes its colour from _color, so rebuild has to set that before the first call.
Vertex ProgressTimer::vertexAt(const Vec2& a) const {
    // The sprite's quad carries its rectangle, flips and colour; interpolating over it
    // keeps all of them.
    const Quad& q = _sprite->getQuad();
    auto mix = [&](float bl, float br, float tl, float tr) {
        float bottom = bl + (br - bl) * a.x, top = tl + (tr - tl) * a.x;
        return bottom + (top - bottom) * a.y;
    };
    Vertex v;
    v.position = Vec3(mix(q.bl.position.x, q.br.position.x, q.tl.position.x, q.tr.position.x),
                      mix(q.bl.position.y, q.br.position.y, q.tl.position.y, q.tr.position.y), 0);
    v.texCoord = {mix(q.bl.texCoord.u, q.br.texCoord.u, q.tl.texCoord.u, q.tr.texCoord.u),
                  mix(q.bl.texCoord.v, q.br.texCoord.v, q.tl.texCoord.v, q.tr.texCoord.v)};
    v.color = _color;
    return v;
}

const std::vector<Vertex>& ProgressTimer::getVertices() const {
    if (_dirty) rebuild();
    return _vertices;
}

void ProgressTimer::rebuild() const {
    _dirty = false;
    _vertices.clear();
    _indices.clear();
    if (!_sprite || _percentage <= 0) return;
    // The sprite's own colour and opacity, times the timer's (which cascade from its parents).
    Color3B sc = _sprite->getDisplayedColor(), tc = getDisplayedColor();
    Color3B c(static_cast<uint8_t>(sc.r * tc.r / 255), static_cast<uint8_t>(sc.g * tc.g / 255),
              static_cast<uint8_t>(sc.b * tc.b / 255));
    uint8_t a = static_cast<uint8_t>(_sprite->getDisplayedOpacity() * getDisplayedOpacity() / 255);
    // draw uses the sprite's blend function, so whether the colour is premultiplied follows the
    // sprite as well.
    _color = _sprite->isOpacityModifyRGB()
                 ? Color4B(Image::premultiplied(c.r, a), Image::premultiplied(c.g, a),
                           Image::premultiplied(c.b, a), a)
                 : Color4B(c, a);
    float fraction = _percentage / 100;

    if (_type == Type::BAR) {
        float rate[2] = {_barChangeRate.x, _barChangeRate.y};
        float mid[2] = {_midpoint.x, _midpoint.y};
        float outLo[2], outHi[2];
        for (int axis = 0; axis < 2; ++axis) {
            float extent = (1 - rate[axis]) + fraction * rate[axis];
            float a = mid[axis] - extent / 2, b = mid[axis] + extent / 2;
            // An interval that sticks out on one side is pushed back in whole, keeping its length.
            // Midpoint 0, rate 1 and 25 % give -0.125..0.125, which becomes 0..0.25; midpoint 1
            // gives 0.875..1.125, which becomes 0.75..1.
            if (a < 0) {
                b -= a;
                a = 0;
            }
            if (b > 1) {
                a -= b - 1;
                b = 1;
            }
            outLo[axis] = std::max(a, 0.0f);
            outHi[axis] = std::min(b, 1.0f);
        }
        _vertices = {vertexAt(Vec2(outLo[0], outLo[1])), vertexAt(Vec2(outHi[0], outLo[1])),
                     vertexAt(Vec2(outLo[0], outHi[1])), vertexAt(Vec2(outHi[0], outHi[1]))};
        _indices = {2, 0, 3, 3, 0, 1};
        return;
    }

    // Radial: a fan around the midpoint from 12 o'clock along the picture's edge to the
    // point the sweep has reached. Reversed, the picture is swept as if mirrored in x.
    Vec2 m = _midpoint;
    // Mirroring twice gives the point back, so this one function leads into the mirrored frame and
    // out of it.
    auto mirror = [&](Vec2 p) { return _reverse ? Vec2(2 * m.x - p.x, p.y) : p; };
    float sweep = 2 * kPi * fraction;
    std::vector<Vec2> fan = {m, Vec2(m.x, 1)};
    struct Corner {
        float angle;
        Vec2 point;
    };
    std::vector<Corner> corners;
    // Angles are taken in the mirrored frame but the true corner is stored. They are measured in
    // 0..1 coordinates, not pixels, so with a centred midpoint the corners lie at 45, 135, 225 and
    // 315 degrees whatever the picture's proportions.
    for (Vec2 c : {Vec2(1, 1), Vec2(1, 0), Vec2(0, 0), Vec2(0, 1)}) {
        Vec2 d = mirror(c) - m;
        if (d.x == 0 && d.y >= 0) continue;  // on the starting ray
        corners.push_back({clockAngle(d), c});
    }
    std::sort(corners.begin(), corners.end(),
              [](const Corner& a, const Corner& b) { return a.angle < b.angle; });
    // A corner exactly at the sweep is left out because the ray's end point covers it. At 25 %
    // from the centre the sweep is pi / 2, only (1, 1) at pi / 4 lies before it, and the ray hits
    // (1, 0.5): the fan is the midpoint, (0.5, 1), (1, 1), (1, 0.5).
    for (const Corner& c : corners)
        if (c.angle < sweep) fan.push_back(c.point);
    if (fraction >= 1) {
        fan.push_back(Vec2(m.x, 1));
    } else {
        // Where the sweep's ray leaves the picture, in the mirrored frame (where the
        // picture spans 2 m.x - 1 to 2 m.x), then back.
        const float left = _reverse ? 2 * m.x - 1 : 0, right = left + 1;
        Vec2 d(std::sin(sweep), std::cos(sweep));
        // The nearest edge the ray heads for wins. The thresholds skip an edge almost parallel to
        // the ray, where the division would blow up; d has length 1, so at least one test passes
        // and replaces the start value.
        float t = 1e30f;
        if (d.x > 1e-6f) t = std::min(t, (right - m.x) / d.x);
        if (d.x < -1e-6f) t = std::min(t, (left - m.x) / d.x);
        if (d.y > 1e-6f) t = std::min(t, (1 - m.y) / d.y);
        if (d.y < -1e-6f) t = std::min(t, -m.y / d.y);
        Vec2 hit = m + d * t;
        hit = Vec2(std::clamp(hit.x, left, right), std::clamp(hit.y, 0.0f, 1.0f));
        fan.push_back(mirror(hit));
    }
    for (const Vec2& p : fan)
        _vertices.push_back(vertexAt(p));
    // Each triangle joins point 0, the midpoint, to two neighbours; the four points of the 25 %
    // example give (0, 1, 2) and (0, 2, 3).
    for (std::size_t i = 1; i + 1 < fan.size(); ++i)
        _indices.insert(_indices.end(), {0, static_cast<uint16_t>(i), static_cast<uint16_t>(i + 1)});
}

void ProgressTimer::draw(Renderer* renderer, const Mat4& transform, uint32_t) {
    if (!renderer || !_sprite) return;
    rebuild();  // the sprite may have changed since: a few vertices, so always
    if (_indices.empty()) return;
    // A program set on the timer wins over the sprite's; the default serves when neither has one.
    GLProgramState* state = getGLProgramState();
    if (!state) state = _sprite->getGLProgramState();
    if (!state)
        state = GLProgramState::getOrCreateWithGLProgramName(
            GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
    TrianglesCommand command;
    command.globalZ = getGlobalZOrder();
    command.texture = _sprite->getTexture();
    command.programState = state;
    command.blend = _sprite->getBlendFunc();
    command.triangles = {_vertices.data(), _vertices.size(), _indices.data(), _indices.size()};
    command.modelView = transform;
    renderer->addCommand(command);
}

}  // namespace engine
