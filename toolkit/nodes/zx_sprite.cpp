/*
 * Shows a picture that can be loaded at once, later or in the background, and dropped again for a
 * placeholder. The name in _spriteFileName says what to load and _spriteLoaded whether that is
 * done, so a loader that changes the name must also clear the flag. Suffix changes and enabling or
 * disabling work out a new name and pass it to loadSpriteTexture, which reads it from the sprite
 * frame cache or the texture cache depending on _fromSpriteFrame. A failed load clears the flag
 * again, which leaves the name ready for another try.
 */
#include "toolkit/nodes/zx_sprite.h"

#include "engine/math/mat4.h"
#include "engine/render/image.h"
#include "engine/render/sprite_frame_cache.h"
#include "engine/render/texture_cache.h"
#include "toolkit/bridge/zx_utils.h"

namespace {

// What a new picture must not change: anchor point, colour, opacity and the flips.
struct KeptLook {
    // Must be built before the init call that brings the new picture, because it copies the values
    // at that moment.
    explicit KeptLook(const engine::Sprite* s)
        : anchor(s->getAnchorPoint()),
          color(s->getColor()),
          opacity(s->getOpacity()),
          flippedX(s->isFlippedX()),
          flippedY(s->isFlippedY()) {}
    void restore(engine::Sprite* s) const {
        s->setAnchorPoint(anchor);
        s->setColor(color);
        s->setOpacity(opacity);
        s->setFlippedX(flippedX);
        s->setFlippedY(flippedY);
    }
    engine::Vec2 anchor;
    engine::Color3B color;
    uint8_t opacity;
    bool flippedX, flippedY;
};

// Straight pixels for the engine call made meanwhile on this thread.
template <class F>
auto withStraightAlpha(bool premultiply, F f) {
    // The alpha switch is global to the image code and is expected to be on at entry. The result
    // is held in a variable so the switch is back on before returning.
    if (premultiply) return f();
    engine::Image::setPremultiplyAlphaOff();
    auto result = f();
    engine::Image::setPremultiplyAlphaOn();
    return result;
}

}  // namespace

ZXSprite::ZXSprite() : ZXBase(this) {
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
}

ZXSprite::~ZXSprite() = default;

// ---- creation

ZXSprite* ZXSprite::create() {
    return engine::createInitialised(new ZXSprite(), [](ZXSprite* s) { return s->init(); });
}

ZXSprite* ZXSprite::create(const std::string& file, bool premultiply) {
    return engine::createInitialised(new ZXSprite(),
                                     [&](ZXSprite* s) { return s->initWithFile(file, premultiply); });
}

ZXSprite* ZXSprite::createWithSpriteFrame(engine::SpriteFrame* frame) {
    // An unknown frame name also ends here: the cache lookup gives null and the caller gets null,
    // not an empty sprite.
    if (!frame) return nullptr;
    return engine::createInitialised(new ZXSprite(),
                                     [&](ZXSprite* s) { return s->initWithSpriteFrame(frame); });
}

ZXSprite* ZXSprite::createWithSpriteFrameName(const std::string& name) {
    engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance().getSpriteFrameByName(name);
    ZXSprite* sprite = createWithSpriteFrame(frame);
    if (sprite) sprite->_spriteFileName = name;
    return sprite;
}

ZXSprite* ZXSprite::createWithSpriteFrame() {
    ZXSprite* sprite = create();
    // Makes a later load by name look in the sprite frame cache instead of reading a file.
    if (sprite) sprite->_fromSpriteFrame = true;
    return sprite;
}

ZXSprite* ZXSprite::createWithTexture(engine::Texture2D* texture, const std::string& name) {
    ZXSprite* sprite =
        engine::createInitialised(new ZXSprite(), [&](ZXSprite* s) { return s->initWithTexture(texture); });
    if (sprite && !name.empty()) sprite->_spriteFileName = name;
    return sprite;
}

ZXSprite* ZXSprite::spriteWithoutLoad(const std::string& file) {
    ZXSprite* sprite = create();
    if (!sprite) return nullptr;
    // Leaves _spriteLoaded false, so the file stored below is read only when loadSpriteTexture is
    // called.
    sprite->loadLazySpriteTexture();
    sprite->_spriteFileName = file;
    return sprite;
}

// ---- loading

