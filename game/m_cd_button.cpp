/*
 * Builds two copies of one picture and fills the upper one back in by scaling the stencil that
 * clips it. startCD shrinks the stencil to nothing and schedules tick, which scales it by the
 * share of time passed and hands over to endCD when the time is up. endCD is also the last step of
 * initWithFile, so a new button starts in the same resting state that a finished cool-down leaves.
 */
#include "game/m_cd_button.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/base/ref.h"
#include "engine/render/clipping_node.h"
#include "engine/render/sprite.h"
#include "toolkit/nodes/zx_sprite.h"

namespace {

const char* const kLogTag = "ZXUtils";
// Past the saved scale at rest, so the round stencil's soft edge clears the corners.
const float kRestExtraScale = 0.5f;

}  // namespace

MCDButton* MCDButton::create(const std::string& file) {
    auto* button = new MCDButton();
    return engine::createInitialised(button, [&](MCDButton* made) { return made->initWithFile(file); });
}

bool MCDButton::initWithFile(const std::string& file) {
    if (!ZXLayer::init()) return false;
    ZXSprite* gray = ZXSprite::create(file);
    engine::Sprite* stencil = engine::Sprite::create(kStencilFile);
    ZXSprite* normal = ZXSprite::create(file);
    if (!gray || !stencil || !normal) {
        engine::log(engine::LogPriority::Debug, kLogTag, "%s: %s %s", "MCDButton::create", "cannot load",
                    gray ? kStencilFile : file.c_str());
        return false;
    }
    engine::Size image = gray->getContentSize();
    gray->setGrayEnabled(true);
    gray->setIgnoreAnchorPointForPosition(false);
    gray->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    gray->setPosition(0, 0);
    gray->setVisible(false);
    addChild(gray, 1);
    _grayImage = gray;
    // Taken after the anchor and position are set, so the rectangle is centred on the origin: a
    // 100 by 60 picture gives x from -50 to 50 and y from -30 to 30.
    setCustomizeTouchRect(gray->getBoundingBox(), true);
    setContentSize(image);

    engine::Size stencilSize = stencil->getContentSize();
    // The larger ratio wins so that both sides are covered: a 200 by 100 picture over a 100 by 100
    // stencil gives 2 and 1, so 2. A stencil side of zero counts as 1 rather than being divided
    // by.
    _stencilScale = std::max(stencilSize.width > 0 ? image.width / stencilSize.width : 1.0f,
                             stencilSize.height > 0 ? image.height / stencilSize.height : 1.0f);
    stencil->setScale(_stencilScale);

    engine::ClippingNode* clipper = engine::ClippingNode::create(stencil);
    if (!clipper) return false;
    clipper->setContentSize(image);
    clipper->setPosition(0, 0);
    clipper->setAlphaThreshold(0.5f);
    clipper->setCascadeColorEnabled(true);
    clipper->setCascadeOpacityEnabled(true);
    addChild(clipper, 2);
    _clipper = clipper;
    _stencil = stencil;

    normal->setIgnoreAnchorPointForPosition(false);
    normal->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    normal->setPosition(0, 0);
    clipper->addChild(normal);
    _normalImage = normal;
    // Must come after the weak references are set, since endCD reaches the stencil and the grey
    // copy through them.
    endCD();
    return true;
}

void MCDButton::startCD(float seconds) {
    // Leaving here for zero also keeps tick from dividing by a zero duration.
    if (seconds <= 0) {
        endCD();
        return;
    }
    _elapsed = 0;
    _duration = seconds;
    _cooling = true;
    if (engine::Sprite* stencil = _stencil.get()) stencil->setScale(0);
    if (ZXSprite* gray = _grayImage.get()) gray->setVisible(true);
    setClickAble(false);
    schedule([this](float dt) { tick(dt); }, kTickSeconds, kScheduleKey);
}

// Adds up the real time passed, so a late tick does not stretch the cool-down. With a duration of
// 2 and a full scale of 2, 0.5 seconds gives 0.5 / 2 * 2 = 0.5.
void MCDButton::tick(float dt) {
    _elapsed += dt;
    if (_elapsed >= _duration) {
        endCD();
        return;
    }
    if (engine::Sprite* stencil = _stencil.get()) stencil->setScale(_elapsed / _duration * _stencilScale);
}

void MCDButton::endCD() {
    unschedule(kScheduleKey);
    _cooling = false;
    if (engine::Sprite* stencil = _stencil.get()) stencil->setScale(_stencilScale + kRestExtraScale);
    if (ZXSprite* gray = _grayImage.get()) gray->setVisible(false);
    setClickAble(true);
}
