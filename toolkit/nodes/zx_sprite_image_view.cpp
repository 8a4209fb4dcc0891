/*
 * Shows a picture through an inner nine-slice sprite in the protected node, either sliced or
 * simply scaled to the view's size. Loads go through initScale9File; a successful one ends in
 * loadTextureAfter, which records the file and settles the size, while a failed init shows the
 * placeholder and leaves the view lazy. refreshScale9Sprite then fits the inner sprite to the
 * view, and it has to run after each change of size, insets or slicing mode. The inner sprite must
 * exist before a file is loaded, which init sees to.
 */
#include "toolkit/nodes/zx_sprite_image_view.h"

#include "engine/base/log.h"
#include "engine/render/image.h"

namespace {

const char* const kLogTag = "ZXUtils";

// A new picture keeps the view's slicing and grey mode.
engine::RefPtr<engine::NineSliceSprite> newScale9Sprite(bool scale9Enabled, bool grey) {
    engine::RefPtr<engine::NineSliceSprite> sprite(engine::NineSliceSprite::create());
    // With the anchor at the lower left, the inner sprite fills the view from its origin, whatever
    // the view's own anchor is.
    sprite->setAnchorPoint(engine::Vec2(0, 0));
    sprite->setCascadeColorEnabled(true);
    sprite->setCascadeOpacityEnabled(true);
    sprite->setScale9Enabled(scale9Enabled);
    if (grey) sprite->setState(engine::NineSliceSprite::State::GRAY);
    return sprite;
}

}  // namespace

ZXSpriteImageView* ZXSpriteImageView::create() {
    return engine::createInitialised(new ZXSpriteImageView(), [](ZXSpriteImageView* v) { return v->init(); });
}

// A file that cannot be loaded still gives a view, lazy and with the placeholder, because
// initWithFile fails only when init does.
ZXSpriteImageView* ZXSpriteImageView::create(const std::string& file, bool premultiply) {
    return engine::createInitialised(
        new ZXSpriteImageView(), [&](ZXSpriteImageView* v) { return v->initWithFile(file, premultiply); });
}

