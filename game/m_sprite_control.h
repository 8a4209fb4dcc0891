#pragma once
// MSpriteControl: the sticker control. Its buttons scale, turn, flip and delete the
// sprite it is attached to: zoom and turn act every 0.05 s while held, flip and delete on
// release of a click.
//
// Buttons by tag: 9901 zoom in, 9902 zoom out, 9903 turn left, 9904 turn right, 9905
// overturn, 9906 delete. A layout gives them by name ("zoom_in", "zoom_out", "turn_left",
// "turn_right", "overturn", "delete"; a zoom or turn pair only when both exist) and an
// "icon" sprite that previews the attached sprite; setZoomSprite and setTurnSprite make
// the pairs in code when the layout has none.
//
// A press is refused while the control is disabled or has no sprite. A finger dragged off
// a button ends the touch without a click. The attached sprite is held weakly: a sprite
// removed elsewhere reads as none. GL thread only.

#include <string>

#include "engine/base/ref.h"
#include "engine/math/vec2.h"
#include "toolkit/nodes/zx_layer.h"

class ZXLayerJson;
class ZXSprite;

class MSpriteControl : public ZXLayer {
  public:
    static constexpr int kZoomInTag = 9901;
    static constexpr int kZoomOutTag = 9902;
    static constexpr int kTurnLeftTag = 9903;
    static constexpr int kTurnRightTag = 9904;
    static constexpr int kOverturnTag = 9905;
    static constexpr int kDeleteTag = 9906;
    static constexpr const char* kScheduleKey = "MSpriteControl";
    static constexpr float kHoldInterval = 0.05f;
    static constexpr float kTurnStep = 5;
    // Points per second of moveIn and moveOut.
    static constexpr float kMoveSpeed = 600;

    static MSpriteControl* create();

    virtual float getZoomMax() const { return _zoomMax; }
    virtual void setZoomMax(float scale) { _zoomMax = scale; }
    virtual float getZoomMin() const { return _zoomMin; }
    virtual void setZoomMin(float scale) { _zoomMin = scale; }
    virtual int getControlTag() const { return _controlTag; }
    virtual void setControlTag(int tag) { _controlTag = tag; }
    virtual const engine::Vec2& getMoveOutPosition() const { return _moveOutPosition; }
    virtual void setMoveOutPosition(const engine::Vec2& position) { _moveOutPosition = position; }
    virtual const engine::Size& getIconSize() const { return _iconSize; }
    virtual void setIconSize(const engine::Size& size) { _iconSize = size; }

    // Loads the control's layout once (later calls do nothing) and wires its sprites. The
    // layout takes the size of what it draws (the union of its children's boxes) and is
    // centred on the control's position.
    void setLayerJson(const std::string& path);
    // Makes the pair in code when the control has none; otherwise a non-empty file
    // replaces the existing button's picture.
    void setZoomSprite(const std::string& inFile, const std::string& outFile);
    void setTurnSprite(const std::string& leftFile, const std::string& rightFile);

    // Attaches to a sprite, previewed in the icon; null detaches and hides the icon. (The
    // name is the game's own.)
    void setControlSptire(ZXSprite* sprite);
    ZXSprite* getControlSprite() const { return _controlledSprite.get(); }

    // Slides to the saved position (ease back out, distance / 600 s), enables, then `done`.
    void moveIn(std::function<void()> done = nullptr);
    // Detaches, disables and slides to the move-out position, then hides.
    void moveOut();
    // The union of the layout's frame and the zoom and turn buttons' boxes.
    engine::Size getControlSize();
    void setZoomEnable(bool on);
    void setTurnEnable(bool on);
    bool isZoomEnable() const { return _zoomEnabled; }
    bool isTurnEnable() const { return _turnEnabled; }
    // Shown and enabled (with descendants), or hidden and disabled.
    static void setSpriteEnable(engine::Node* sprite, bool on);

    ZXLayerJson* getLayout() const { return _layout.get(); }
    // The button of a tag, or null.
    ZXSprite* getButton(int tag) const;

  protected:
    MSpriteControl() = default;
    bool init() override;

    void wireButton(ZXSprite* button, int tag);
    ZXSprite* makeButton(const std::string& file, const std::string& name, int tag);
    bool onButtonDown(ZXSprite* button, int tag);
    void onButtonUp(ZXSprite* button, int tag, bool click);
    void onHold(float dt);
    void deleteControlled();

    float _zoomMax = 5.0f;
    float _zoomMin = 0.5f;
    int _controlTag = 0;
    engine::Vec2 _moveOutPosition;
    engine::Size _iconSize{50, 50};
    bool _zoomEnabled = true;
    bool _turnEnabled = true;
    engine::WeakRef<ZXLayerJson> _layout;
    engine::WeakRef<ZXSprite> _zoomIn;
    engine::WeakRef<ZXSprite> _zoomOut;
    engine::WeakRef<ZXSprite> _turnLeft;
    engine::WeakRef<ZXSprite> _turnRight;
    engine::WeakRef<ZXSprite> _overturn;
    engine::WeakRef<ZXSprite> _delete;
    engine::WeakRef<ZXSprite> _icon;
    engine::WeakRef<ZXSprite> _controlledSprite;  // not owned; null when none
};