bool ZXSprite::initWithFile(const std::string& file, bool premultiply) {
    _spriteLoaded = true;
    _spriteFileName = file;
    return initFinished(withStraightAlpha(premultiply, [&] { return engine::Sprite::initWithFile(file); }));
}

bool ZXSprite::initWithFile(const std::string& file, const engine::Rect& rect, bool premultiply) {
    _spriteLoaded = true;
    _spriteFileName = file;
    return initFinished(
        withStraightAlpha(premultiply, [&] { return engine::Sprite::initWithFile(file, rect); }));
}

bool ZXSprite::initWithSpriteFrameName(const std::string& name) {
    _spriteFileName = name;
    bool loaded = engine::Sprite::initWithSpriteFrameName(name);
    // A retry after the failure must search the frame cache again, not treat the frame name as a
    // file.
    if (!loaded) _fromSpriteFrame = true;
    return initFinished(loaded);
}

bool ZXSprite::initFinished(bool loaded) {
    if (loaded) return true;
    // The engine has logged what it could not find. A sprite that shows nothing yet (a
    // layout's) shows the placeholder; either way a later load tries the file again.
    if (!_texture) loadLazySpriteTexture();
    // Needed for a sprite that still shows an older texture: it skips the placeholder, which would
    // have cleared the flag.
    _spriteLoaded = false;
    return false;
}

bool ZXSprite::initWithSpriteFrame(engine::SpriteFrame* frame) {
    _spriteLoaded = true;
    _fromSpriteFrame = true;
    return engine::Sprite::initWithSpriteFrame(frame);
}

void ZXSprite::loadLazySpriteTexture() {
    // The qualified call bypasses this class's initWithFile, which would overwrite _spriteFileName
    // with the placeholder's name and, if the placeholder failed to load, come back here through
    // initFinished.
    engine::Sprite::initWithFile(kPlaceholderFile);
    _spriteLoaded = false;
}

void ZXSprite::loadSpriteTexture(bool async) {
    if (_spriteLoaded) return;
    // Marked before the request: a failure may come back during the call and clear it.
    _spriteLoaded = true;
    if (_fromSpriteFrame) {
        // Restored whatever the outcome, since a failed lookup can initialise the sprite too, with
        // the placeholder.
        KeptLook kept(this);
        bool loaded = initWithSpriteFrameName(_spriteFileName);
        kept.restore(this);
        if (!loaded) _spriteLoaded = false;
        return;
    }
    if (async) {
        // The sprite lives until the answer, even when its parent lets it go meanwhile.
        retain();
        // The retain above is given back by whichever callback answers: asyncLoadCallback through
        // its true argument, asyncLoadFailCallback on its own. Each request therefore relies on
        // exactly one of them running.
        engine::TextureCache::getInstance().addImageAsync(
            _spriteFileName, [this](engine::Texture2D* texture) { asyncLoadCallback(texture, true); },
            [this] { asyncLoadFailCallback(); });
        return;
    }
    // No retain was taken on this path, so false keeps the callback from releasing.
    asyncLoadCallback(engine::TextureCache::getInstance().addImage(_spriteFileName), false);
}

void ZXSprite::asyncLoadCallback(engine::Texture2D* texture, bool releaseAfter) {
    if (texture) {
        KeptLook kept(this);
        initWithTexture(texture);
        kept.restore(this);
    } else {
        _spriteLoaded = false;
    }
    // Stays last, because it may drop the final reference and destroy the sprite.
    if (releaseAfter) release();
}

void ZXSprite::asyncLoadFailCallback() {
    _spriteLoaded = false;
    release();
}

void ZXSprite::loadSpriteTexture(const std::string& file, bool async, bool premultiply) {
    _spriteFileName = file;
    // Without this the load below would return at once for a sprite that already has a picture,
    // even under a new name.
    _spriteLoaded = false;
    // premultiply counts only for a synchronous load, where the switch can be turned back on as
    // soon as the call returns.
    if (!async && !premultiply) {
        engine::Image::setPremultiplyAlphaOff();
        loadSpriteTexture(false);
        engine::Image::setPremultiplyAlphaOn();
        return;
    }
    loadSpriteTexture(async);
}