bool ZXSpriteImageView::init() {
    if (!engine::Sprite::init()) return false;
    initScale9Sprite();
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

void ZXSpriteImageView::initScale9Sprite() {
    // init can run more than once, as when clone calls initWithFile on a created view; the earlier
    // inner sprite has to go or both would be drawn.
    if (_scale9Sprite) _scale9Sprite->removeFromParent();
    _scale9Sprite = newScale9Sprite(_scale9Enabled, isGrayEnabled());
    getProtectedNode()->addChild(_scale9Sprite);
}

bool ZXSpriteImageView::initScale9File(const std::string& file, const engine::Rect* rect, bool premultiply) {
    // The switch is engine-wide, so it is off just for this load and goes back on before the
    // result is looked at, on failure too.
    if (!premultiply) engine::Image::setPremultiplyAlphaOff();
    bool loaded = rect ? _scale9Sprite->initWithFile(file, *rect, _capInsets)
                       : _scale9Sprite->initWithFile(file, engine::Rect(), _capInsets);
    if (!premultiply) engine::Image::setPremultiplyAlphaOn();
    // initWithFile resets what the view set up; the view's settings come back.
    _scale9Sprite->setAnchorPoint(engine::Vec2(0, 0));
    _scale9Sprite->setScale9Enabled(_scale9Enabled);
    if (!loaded)
        engine::log(engine::LogPriority::Debug, kLogTag, "%s: cannot load %s, the view stays unloaded",
                    "ZXSpriteImageView", file.c_str());
    return loaded;
}

bool ZXSpriteImageView::initWithFile(const std::string& file, bool premultiply) {
    return initViewWithFile(file, nullptr, premultiply);
}

bool ZXSpriteImageView::initWithFile(const std::string& file, const engine::Rect& rect, bool premultiply) {
    return initViewWithFile(file, &rect, premultiply);
}

bool ZXSpriteImageView::initViewWithFile(const std::string& file, const engine::Rect* rect,
                                         bool premultiply) {
    if (!init()) return false;
    if (initScale9File(file, rect, premultiply)) {
        loadTextureAfter(file);
    } else {
        loadLazySpriteTexture();
        // The name is kept despite the failure, so that a later loadSpriteTexture tries the same
        // file again.
        _spriteFileName = file;
    }
    return true;
}

void ZXSpriteImageView::asyncLoadCallback(engine::Texture2D* texture, bool releaseAfter) {
    // Loads of this view are synchronous and do not arrive here; the call only gives back the
    // reference held for an asynchronous one.
    if (releaseAfter) release();
}

void ZXSpriteImageView::loadLazySpriteTexture() {
    if (_scale9Sprite) {
        initScale9File(kPlaceholderFile, nullptr, true);
        // Goes straight to the node's setter: the view's own would record the placeholder's size
        // as the saved size.
        engine::Node::setContentSize(_scale9Sprite->getContentSize());
        refreshScale9Sprite();
    }
    _spriteLoaded = false;
}

void ZXSpriteImageView::loadSpriteTexture(bool async) {
    if (_spriteLoaded) return;
    // The new picture goes into a nine-slice sprite of its own, which replaces the shown
    // one only once it has loaded: a missing file (a pressed look without its variant)
    // leaves the picture on screen.
    engine::RefPtr<engine::NineSliceSprite> shown = _scale9Sprite;
    // initScale9File works on the member, so the new sprite has to be in place before the load,
    // and the old one is put back if that fails. The view then stays lazy and the next call tries
    // again.
    _scale9Sprite = newScale9Sprite(_scale9Enabled, isGrayEnabled());
    // A caller that wants straight pixels has turned the switch off around this call.
    if (!initScale9File(_spriteFileName, nullptr, true)) {
        _scale9Sprite = shown;
        return;
    }
    if (shown) shown->removeFromParent();
    getProtectedNode()->addChild(_scale9Sprite);
    loadTextureAfter(_spriteFileName);
}

void ZXSpriteImageView::loadTextureAfter(const std::string& file) {
    _spriteLoaded = true;
    // The argument may be _spriteFileName itself, as in loadSpriteTexture; assigning it to itself
    // leaves it unchanged.
    _spriteFileName = file;
    // Unless a size is kept, the view takes the picture's size, without recording it as the saved
    // one.
    if (!_keepContentSize || _savedContentSize.isZero()) {
        engine::Node::setContentSize(_scale9Sprite->getContentSize());
        refreshScale9Sprite();
    } else {
        setContentSize(_savedContentSize);
    }
    // Only the inner sprite's own colour is reset; the view's tint and opacity reach it by
    // cascading.
    _scale9Sprite->setColor(engine::Color3B::WHITE);
    _scale9Sprite->setOpacity(255);
}

void ZXSpriteImageView::setContentSize(const engine::Size& size) {
    // While keeping is on, the first non-zero size wins: after 100 x 50, a call with 200 x 80
    // changes neither the saved size nor the node's and only refits the picture.
    if (!_keepContentSize || _savedContentSize.isZero()) {
        _savedContentSize = size;
        engine::Node::setContentSize(size);
    }
    refreshScale9Sprite();
}

void ZXSpriteImageView::refreshScale9Sprite() {
    if (!_scale9Sprite) return;
    if (_scale9Enabled) {
        // Slicing stretches through the content size, so a scale left over from the plain mode has
        // to be undone.
        _scale9Sprite->setScale(1);
        _scale9Sprite->setContentSize(getContentSize());
        return;
    }
    engine::Size picture = _scale9Sprite->getOriginalSize();
    _scale9Sprite->setContentSize(picture);
    // An empty picture would make the divisions below divide by zero.
    if (picture.width == 0 || picture.height == 0) return;
    // Width and height scale separately: a 50 x 20 picture in a 100 x 60 view gets the scales 2
    // and 3, so its proportions are not kept.
    _scale9Sprite->setScale(getContentSize().width / picture.width, getContentSize().height / picture.height);
}

void ZXSpriteImageView::setCapInsets(const engine::Rect& insets) {
    // Stored as well as applied, because each later load passes the insets to the inner sprite
    // again.
    _capInsets = insets;
    if (_scale9Sprite) _scale9Sprite->setCapInsets(insets);
    refreshScale9Sprite();
}

void ZXSpriteImageView::setScale9Enabled(bool on) {
    _scale9Enabled = on;
    if (_scale9Sprite) _scale9Sprite->setScale9Enabled(on);
    // The two modes size the inner sprite differently, one by content size and one by scale, so a
    // switch needs a refit.
    refreshScale9Sprite();
}

void ZXSpriteImageView::setBlendFunc(const engine::BlendFunc& blend) {
    if (_scale9Sprite) _scale9Sprite->setBlendFunc(blend);
}

void ZXSpriteImageView::setGrayEnabled(bool on, bool recursive) {
    // The inner sprite hangs in the protected node and is not a child, so its state is set here
    // directly.
    if (_scale9Sprite) {
        _scale9Sprite->setState(on ? engine::NineSliceSprite::State::GRAY
                                   : engine::NineSliceSprite::State::NORMAL);
    }
    ZXBase::setGrayEnabled(on, recursive);
}

ZXBase* ZXSpriteImageView::clone(bool copyTouch, bool cloneOtherChildren) {
    ZXSpriteImageView* copy = create();
    if (!copy) return nullptr;
    if (_spriteFileName.empty()) {
        copy->_savedContentSize = _savedContentSize;
    } else if (_spriteLoaded) {
        // Runs init again, which replaces the inner sprite that create made.
        copy->initWithFile(_spriteFileName, true);
        copy->setContentSize(_savedContentSize);
    } else {
        // Loads on its first loadSpriteTexture, as this view would.
        copy->_spriteFileName = _spriteFileName;
        copy->_savedContentSize = _savedContentSize;
        // A new view counts as loaded; without this, the copy's first loadSpriteTexture would
        // return at once.
        copy->_spriteLoaded = false;
    }
    copyViewInto(copy, copyTouch, cloneOtherChildren);
    return copy;
}

void ZXSpriteImageView::copyViewInto(ZXSpriteImageView* copy, bool copyTouch, bool cloneOtherChildren) {
    copyProperties(this, copy, copyTouch);
    copy->setOpacity(getOpacity());
    copy->setColor(getColor());
    if (_scale9Sprite) copy->setBlendFunc(_scale9Sprite->getBlendFunc());
    // Comes after clone has handed over the saved size, since setContentSize ignores new sizes
    // once one is kept.
    copy->keepContentSize(_keepContentSize);
    copy->setCapInsets(_capInsets);
    copy->setScale9Enabled(_scale9Enabled);
    cloneSubNodes(this, copy, copyTouch, cloneOtherChildren);
}
