#pragma once
// MProp: one falling item of the training run. It moves by its speeds every frame (points
// per frame), shows one picture anchored at the middle of its bottom edge, and answers
// the geometry questions of the spawner and the catch test in world coordinates.
// `setPosition` records where the item was placed; the per-frame move does not, so
// `moveLength` is the way travelled since placement. GL thread only.

#include <string>

#include "engine/scene/node.h"

class ZXSprite;

class MProp : public engine::Node {
  public:
    enum SpriteType { Coin = 0, Magnet = 1, Monster = 2, Smoke = 3 };

    static constexpr const char* kCoinFile = "game/05_train/coin.png";
    static constexpr const char* kMagnetSkeleton = "game/skeleton/magnet/magnet";
    static constexpr const char* kMonsterFile = "game/05_train/monster.png";
    static constexpr const char* kSmokeFile = "game/05_train/smoke.png";
    static constexpr const char* kBlankFile = "base/none.png";
    // A picture this thin or thinner is caught through a box 100 points larger.
    static constexpr float kThinPicture = 2;
    static constexpr float kThinGrowth = 50;
    static constexpr float kLeaveMargin = 10;

    static MProp* create();

    virtual ZXSprite* getSprite() const { return _sprite; }
    virtual SpriteType getSpriteType() const { return _type; }
    virtual float getXSpeed() const { return _xSpeed; }
    virtual void setXSpeed(float speed) { _xSpeed = speed; }
    virtual float getYSpeed() const { return _ySpeed; }
    virtual void setYSpeed(float speed) { _ySpeed = speed; }

    bool init() override;
    void update(float dt) override;
    void setPosition(const engine::Vec2& position) override;
    void setPosition(float x, float y) override { setPosition(engine::Vec2(x, y)); }

    // Stores the kind and builds its picture (a blank picture with the skeleton for the
    // magnet, or when the kind's file is no picture).
    void setSpriteType(SpriteType type);
    // The picture's rectangle in the world; thin pictures grown on every side; the zero
    // rectangle without a picture.
    engine::Rect getSpriteRect();
    // The catch rectangle of a picture's world rectangle: grown when thin.
    static engine::Rect catchRect(const engine::Rect& picture);
    // Wholly inside, edges included.
    bool moveInside(const engine::Rect& rect);
    bool intersect(const engine::Rect& rect);
    // Beyond the rectangle by more than the margin in the direction it moves (x speed
    // first); an item that does not move never leaves.
    bool moveOutside(const engine::Rect& rect);
    float moveLength() const;

  private:
    ZXSprite* _sprite = nullptr;  // child of this node, or null before setSpriteType
    SpriteType _type = Coin;
    float _xSpeed = 0;
    float _ySpeed = -5;
    engine::Vec2 _placedAt;
};
