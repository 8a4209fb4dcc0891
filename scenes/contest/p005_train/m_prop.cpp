/*
 * A prop of the training run: a node that moves itself by a fixed step on each update and carries
 * one picture, chosen by kind. setSpriteType builds the picture, and the rectangle tests work from
 * getSpriteRect, so they mean something only once a kind with a picture has been set. setPosition
 * marks where a move starts, and moveLength measures from there.
 */
#include "scenes/contest/p005_train/m_prop.h"

#include "engine/actions/actions.h"
#include "engine/base/log.h"
#include "engine/base/ref.h"
#include "game/m_utils.h"
#include "toolkit/nodes/zx_sprite.h"
#include "toolkit/skeleton/zx_skeleton_animation.h"

namespace {

struct PictureRow {
    MProp::SpriteType type;
    const char* file;
    bool skeleton;  // the file is a skeleton's base name, shown over the blank picture
};

const PictureRow kPictures[] = {
    {MProp::Coin, MProp::kCoinFile, false},
    {MProp::Magnet, MProp::kMagnetSkeleton, true},
    {MProp::Monster, MProp::kMonsterFile, false},
    {MProp::Smoke, MProp::kSmokeFile, false},
};

}  // namespace

MProp* MProp::create() {
    auto* prop = new MProp();
    return engine::createInitialised(prop, [](MProp* made) { return made->init(); });
}

bool MProp::init() {
    if (!engine::Node::init()) return false;
    _xSpeed = 0;
    // Units per update, not per second: 60 updates move the prop 300 down, whatever time they
    // took.
    _ySpeed = -5;
    scheduleUpdate();
    return true;
}

void MProp::update(float) {
    // The base's setter: the move is not a new placement.
    engine::Node::setPosition(getPosition() + engine::Vec2(_xSpeed, _ySpeed));
}

void MProp::setPosition(const engine::Vec2& position) {
    _placedAt = position;
    engine::Node::setPosition(position);
}

void MProp::setSpriteType(SpriteType type) {
    _type = type;
    // The old picture goes first, so a kind without a row leaves the prop with no picture and an
    // empty rectangle.
    if (_sprite) {
        _sprite->removeFromParent();
        _sprite = nullptr;
    }
    const PictureRow* row = nullptr;
    for (const auto& candidate : kPictures)
        if (candidate.type == type) row = &candidate;
    if (!row) {
        engine::log(engine::LogPriority::Error, "MProp", "setSpriteType: no picture for kind %d", type);
        return;
    }
    ZXSprite* picture = row->skeleton ? nullptr : ZXSprite::create(row->file);
    // A skeleton needs a sprite to hang from, so it is added to a blank one. A plain picture that
    // fails to load falls back to the blank sprite too.
    bool asSkeleton = !picture;
    if (!picture) picture = ZXSprite::create(kBlankFile);
    if (!picture) return;
    if (asSkeleton) {
        if (ZXSkeletonAnimation* skeleton = ZXSkeletonAnimation::createWithFile(row->file)) {
            MUtils::playDefaultAnimation(skeleton, true);
            picture->addChild(skeleton);
        }
    }
    // The foot of the picture sits on the prop's position, so the monster's rocking below turns
    // about its foot.
    picture->setAnchorPoint(engine::Vec2(0.5f, 0));
    picture->setPosition(engine::Vec2());
    addChild(picture);
    _sprite = picture;
    if (type == Monster) {
        picture->runAction(engine::RepeatForever::create(
            engine::Sequence::create(engine::RotateTo::create(0.2f, -5), engine::RotateTo::create(0.2f, 0),
                                     engine::RotateTo::create(0.2f, 5), engine::RotateTo::create(0.2f, 0))));
    }
}

engine::Rect MProp::getSpriteRect() {
    if (!_sprite) return engine::Rect();
    return catchRect(_sprite->getContentRectInWorld());
}

engine::Rect MProp::catchRect(const engine::Rect& picture) {
    engine::Rect rect = picture;
    // One thin side is enough to grow both. The origin moves back by kThinGrowth and the size
    // gains twice that, so the centre stays where it was.
    if (rect.size.width <= kThinPicture || rect.size.height <= kThinPicture) {
        rect.origin -= engine::Vec2(kThinGrowth, kThinGrowth);
        rect.size.width += 2 * kThinGrowth;
        rect.size.height += 2 * kThinGrowth;
    }
    return rect;
}

bool MProp::moveInside(const engine::Rect& rect) {
    engine::Rect own = getSpriteRect();
    return own.getMinX() >= rect.getMinX() && own.getMaxX() <= rect.getMaxX() &&
           own.getMinY() >= rect.getMinY() && own.getMaxY() <= rect.getMaxY();
}

bool MProp::intersect(const engine::Rect& rect) {
    return getSpriteRect().intersectsRect(rect);
}

bool MProp::moveOutside(const engine::Rect& rect) {
    engine::Rect own = getSpriteRect();
    // Sideways speed decides first; the vertical counts only when it is 0. A falling prop still
    // above the rectangle is not outside yet: its top must pass the lower edge by more than
    // kLeaveMargin. A prop at rest is not outside wherever it stands.
    if (_xSpeed > 0) return own.getMinX() > rect.getMaxX() + kLeaveMargin;
    if (_xSpeed < 0) return own.getMaxX() < rect.getMinX() - kLeaveMargin;
    if (_ySpeed > 0) return own.getMinY() > rect.getMaxY() + kLeaveMargin;
    if (_ySpeed < 0) return own.getMaxY() < rect.getMinY() - kLeaveMargin;
    return false;
}

float MProp::moveLength() const {
    // A straight line from the last setPosition, not the path travelled.
    return _placedAt.distance(getPosition());
}