void ZXSprite::loadSpriteTextureAddSuffix(const std::string& suffix, const std::string& file, bool async) {
    // Only the first character is compared. In this case `file` is the complete name to load and
    // the current name plays no part.
    if (!suffix.empty() && suffix[0] == kWholeFileSuffix[0]) {
        loadSpriteTexture(file, async, true);
        return;
    }
    if (_spriteFileName.empty()) return;
    std::string name = ZXUtils::addFileSuffix(_spriteFileName, suffix, file);
    // An unchanged name starts no load, so repeating the call does not read the picture again.
    if (name != _spriteFileName) loadSpriteTexture(name, async, true);
}

void ZXSprite::loadSpriteTextureRemoveSuffix(const std::string& suffix, bool async) {
    if (!suffix.empty() && suffix[0] == kWholeFileSuffix[0]) {
        loadSpriteTexture(getNormalFileName(), async, true);
        return;
    }
    if (_spriteFileName.empty()) return;
    std::string name = ZXUtils::removeFileSuffix(_spriteFileName, suffix);
    if (name != _spriteFileName) loadSpriteTexture(name, async, true);
}

void ZXSprite::unloadSpriteTexture() {
    if (!_spriteLoaded) return;
    // The placeholder's init may reset the anchor, which would shift the sprite. The file name is
    // untouched, so loadSpriteTexture can bring the picture back.
    engine::Vec2 anchor = getAnchorPoint();
    loadLazySpriteTexture();
    setAnchorPoint(anchor);
}

// ---- geometry

engine::Size ZXSprite::getContentScaleSize() {
    // Counts this node's own scale only: 100 by 40 at scale 0.5 gives 50 by 20, whatever the
    // parents' scale.
    return getContentSize() * getScale();
}

engine::Rect ZXSprite::getContentRectInNode() {
    return engine::Rect(0, 0, _contentSize.width, _contentSize.height);
}

engine::Rect ZXSprite::getContentRectInWorld() {
    return engine::transformRect(getContentRectInNode(), getNodeToWorldTransform());
}

// ---- enabling and cloning

void ZXSprite::setEnabled(bool enabled, bool recursive) {
    ZXBase::setEnabled(enabled, recursive);
    const std::string& suffix = getDisabledSpriteSuffix();
    if (suffix.empty()) return;
    if (enabled) {
        // Loaded synchronously, so the picture already matches the state when setEnabled returns.
        loadSpriteTextureRemoveSuffix(suffix, false);
    } else {
        loadSpriteTextureAddSuffix(suffix, getDisabledFileName(), false);
    }
}

ZXBase* ZXSprite::clone(bool copyTouch, bool cloneOtherChildren) {
    ZXSprite* copy = create();
    if (!copy) return nullptr;
    if (_texture) {
        // The rectangle too, so a sheet frame clones as that frame, not the whole sheet.
        copy->initWithTexture(_texture, _rect, _rectRotated);
        // Passes the content size separately, as it need not equal the size of the texture
        // rectangle.
        copy->setTextureRect(_rect, _rectRotated, getContentSize());
    }
    copy->_spriteFileName = _spriteFileName;
    copy->_fromSpriteFrame = _fromSpriteFrame;
    // A clone of a sprite still on its placeholder gets false here and can load the named picture
    // by itself.
    copy->_spriteLoaded = _spriteLoaded;
    copySpriteInto(copy, copyTouch, cloneOtherChildren);
    return copy;
}

void ZXSprite::copySpriteInto(ZXSprite* copy, bool copyTouch, bool cloneOtherChildren) {
    copyProperties(this, copy, copyTouch);
    copy->setOpacity(getOpacity());
    copy->setColor(getColor());
    // Qualified, so no override of setBlendFunc runs on the copy.
    copy->engine::Sprite::setBlendFunc(getBlendFunc());
    copy->setFlippedX(isFlippedX());
    copy->setFlippedY(isFlippedY());
    if (_protectedNode)
        cloneSubNodes(_protectedNode, copy->getProtectedNode(), copyTouch, cloneOtherChildren);
    cloneSubNodes(this, copy, copyTouch, cloneOtherChildren);
}

// ---- lifecycle

void ZXSprite::onEnter() {
    doOnEnter();
    ProtectedNodeHost::onEnter();
}

void ZXSprite::onExit() {
    // Runs ahead of the host's onExit, the same order as on entering, not the reverse.
    doOnExit();
    ProtectedNodeHost::onExit();
}
