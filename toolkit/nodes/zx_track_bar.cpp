/*
 * Builds a row of dot sprites from two picture files and lays one selected sprite over the dot at
 * the chosen index. Changing the files or the count discards the row and builds it again. A
 * rebuild leaves the selected sprite hidden, so setSelectIndex has to run afterwards.
 */
#include "toolkit/nodes/zx_track_bar.h"

#include "engine/render/sprite.h"

ZXTrackBar* ZXTrackBar::create() {
    auto* bar = new ZXTrackBar();
    if (!bar->init()) {
        bar->release();
        return nullptr;
    }
    bar->autorelease();
    return bar;
}

bool ZXTrackBar::init() {
    if (!ZXLayer::init()) return false;
    setIgnoreAnchorPointForPosition(false);
    setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    return true;
}

void ZXTrackBar::setSpriteFile(const std::string& normalFile, const std::string& selectedFile, float scale,
                               float spacing) {
    _normalFile = normalFile;
    _selectedFile = selectedFile;
    _dotScale = scale;
    _spacing = spacing;
    recreateSprites();
}

void ZXTrackBar::setCount(int n) {
    if (n <= 0) return;
    _count = n;
    recreateSprites();
    // With n = 1, index 1 is out of range and ignored, so the selected sprite stays hidden until
    // index 0 is chosen.
    setSelectIndex(1);
}

void ZXTrackBar::recreateSprites() {
    removeAllChildrenWithCleanup(true);
    // The pointer is not owning and its sprite was just removed, so it is cleared before the early
    // return can leave it dangling.
    _selectedSprite = nullptr;
    if (_count <= 0 || _normalFile.empty()) return;

    // The texture cache logs a file it cannot load; the row is then built from what loaded.
    engine::Sprite* selected = engine::Sprite::create(_selectedFile);
    engine::Size dot;
    if (selected) {
        selected->setScale(_dotScale);
        selected->setAnchorPoint(engine::Vec2());
        selected->setVisible(false);
        addChild(selected, 1);
        _selectedSprite = selected;
        dot = selected->getBoundingBox().size;
    }
    for (int i = 0; i < _count; ++i) {
        engine::Sprite* sprite = engine::Sprite::create(_normalFile);
        if (!sprite) break;
        sprite->setScale(_dotScale);
        sprite->setAnchorPoint(engine::Vec2());
        // Without a selected picture the normal dot gives the row its measure.
        if (!selected && i == 0) dot = sprite->getBoundingBox().size;
        sprite->setPosition(static_cast<float>(i) * (dot.width + _spacing), 0);
        addChild(sprite, 0, i);
    }
    // Spacing lies only between dots: three dots 10 wide with spacing 4 stand at 0, 14 and 28 and
    // give a width of 38.
    setContentSize(engine::Size(
        dot.width * static_cast<float>(_count) + _spacing * static_cast<float>(_count - 1), dot.height));
}

void ZXTrackBar::setSelectIndex(int index) {
    if (index < 0 || index >= _count) return;
    // The selected-dot sprite carries no tag (-1), so "none selected" must not look it up.
    if (_selectedIndex >= 0) {
        // The old dot is shown before the new one is hidden, so selecting the same index twice
        // still ends with it covered.
        if (engine::Node* previous = getChildByTag(_selectedIndex)) previous->setVisible(true);
    }
    engine::Node* dot = getChildByTag(index);
    if (_selectedSprite) {
        _selectedSprite->setPosition(dot ? dot->getPosition() : engine::Vec2());
        _selectedSprite->setVisible(true);
    }
    if (dot) dot->setVisible(false);
    _selectedIndex = index;
}

ZXBase* ZXTrackBar::clone(bool copyTouch, bool cloneOtherChildren) {
    ZXTrackBar* copy = ZXTrackBar::create();
    if (!copy) return nullptr;
    copyProperties(this, copy, copyTouch);
    copy->_normalFile = _normalFile;
    copy->_selectedFile = _selectedFile;
    copy->_dotScale = _dotScale;
    copy->_spacing = _spacing;
    copy->_count = _count;
    copy->recreateSprites();
    // A source with nothing selected passes -1, which is ignored and leaves the copy unselected
    // too.
    copy->setSelectIndex(_selectedIndex);
    return copy;
}
