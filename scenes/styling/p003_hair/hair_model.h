#pragma once
// The heroine as the hair salon shows her: the skeleton character with the overlays of
// the current step (closed eyes, foam hair, wet hair, the hood, the wash cloth), switched
// together by display mode, and the custom hair style, colour and bows applied through
// short-lived MModelManager objects. It owns none of its nodes: they belong to the
// scene's layout. Every operation copes with any of them missing.

#include <string>

#include "engine/base/ref.h"
#include "engine/math/vec2.h"
#include "toolkit/nodes/zx_sprite.h"
#include "toolkit/skeleton/zx_skeleton_animation.h"

struct DiyHairInfo;

class HairModel {
  public:
    // Any value other than 10, 11 and 12 hides everything.
    enum DisplayMode {
        DisplayModeWash = 10,
        DisplayModeHood = 11,
        DisplayModeStyled = 12,
        DisplayModeHidden = 13
    };
    static constexpr const char* kIdleAnimation = "aniIdle_meifa";

    virtual ~HairModel() = default;

    virtual ZXSkeletonAnimation* getAnimation() const { return _animation.get(); }
    virtual void setAnimation(ZXSkeletonAnimation* node) { _animation = node; }
    virtual ZXSprite* getCloseEye() const { return _closeEye.get(); }
    virtual void setCloseEye(ZXSprite* node) { _closeEye = node; }
    virtual ZXSprite* getHood() const { return _hood.get(); }
    virtual void setHood(ZXSprite* node) { _hood = node; }
    virtual ZXSprite* getWashHair() const { return _washHair.get(); }
    virtual void setWashHair(ZXSprite* node) { _washHair = node; }
    virtual ZXSprite* getWaterHair() const { return _waterHair.get(); }
    virtual void setWaterHair(ZXSprite* node) { _waterHair = node; }
    virtual ZXSprite* getWaterModel() const { return _waterModel.get(); }
    virtual void setWaterModel(ZXSprite* node) { _waterModel = node; }
    virtual ZXSprite* getApron() const { return _apron.get(); }
    virtual void setApron(ZXSprite* node) { _apron = node; }
    virtual int getHairId() const { return _hairId; }
    virtual int getColorId() const { return _colorId; }

    void setDisplayMode(int mode);
    void openEye();
    void closeEye();
    // False for the current style or when the skeleton has no such style (nothing
    // changes then). A new style starts in colour 1.
    bool setHairId(int hair);
    // Null for the current colour or when the colour could not be applied; else the
    // custom-hair record of style and colour.
    DiyHairInfo* setColorId(int colour);
    // Style 0 removes the bow at that bone. The bone's world position, or (0, 0).
    engine::Vec2 showDeco(const std::string& boneName, int style);
    void showDecoTips(const std::string& boneName);

  private:
    engine::WeakRef<ZXSkeletonAnimation> _animation;
    engine::WeakRef<ZXSprite> _closeEye;
    engine::WeakRef<ZXSprite> _hood;
    engine::WeakRef<ZXSprite> _washHair;
    engine::WeakRef<ZXSprite> _waterHair;
    engine::WeakRef<ZXSprite> _waterModel;  // never set by the salon
    engine::WeakRef<ZXSprite> _apron;
    int _hairId = 0;
    int _colorId = 0;
};
