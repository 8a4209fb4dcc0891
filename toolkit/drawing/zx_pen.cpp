/*
 * Sets up a pen around one main stamp, keeps the look of all its stamps in step and places single
 * stamps for the stroke code. Setters write to the whole stamp list while getters read the main
 * stamp, so a pen is usable only after a successful init. drawStamp takes a sprite from nextStamp,
 * applies the colour, angle and scale due for that stamp, and draws it. Those changes stay on the
 * sprite, so a getter called after a stroke may report the last stamp's values.
 */
#include "toolkit/drawing/zx_pen.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/render/render_texture.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/drawing/zx_canvas.h"

ZXPen* ZXPen::create(const std::string& file) {
    auto* pen = new ZXPen();
    if (!pen->initWithFile(file)) {
        pen->release();
        return nullptr;
    }
    pen->autorelease();
    return pen;
}

bool ZXPen::initWithFile(const std::string& file) {
    if (!engine::Node::init()) return false;
    _sprite = ZXPenSprite::create(file);
    if (!_sprite) {
        engine::log(engine::LogPriority::Error, "ZXPen", "create pen failed: %s", file.c_str());
        return false;
    }
    _fileName = file;
    _sprites.clear();
    // The main stamp must be element 0: nextStamp hands out index 0 first, and the setters reach
    // the main stamp only through this list.
    _sprites.pushBack(_sprite.get());
    setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    return true;
}

ZXPen::~ZXPen() = default;

// ---- look

void ZXPen::setPenColor(const engine::Color3B& color) {
    for (ZXPenSprite* s : _sprites)
        s->setColor(color);
}

const engine::Color3B& ZXPen::getPenColor() const {
    return _sprite->getColor();
}

void ZXPen::setPenOpacity(uint8_t opacity) {
    for (ZXPenSprite* s : _sprites)
        s->setOpacity(opacity);
}

uint8_t ZXPen::getPenOpacity() const {
    return _sprite->getOpacity();
}

void ZXPen::setPenSize(float size) {
    _minSize = _maxSize = size;
    for (ZXPenSprite* s : _sprites)
        s->setScale(size);
}

float ZXPen::getPenSize() const {
    return _sprite->getScale();
}

void ZXPen::setRandomPenSize(float minSize, float maxSize) {
    _minSize = minSize;
    _maxSize = maxSize;
    // drawStamp rescales only when the limits differ, so equal limits must be applied here. The
    // call is virtual, so a double pen resizes its child too.
    if (minSize == maxSize) setPenSize(minSize);
}

int ZXPen::getPenTextureSize() const {
    const engine::Size& size = _sprite->getContentSize();
    // A 64 x 32 picture at scale 0.4 gives 25.6, returned as 25.
    return static_cast<int>(std::max(size.width, size.height) * _sprite->getScale());
}

void ZXPen::setPenRotate(float degrees) {
    for (ZXPenSprite* s : _sprites)
        s->setRotation(degrees);
}

float ZXPen::getPenRotation() const {
    return _sprite->getRotation();
}

void ZXPen::setRandomPenRotate(bool on, int range) {
    _randomRotate = on;
    _randomRotateRange = std::max(range, 0);
}

void ZXPen::setPenBlendMode(const engine::BlendFunc& blend) {
    for (ZXPenSprite* s : _sprites)
        s->setBlendFunc(blend);
}

const engine::BlendFunc& ZXPen::getPenBlendMode() const {
    return _sprite->getBlendFunc();
}

void ZXPen::setPenEraserMode(bool on) {
    // The eraser adds no colour and multiplies what is there by one minus the stamp's alpha: an
    // alpha of 0.25 leaves three quarters.
    setPenBlendMode(on ? engine::BlendFunc{GL_ZERO, GL_ONE_MINUS_SRC_ALPHA}
                       : engine::BlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA});
}

void ZXPen::setAntiAliasTexParameters() {
    if (engine::Texture2D* texture = _sprite->getTexture()) texture->setAntiAliasTexParameters();
}

// ---- stamps

ZXPenSprite* ZXPen::nextStamp() {
    if (!ZXCanvas::isUseRenderQueueMode()) return _sprite.get();
    // The index starts at -1, so the first stamp after a reset gets element 0, the main stamp.
    ++_batchIndex;
    if (ZXPenSprite* reused = _sprites.at(static_cast<std::size_t>(_batchIndex))) return reused;
    ZXPenSprite* stamp = ZXPenSprite::createWithTexture(_sprite->getTexture());
    if (!stamp) return _sprite.get();
    // Earlier setter calls reached only the stamps that existed then, so a new one copies its look
    // from the main stamp before joining the list.
    stamp->setTextureRect(_sprite->getTextureRect());
    stamp->setScale(_sprite->getScaleX(), _sprite->getScaleY());
    stamp->setOpacity(_sprite->getOpacity());
    stamp->setColor(_sprite->getColor());
    stamp->setRotation(_sprite->getRotation());
    stamp->setBlendFunc(_sprite->getBlendFunc());
    _sprites.pushBack(stamp);
    return stamp;
}

void ZXPen::drawStamp(const engine::Vec2& at, const engine::Vec2& from, const engine::Vec2& to) {
    ZXPenSprite* stamp = nextStamp();
    stamp->setPosition(at);
    // A random colour wins over the smooth cycle, as a random angle below wins over turning along
    // the stroke.
    if (_randomColorEveryPoint) {
        stamp->setColor(getPenRandomColor());
    } else if (_smoothColorEveryPoint && !_colors.empty()) {
        stamp->setColor(getNextSmoothPenColor());
    }
    if (_randomRotate) {
        long range = _randomRotateRange;
        // With a range of 30, randomInt(60) gives 0 to 59 and the angle runs from 30 down to -29.
        stamp->setRotation(static_cast<float>(range - ZXUtils::randomInt(2 * range)));
    } else if (_autoRotate) {
        stamp->setRotation(-ZXUtils::radianToDegree(ZXUtils::twoPointRadianNormal(to, from)));
    }
    if (_minSize != _maxSize) {
        // The engine's generator, so sizes never shift the C library's sequence that the
        // game seeds and draws colours and angles from.
        stamp->setScale(_minSize + (_maxSize - _minSize) * engine::Random::shared().nextFloat());
    }
    stamp->visit();
}

// ---- copies

void ZXPen::copyPenSettingsTo(ZXPen* pen) const {
    pen->setPenSize(getPenSize());
    // This must follow setPenSize, which sets both limits to the current scale and would wipe out
    // a range such as 0.5 to 1.5.
    pen->setRandomPenSize(_minSize, _maxSize);
    pen->setPenColor(getPenColor());
    pen->setPenOpacity(getPenOpacity());
    pen->setPenRotate(getPenRotation());
    pen->setPenBlendMode(getPenBlendMode());
    pen->setDrawStep(_drawStep);
}

ZXPen* ZXPen::clone() {
    ZXPen* pen = ZXPen::create(_fileName);
    if (pen) copyPenSettingsTo(pen);
    return pen;
}
