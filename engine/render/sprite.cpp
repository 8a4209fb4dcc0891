/*
 * Keeps a four-vertex quad in step with the sprite's texture, rectangle, flips and colour, so that
 * a draw only has to queue a command for it. The create functions run an init, and the inits lead
 * to the three-argument initWithTexture, which resets the state first. Changes of rectangle, frame
 * or flip go through the three-argument setTextureRect, which rewrites texture coordinates,
 * positions and colours together. The texture must be in place before the rectangle, since the
 * coordinates are divided by its pixel size. A texture change also picks the blend function and
 * whether opacity is multiplied into the colour.
 */
#include "engine/render/sprite.h"

#include "engine/base/log.h"
#include "engine/render/gl_program_cache.h"
#include "engine/render/gl_program_state.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_frame_cache.h"
#include "engine/render/texture_cache.h"

namespace engine {

namespace {
const char* const kWhiteTextureKey = "/engine/white-texel";
}  // namespace

Sprite* Sprite::create() {
    return createInitialised(new Sprite(), [](Sprite* s) { return s->init(); });
}

Sprite* Sprite::create(const std::string& file) {
    return createInitialised(new Sprite(), [&](Sprite* s) { return s->initWithFile(file); });
}

Sprite* Sprite::create(const std::string& file, const Rect& rect) {
    return createInitialised(new Sprite(), [&](Sprite* s) { return s->initWithFile(file, rect); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    return createInitialised(new Sprite(), [&](Sprite* s) { return s->initWithTexture(texture); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    return createInitialised(new Sprite(),
                             [&](Sprite* s) { return s->initWithTexture(texture, rect, rotated); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    // Tested before a Sprite is allocated; initWithSpriteFrame repeats the test for callers that
    // reach it directly.
    if (!frame) {
        log(LogPriority::Error, "render", "sprite: no sprite frame");
        return nullptr;
    }
    return createInitialised(new Sprite(), [&](Sprite* s) { return s->initWithSpriteFrame(frame); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    return createInitialised(new Sprite(), [&](Sprite* s) { return s->initWithSpriteFrameName(name); });
}

bool Sprite::init() {
    return initWithTexture(nullptr, Rect(), false);
}

bool Sprite::initWithFile(const std::string& file) {
    if (file.empty()) {
        log(LogPriority::Error, "render", "sprite: an empty file name");
        return false;
    }
    Texture2D* texture = TextureCache::getInstance().addImage(file);
    if (!texture) return false;
    return initWithTexture(texture, Rect(Vec2(), texture->getContentSize()), false);
}

bool Sprite::initWithFile(const std::string& file, const Rect& rect) {
    Texture2D* texture = TextureCache::getInstance().addImage(file);
    if (!texture) return false;
    return initWithTexture(texture, rect, false);
}

bool Sprite::initWithTexture(Texture2D* texture) {
    Rect rect = texture ? Rect(Vec2(), texture->getContentSize()) : Rect();
    return initWithTexture(texture, rect, false);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect) {
    return initWithTexture(texture, rect, false);
}

// Resets flips, offsets, rectangle and texture before applying the new ones. With _texture empty,
// setTexture cannot take its same-texture return, so the blend and colour mode are set on each
// init.
bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    _flippedX = _flippedY = false;
    _offsetPosition = Vec2();
    _unflippedOffsetPositionFromCenter = Vec2();
    _rect = Rect();
    _texture = nullptr;
    setTexture(texture);
    // Must follow setTexture, which shows the whole texture while _rect is empty; this narrows it
    // to the wanted part. No trimming is known here, so the rectangle's own size becomes the
    // content size.
    setTextureRect(rect, rotated, rect.size);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        log(LogPriority::Error, "render", "sprite: no sprite frame");
        return false;
    }
    bool ok = initWithTexture(frame->getTexture(), frame->getRect(), frame->isRotated());
    // Runs second because initWithTexture zeroes the offset and takes the rectangle's size as
    // content size; this step puts in the frame's trim offset and original size.
    setSpriteFrame(frame);
    return ok;
}

bool Sprite::initWithSpriteFrameName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance().getSpriteFrameByName(name);
    if (!frame) {
        log(LogPriority::Error, "render", "sprite: no sprite frame named %s", name.c_str());
        return false;
    }
    return initWithSpriteFrame(frame);
}

Texture2D* Sprite::whiteTexture() {
    TextureCache& cache = TextureCache::getInstance();
    // Looked up by key on each call rather than kept in a static pointer, so if the cache has
    // dropped the texel it is simply made again.
    if (Texture2D* texture = cache.getTextureForKey(kWhiteTextureKey)) return texture;
    const uint8_t white[4] = {255, 255, 255, 255};
    RefPtr<Image> image = Image::make();
    image->initWithRawData(white, 1, 1, true);
    return cache.addImage(image.get(), kWhiteTextureKey);
}

void Sprite::setTexture(Texture2D* texture) {
    // Null is let through even when there is no texture yet: updateBlendFunc must still run to
    // turn on the premultiplied mode, as _opacityModifyRGB starts out false.
    if (texture == _texture.get() && texture) return;
    _texture = texture;
    // _texture is already assigned here because setTextureCoords reads its size.
    if (texture && _rect.size.isZero()) setTextureRect(Rect(Vec2(), texture->getContentSize()));
    updateBlendFunc();
}

bool Sprite::setTexture(const std::string& file) {
    Texture2D* texture = TextureCache::getInstance().addImage(file);
    if (!texture) return false;
    setTexture(texture);
    // Needed as a separate step: setTexture resets the rectangle only when it was empty, so a
    // sprite already showing something would keep its old one.
    setTextureRect(Rect(Vec2(), texture->getContentSize()));
    return true;
}

// Replaces a blend given through setBlendFunc, so a custom blend has to be set again after a
// texture change. Setting the same texture returns earlier and leaves it alone.
void Sprite::updateBlendFunc() {
    bool premultiplied = !_texture || _texture->hasPremultipliedAlpha();
    _blendFunc = premultiplied ? BlendFunc::ALPHA_PREMULTIPLIED : BlendFunc::ALPHA_NON_PREMULTIPLIED;
    setOpacityModifyRGB(premultiplied);
}

void Sprite::setOpacityModifyRGB(bool modify) {
    if (_opacityModifyRGB == modify) return;
    _opacityModifyRGB = modify;
    updateColor();
}

void Sprite::setTextureRect(const Rect& rect) {
    setTextureRect(rect, false, rect.size);
}

// The fields are stored before the helpers run: setTextureCoords reads _rectRotated, and
// updatePositions reads _rect and the content size.
void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    _rectRotated = rotated;
    setContentSize(untrimmedSize);
    _rect = rect;
    setTextureCoords(rect);
    updatePositions();
    updateColor();
}

// Turns the trim offset, measured between centres, into the bottom-left corner of the drawn
// rectangle. With content 100 x 80, a kept part of 60 x 40 and offset (5, -10), x is 5 + (100 -
// 60) / 2 = 25 and y is -10 + (80 - 40) / 2 = 10, so the quad spans (25, 10) to (85, 50).
void Sprite::updatePositions() {
    Vec2 relative = _unflippedOffsetPositionFromCenter;
    // A flip mirrors the kept part within the full picture, not just its texels. In the example
    // above the offset becomes -5 and the quad spans x 15 to 75 instead of 25 to 85.
    if (_flippedX) relative.x = -relative.x;
    if (_flippedY) relative.y = -relative.y;
    const Size& content = getContentSize();
    _offsetPosition.x = relative.x + (content.width - _rect.size.width) / 2;
    _offsetPosition.y = relative.y + (content.height - _rect.size.height) / 2;
    float x1 = _offsetPosition.x, y1 = _offsetPosition.y;
    float x2 = x1 + _rect.size.width, y2 = y1 + _rect.size.height;
    _quad.bl.position = Vec3(x1, y1, 0);
    _quad.br.position = Vec3(x2, y1, 0);
    _quad.tl.position = Vec3(x1, y2, 0);
    _quad.tr.position = Vec3(x2, y2, 0);
}

void Sprite::setTextureCoords(const Rect& rect) {
    Texture2D* texture = _texture ? _texture.get() : nullptr;
    float width = texture ? static_cast<float>(texture->getPixelsWide()) : 1;
    float height = texture ? static_cast<float>(texture->getPixelsHigh()) : 1;
    if (!texture) {
        // The white texel: every coordinate samples it.
        for (Vertex* v : {&_quad.tl, &_quad.bl, &_quad.tr, &_quad.br})
            v->texCoord = {0.5f, 0.5f};
        return;
    }
    if (_rectRotated) {
        // Stored turned 90 degrees clockwise: the picture's width runs down the texture.
        float left = rect.origin.x / width;
        // Width and height trade places: the rectangle holds the upright size, but the texels lie
        // on their side. For a rectangle at (64, 32) of 40 x 20 in a 256 x 128 texture, u runs
        // from 0.25 to 84 / 256 and v from 0.25 to 72 / 128.
        float right = (rect.origin.x + rect.size.height) / width;
        float top = rect.origin.y / height;
        float bottom = (rect.origin.y + rect.size.width) / height;
        // The picture's x runs along v here, so a horizontal flip swaps top and bottom, the
        // reverse of the upright case.
        if (_flippedX) std::swap(top, bottom);
        if (_flippedY) std::swap(left, right);
        _quad.bl.texCoord = {left, top};
        _quad.br.texCoord = {left, bottom};
        _quad.tl.texCoord = {right, top};
        _quad.tr.texCoord = {right, bottom};
    } else {
        float left = rect.origin.x / width;
        float right = (rect.origin.x + rect.size.width) / width;
        float top = rect.origin.y / height;
        float bottom = (rect.origin.y + rect.size.height) / height;
        if (_flippedX) std::swap(left, right);
        if (_flippedY) std::swap(top, bottom);
        // The bottom vertices take the larger v, because rectangle y counts down from the top of
        // the picture while node y counts up.
        _quad.bl.texCoord = {left, bottom};
        _quad.br.texCoord = {right, bottom};
        _quad.tl.texCoord = {left, top};
        _quad.tr.texCoord = {right, top};
    }
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    // Stored before the rectangle is applied, as updatePositions places the quad from it.
    _unflippedOffsetPositionFromCenter = frame->getOffset();
    if (frame->getTexture() != _texture.get()) setTexture(frame->getTexture());
    _rectRotated = frame->isRotated();
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
}

void Sprite::setSpriteFrame(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance().getSpriteFrameByName(name);
    if (!frame) {
        log(LogPriority::Error, "render", "sprite: no sprite frame named %s", name.c_str());
        return;
    }
    setSpriteFrame(frame);
}

// Builds a fresh frame on each call, so its pointer never matches the one passed to
// setSpriteFrame; use isFrameDisplayed to compare.
SpriteFrame* Sprite::getSpriteFrame() const {
    return SpriteFrame::createWithTexture(_texture.get(), _rect, _rectRotated,
                                          _unflippedOffsetPositionFromCenter, getContentSize());
}

// Texture and rectangle decide; rotation, offset and original size are not compared.
bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    return frame && frame->getTexture() == _texture.get() && frame->getRect() == _rect;
}

void Sprite::setFlippedX(bool flipped) {
    if (_flippedX == flipped) return;
    _flippedX = flipped;
    // Passes the current rotation and content size back in. The one-argument form would clear the
    // rotation and shrink a trimmed sprite to its kept part.
    setTextureRect(_rect, _rectRotated, getContentSize());
}

void Sprite::setFlippedY(bool flipped) {
    if (_flippedY == flipped) return;
    _flippedY = flipped;
    setTextureRect(_rect, _rectRotated, getContentSize());
}

void Sprite::updateColor() {
    uint8_t opacity = getDisplayedOpacity();
    Color3B c = getDisplayedColor();
    Color4B color(c, opacity);
    // With opacity 128 a red of 200 goes into the vertices as about 100, while alpha stays 128.
    // Without this a fading sprite would stay too bright under premultiplied blending.
    if (_opacityModifyRGB) {
        color.r = Image::premultiplied(c.r, opacity);
        color.g = Image::premultiplied(c.g, opacity);
        color.b = Image::premultiplied(c.b, opacity);
    }
    _quad.tl.color = _quad.bl.color = _quad.tr.color = _quad.br.color = color;
}

void Sprite::draw(Renderer* renderer, const Mat4& transform, uint32_t) {
    // An empty rectangle queues nothing, which covers a sprite made by plain create() until it
    // gets a size.
    if (!renderer || _rect.size.width <= 0 || _rect.size.height <= 0) return;
    GLProgramState* state = getGLProgramState();
    if (!state) state = GLProgramState::getOrCreateDefaultTextured();
    // Built in one step: no default matrix written first.
    const QuadCommand command{
        getGlobalZOrder(), _texture ? _texture.get() : whiteTexture(), state, _blendFunc, &_quad, 1,
        transform};
    renderer->addCommand(command);
}

}  // namespace engine
