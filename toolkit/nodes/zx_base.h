#pragma once
// ZXBase: the interaction mix-in that every touch-aware node carries as its second base,
// after its engine node class (ZXLayer, ZXSprite, the skeleton node, ...).
//
// A node takes one finger at a time: the one-by-one listener claims a touch when the node
// is click-able or move-able, enabled, visible (unless invisible-touch-able), hit, not busy,
// and no other node holds the process-wide lock `globalMovingTouchId` (unless
// touch-one-node-once is off). While the finger is down the press look shows; on release
// the node reports a click (the finger stayed within 15 world units on both axes), a double
// click (a click within the double-click speed of the previous one, when a double-click
// callback is set) or a move ended. A drag proposes each new position to the will-move-to
// filter, which may veto or rewrite it.
//
// The lock is released when the holder's touch ends, when its state is reset, and whenever
// the holder leaves the running scene or is destroyed, so a node removed mid-touch cannot
// freeze input.
//
// Besides touches the mix-in keeps saved properties with their restores, press-look
// presets, user data, action shortcuts, recursive enabling and grey mode, cloning,
// following another node, coordinate helpers and an optional two-finger zoom and rotate.
// The touch model lives in zx_base_touch.cpp, the two-finger gesture in
// zx_base_gesture.cpp, the action shortcuts in zx_base_actions.cpp, cloning in
// zx_base_clone.cpp and the rest in zx_base.cpp. GL thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "engine/math/color.h"
#include "engine/math/vec2.h"
#include "toolkit/nodes/zx_touch_event.h"

namespace engine {
class Event;
class EventListenerCustom;
class EventListenerTouchAllAtOnce;
class EventListenerTouchOneByOne;
class Node;
class Touch;
}  // namespace engine

// The node argument of every callback is the engine-node face of the mix-in object.
using ZXTouchCallback = std::function<void(engine::Node* node, ZXTouchEvent* event)>;
using ZXTouchPredicate = std::function<bool(engine::Node* node, ZXTouchEvent* event)>;
using ZXSelectedCallback = std::function<void(engine::Node* node, bool selected)>;

class ZXBase {
  public:
    // The id of the touch some node holds; -1 when none.
    static int globalMovingTouchId;
    // Raised when an interstitial or a rewarded video starts: every busy node ends its touch.
    static constexpr const char* kAdStartedEvent = "_qvGetFreeStartedZXBase";
    // Moves of 15 world units or more on either axis end the click.
    static constexpr float kClickDistance = 15;
    // A world step beyond this many units sets the drag direction of its axis.
    static constexpr float kTurnStep = 20;
    // The whole-file suffix: the stored file name is used instead of a suffixed one.
    static constexpr const char* kWholeFileSuffix = "|";
    // The z order that cloneToNode reads as "this node's own local z order".
    static constexpr int kOwnZOrder = -99999;

    // ---- event hooks; the defaults call the stored callbacks
    virtual bool doEventTouchAble(engine::Node* node, ZXTouchEvent* event);
    virtual void doEventClick(engine::Node* node, ZXTouchEvent* event);
    virtual void doEventDblClick(engine::Node* node, ZXTouchEvent* event);
    virtual bool doEventWillMoveTo(engine::Node* node, ZXTouchEvent* event);
    virtual void doEventMoving(engine::Node* node, ZXTouchEvent* event);
    virtual void doEventMoveEnded(engine::Node* node, ZXTouchEvent* event);
    virtual void doEventSelected(engine::Node* node, bool selected);
    virtual void doEventTouchEnded(engine::Node* node, ZXTouchEvent* event);
    virtual void doEventTouchCancelled(engine::Node* node, ZXTouchEvent* event);
    // Node classes call doOnEnter when the node enters the running scene, before the
    // engine's own handling, and doOnExit when it leaves.
    virtual void doOnEnter();
    virtual void doOnExit();

    virtual ~ZXBase();

    // ---- accessors (setters only store)
    virtual int64_t getDoubleClickSpeed() const { return _doubleClickSpeed; }
    virtual void setDoubleClickSpeed(int64_t milliseconds) { _doubleClickSpeed = milliseconds; }
    virtual bool getClickEffect() const { return _clickEffect; }
    virtual void setClickEffect(bool on) { _clickEffect = on; }
    virtual bool getHorizontalMove() const { return _horizontalMove; }
    virtual void setHorizontalMove(bool on) { _horizontalMove = on; }
    virtual bool getVerticalMove() const { return _verticalMove; }
    virtual void setVerticalMove(bool on) { _verticalMove = on; }
    virtual bool getMoveEffect() const { return _moveEffect; }
    virtual void setMoveEffect(bool on) { _moveEffect = on; }
    // Parent space; ignored while its width and height are both 0.
    virtual const engine::Rect& getMoveAbleRect() const { return _moveAbleRect; }
    virtual void setMoveAbleRect(const engine::Rect& rect) { _moveAbleRect = rect; }
    virtual float getZoomMinScale() const { return _zoomMinScale; }
    virtual void setZoomMinScale(float scale) { _zoomMinScale = scale; }
    virtual float getZoomMaxScale() const { return _zoomMaxScale; }
    virtual void setZoomMaxScale(float scale) { _zoomMaxScale = scale; }
    virtual bool getEffectOpacityEnabled() const { return _effectOpacityEnabled; }
    virtual void setEffectOpacityEnabled(bool on) { _effectOpacityEnabled = on; }
    virtual uint8_t getEffectOpacity() const { return _effectOpacity; }
    virtual void setEffectOpacity(uint8_t opacity) { _effectOpacity = opacity; }
    virtual bool getEffectColorEnabled() const { return _effectColorEnabled; }
    virtual void setEffectColorEnabled(bool on) { _effectColorEnabled = on; }
    virtual const engine::Color3B& getEffectColor() const { return _effectColor; }
    virtual void setEffectColor(const engine::Color3B& color) { _effectColor = color; }
    virtual bool getTouchOneNodeOnce() const { return _touchOneNodeOnce; }
    virtual void setTouchOneNodeOnce(bool on) { _touchOneNodeOnce = on; }

    // ---- touch handling
    // Registers the listeners for the abilities the node has now (auto-register on only).
    virtual void autoAddTouchEventListener();
    // Creates what is missing; existing listeners are left alone.
    virtual void addTouchEventListener(bool oneByOne, bool allAtOnce);
    virtual void removeTouchEventListener();
    virtual bool containsTouchLocation(engine::Touch* touch);
    virtual bool touchBegan(engine::Touch* touch, engine::Event* event);
    virtual void touchMoved(engine::Touch* touch, engine::Event* event);
    virtual void touchEnded(engine::Touch* touch, engine::Event* event);
    virtual void touchCancelled(engine::Touch* touch, engine::Event* event);
    // The two-finger gesture.
    virtual void touchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event);
    virtual void touchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event);
    virtual void touchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event);
    virtual void touchesCancelled(const std::vector<engine::Touch*>& touches, engine::Event* event);

    // Used by layout timelines.
    virtual int getAnimationActionTag() const { return _animationActionTag; }
    virtual void setAnimationActionTag(int tag) { _animationActionTag = tag; }

    // ---- supplied by the node class
    virtual void loadSpriteTexture(bool async) = 0;
    virtual void unloadSpriteTexture() = 0;
    virtual engine::Size getContentScaleSize() = 0;
    virtual engine::Rect getContentRectInWorld() = 0;
    // The hit area without a customize touch rectangle.
    virtual engine::Rect getContentRectInNode() = 0;

    // The node's value; each direct child gets it too when the node does not cascade it.
    virtual void setOpacityAndChildren(uint8_t opacity);
    virtual void setColorAndChildren(const engine::Color3B& color);

    // ---- fades that reach into children (see zx_base_actions.cpp). The opacity of
    // runActionFadeTo is a byte, or -1 for the current opacity, -2 for the saved one; any
    // negative value starts from 0. `depth` limits how far down the show or hide step goes.
    virtual void runActionFadeIn(float duration, float delay = 0, bool show = true, int depth = 0,
                                 bool stopAll = false);
    virtual void runActionFadeInCurrentOpacity(float duration, float delay = 0, bool show = true,
                                               int depth = 0, bool stopAll = false);
    virtual void runActionFadeInSavedOpacity(float duration, float delay = 0, bool show = true, int depth = 0,
                                             bool stopAll = false);
    virtual void runActionFadeOut(float duration, float delay = 0, bool hide = true, int depth = 0,
                                  bool stopAll = false);
    virtual void runActionFadeTo(float duration, int opacity, float delay = 0, bool show = true,
                                 int depth = 0, bool stopAll = false);
    // Slides: in from position + offset, out to position + offset (then hidden, back home).
    virtual void runActionMoveIn(float duration, const engine::Vec2& offset, float delay = 0);
    virtual void runActionMoveOut(float duration, const engine::Vec2& offset, float delay = 0);
    virtual void runActionMoveTo(float duration, const engine::Vec2& point, float delay = 0);
    virtual void runActionDelayRemoveSelf(float delay);
    virtual void runActionDelay(float delay, std::function<void()> function);
    virtual void runActionRepeat(float interval, unsigned count, std::function<void()> function);
    virtual void runActionRepeatForever(float interval, std::function<void()> function);

    // A copy of the node; the result is the copy's ZXBase face (autoreleased), or null.
    virtual ZXBase* clone(bool copyTouch, bool cloneOtherChildren) = 0;

    // With recursive every direct child with a ZXBase face gets setEnabled(on, true).
    virtual void setEnabled(bool enabled, bool recursive = false);
    virtual bool isEnabled() const { return _enabled; }
    // The grey program while on; with recursive it reaches every ZXBase descendant and the
    // plain sprites directly below each of them.
    virtual void setGrayEnabled(bool on, bool recursive = false);
    virtual bool isGrayEnabled() const { return _grayEnabled; }

    // Picture swaps of the press and disabled looks; supplied by the node class.
    virtual void loadSpriteTextureAddSuffix(const std::string& suffix, const std::string& file,
                                            bool async) = 0;
    virtual void loadSpriteTextureRemoveSuffix(const std::string& suffix, bool async) = 0;

    // ---- callbacks (each stores a copy; an empty function clears it)
    void setOnTouchAble(ZXTouchPredicate callback);
    // Also makes the node click-able while a click or double-click callback is set.
    void setOnClick(ZXTouchCallback callback);
    // Empty when none is set; dialogs look at it to decide what their back key does.
    const ZXTouchCallback& getOnClick() const { return _onClick; }
    void setOnDoubleClick(ZXTouchCallback callback);
    // Also make the node move-able while a will-move-to, moving or move-ended callback is set.
    void setOnWillMoveTo(ZXTouchPredicate callback);
    void setOnMoving(ZXTouchCallback callback);
    void setOnMoveEnded(ZXTouchCallback callback);
    void setOnTouchEnded(ZXTouchCallback callback);
    void setOnTouchCancelled(ZXTouchCallback callback);
    void setOnSelected(ZXSelectedCallback callback);

    // ---- abilities; becoming able while running registers the listeners at once
    void setClickAble(bool on);
    void setMoveAble(bool on);
    bool isClickAble() const { return _clickAble; }
    bool isMoveAble() const { return _moveAble; }
    // Zoom and rotate make the node click-able when switched on.
    void setZoomAble(bool on, bool anchorAtFingers = false);
    void setRotateAble(bool on, bool anchorAtFingers = false);
    bool isZoomAble() const { return _zoomAble; }
    bool isRotateAble() const { return _rotateAble; }

    // ---- other touch settings
    // Replaces the hit area: in node space, or in world space when inNodeSpace is false.
    void setCustomizeTouchRect(const engine::Rect& rect, bool inNodeSpace);
    // The rectangle; `inNodeSpace` and `on` receive its flags when given.
    const engine::Rect& getCustomizeTouchRect(bool* inNodeSpace = nullptr, bool* on = nullptr) const;
    void cancelCustomizeTouchRect();
    bool isClick() const { return _isClick; }
    // A handler may cancel the pending click.
    void setIsClick(bool click) { _isClick = click; }
    bool isSelected() const { return _selected; }
    // Stores it, applies the press look and reports it through doEventSelected.
    void setIsSelected(bool selected);
    // 0 ranks the listeners by the scene graph. A node registered that way keeps it.
    void setTouchPriority(int priority);
    int getTouchPriority() const { return _touchPriority; }
    void setTouchSwallowsTouches(bool swallow);
    bool isTouchSwallowsTouches() const { return _swallowsTouches; }
    // With recursive the same for every ZXBase descendant reached through ZXBase children.
    void setAutoRegisterTouchEventListener(bool on, bool recursive = false);
    bool isAutoRegisterTouchEventListener() const { return _autoRegister; }
    void setInvisibleTouchAble(bool on) { _invisibleTouchAble = on; }
    bool isInvisibleTouchAble() const { return _invisibleTouchAble; }
    // True: drag by steps from the current position; false: from the start position.
    void setRelativeMove(bool on) { _relativeMove = on; }
    bool isRelativeMove() const { return _relativeMove; }
    bool isBusy() const { return _busy; }
    // The current touch was ended from code; its later events are ignored.
    bool isTouchEndedByCode() const { return _endedByCode; }
    // The id of the touch the node holds, -1 when none.
    int getTouchId() const { return _touchId; }

    // Ends the held touch on the next scheduler tick, as if the finger lifted there; the
    // dispatcher's later events of that touch are ignored.
    void endThisTouch(engine::Touch* touch);
    // Drops the touch without any callback; the press look goes off.
    void cancelThisTouch(engine::Touch* touch);
    // Releases the touch and the lock if this node holds it.
    void resetVariable();
    ZXTouchEvent newTouchEvent(engine::Touch* touch);
    // The press look on or off: the suffix swap, the effect colour and the effect opacity.
    void setEffect(bool on);

    // ---- press-look presets and look file names
    // Click and move effects on, grey at 180; returns this object.
    ZXBase* defaultClickMoveEffect();
    // No press look at all.
    ZXBase* noClickMoveEffect();
    // An empty file leaves the stored selected file name as it is.
    void setSelectedSpriteSuffix(const std::string& suffix, const std::string& file = "", bool async = false);
    void setSelectedFileName(const std::string& file);
    void setDisabledSpriteSuffix(const std::string& suffix, const std::string& file = "");
    void setDisabledFileName(const std::string& file);
    void setNormalFileName(const std::string& file) { _normalFileName = file; }
    const std::string& getSelectedSpriteSuffix() const { return _selectedSuffix; }
    const std::string& getSelectedFileName() const { return _selectedFileName; }
    bool isSelectedLoadAsync() const { return _selectedAsync; }
    const std::string& getDisabledSpriteSuffix() const { return _disabledSuffix; }
    const std::string& getDisabledFileName() const { return _disabledFileName; }
    const std::string& getNormalFileName() const { return _normalFileName; }

    // ---- user data
    void setUserTag(float tag) { _userTag = tag; }
    float getUserTag() const { return _userTag; }
    void setUserString(const std::string& text) { _userString = text; }
    const std::string& getUserString() const { return _userString; }
    // Retained; may be null.
    void setUserRef(engine::Ref* object) { _userRef = object; }
    engine::Ref* getUserRef() const { return _userRef.get(); }

    // ---- saved properties; a restore with a duration above 0 runs an action
    void saveCurrentPosition();
    void restoreSavedPosition(float duration = 0);
    // set-enabled(before), delay, move back, set-enabled(after), then the function.
    void restoreSavedPosition(float duration, bool enabledBefore, bool enabledAfter, bool recursive,
                              float delay, std::function<void()> function);
    void saveCurrentScale();
    void restoreSavedScale(float duration = 0);
    void saveCurrentZOrder();
    void restoreSavedZOrder();
    void saveCurrentGlobalZOrder();
    void restoreSavedGlobalZOrder();
    void saveCurrentRotation();
    void restoreSavedRotation(float duration = 0);
    void saveCurrentVisible();
    void restoreSavedVisible();
    // With recursive every ZXBase descendant saves (restores) its own.
    void saveCurrentEnabled(bool recursive = false);
    void restoreSavedEnabled(bool recursive = false);
    void saveCurrentOpacity();
    void restoreSavedOpacity(float duration = 0);
    // Position, rotation, scale, local z, global z, visibility, enabled (this node) and opacity.
    void saveCurrentProperties();

    const engine::Vec2& getSavedPosition() const { return _savedPosition; }
    void setSavedPosition(const engine::Vec2& position) { _savedPosition = position; }
    float getSavedScale() const { return _savedScaleX; }
    float getSavedScaleX() const { return _savedScaleX; }
    void setSavedScaleX(float scale) { _savedScaleX = scale; }
    float getSavedScaleY() const { return _savedScaleY; }
    void setSavedScaleY(float scale) { _savedScaleY = scale; }
    int getSavedZOrder() const { return _savedZOrder; }
    void setSavedZOrder(int z) { _savedZOrder = z; }
    int getSavedGlobalZOrder() const { return _savedGlobalZOrder; }
    void setSavedGlobalZOrder(int z) { _savedGlobalZOrder = z; }
    float getSavedRotation() const { return _savedRotation; }
    void setSavedRotation(float degrees) { _savedRotation = degrees; }
    bool getSavedVisible() const { return _savedVisible; }
    void setSavedVisible(bool visible) { _savedVisible = visible; }
    bool getSavedEnabled() const { return _savedEnabled; }
    // With recursive the direct ZXBase children's saved value too (one level only).
    void setSavedEnabled(bool enabled, bool recursive = false);
    uint8_t getSavedOpacity() const { return _savedOpacity; }
    void setSavedOpacity(uint8_t opacity) { _savedOpacity = opacity; }

    // ---- following another node every frame
    // A null node stops following. The followed node is held weakly: following stops by
    // itself when it is destroyed.
    void followNode(engine::Node* node, const engine::Vec2& offset = engine::Vec2(), bool followScale = false,
                    bool followRotation = false);
    engine::Node* getFollowingNode() const { return _followedNode.get(); }
    // One frame of following.
    void update(float dt);

    // ---- coordinates
    // The position in world space; the raw position without a parent.
    engine::Vec2 getPositionWorld() const;
    // Nothing without a parent.
    void setPositionWorld(const engine::Vec2& world);
    // The other node's world position, when that node has a parent.
    void setPositionFromNode(const engine::Node* node);
    // The world position in the node's space.
    engine::Vec2 getPositionInNode(const engine::Node* node) const;
    // The other node's position in this node's parent's space.
    engine::Vec2 getPositionFromNode(const engine::Node* node) const;
    // The other node's world scale over this node's parent's, per axis.
    engine::Vec2 getScaleFromNode(const engine::Node* node) const;
    // This node's world scale over the node's, per axis.
    engine::Vec2 getScaleInNode(const engine::Node* node) const;
    // The other node's world rotation minus this node's parent's.
    float getRotationFromNode(const engine::Node* node) const;
    engine::Vec2 getRotationFromNodeXY(const engine::Node* node) const;
    // This node's world rotation minus the node's.
    float getRotationInNode(const engine::Node* node) const;
    engine::Vec2 getRotationInNodeXY(const engine::Node* node) const;

    // ---- cloning
    // Clones the node, places the clone where this node shows in the parent's space and
    // adds it at z (kOwnZOrder: this node's own local z order). Returns the clone.
    ZXBase* cloneToNode(engine::Node* parent, int z, bool copyTouch, bool cloneOtherChildren);
    static void copyProperties(ZXBase* source, ZXBase* target, bool copyTouch);
    static void cloneSubNodes(engine::Node* source, engine::Node* target, bool copyTouch,
                              bool cloneOtherChildren);

    // ---- kinds
    engine::Node* nodeInstance() const { return _node; }
    // 1 ZXSprite, 2 ZXLayer, 3 skeleton node, 4 3D sprite, 0 anything else.
    int getZXInstanceType() const { return zxInstanceType(); }
    static ZXBase* convertToZXBase(engine::Node* node);
    static const ZXBase* convertToZXBase(const engine::Node* node);
    static int nodeZXInstanceType(const engine::Node* node);

  protected:
    // `node` is the engine-node face of the same object, already constructed.
    explicit ZXBase(engine::Node* node);
    ZXBase(const ZXBase&) = delete;
    ZXBase& operator=(const ZXBase&) = delete;

    // The kind number of getZXInstanceType; node classes override it.
    virtual int zxInstanceType() const { return 0; }

    // The press look applies on press for the node's abilities.
    bool wantsPressLook() const;

  private:
    void updateFollowing();
    void dispatchAdStarted();
    engine::Vec2 parentLocation(const engine::Touch* touch) const;
    // A copy of a plain child for cloneSubNodes: sprites, colour and gradient layers and
    // nine-slice sprites; null for any other kind.
    static engine::Node* clonePlainNode(engine::Node* child);
    void applyFadeToChild(engine::Node* child, float duration, int opacity, float delay, bool show,
                          bool stopAll);

    engine::Node* _node;  // the same object's node face

    // abilities and settings
    bool _clickAble = false;
    bool _moveAble = false;
    bool _enabled = true;
    bool _invisibleTouchAble = false;
    bool _touchOneNodeOnce = true;
    bool _horizontalMove = true;
    bool _verticalMove = true;
    bool _relativeMove = true;
    engine::Rect _moveAbleRect;
    engine::Rect _customizeTouchRect;
    bool _customizeTouchRectInNode = false;
    bool _customizeTouchRectOn = false;
    int64_t _doubleClickSpeed = 250;
    bool _clickEffect = true;
    bool _moveEffect = true;
    std::string _selectedSuffix;  // empty: none
    std::string _selectedFileName;
    bool _selectedAsync = false;
    bool _effectColorEnabled = true;
    engine::Color3B _effectColor = engine::Color3B::GRAY;
    bool _effectOpacityEnabled = true;
    uint8_t _effectOpacity = 200;
    bool _selected = false;
    int _touchPriority = 0;
    bool _swallowsTouches = true;
    bool _autoRegister = true;

    // listeners, retained; null until registered
    engine::RefPtr<engine::EventListenerTouchOneByOne> _oneByOneListener;
    engine::RefPtr<engine::EventListenerTouchAllAtOnce> _allAtOnceListener;
    engine::RefPtr<engine::EventListenerCustom> _adStartedListener;

    // the held touch
    int _touchId = -1;
    bool _busy = false;
    bool _endedByCode = false;
    bool _isClick = false;
    bool _firstMove = false;
    int64_t _startTime = 0;
    int64_t _lastClickTime = 0;
    engine::Vec2 _startPosition;  // parent space
    engine::Vec2 _startLocation;  // parent space
    engine::Vec2 _startWorldLocation;
    engine::Vec2 _lastLocation;  // parent space
    engine::Vec2 _previousWorldLocation;
    engine::Vec2 _turnPoint;  // world
    bool _directionX = false;
    bool _directionY = false;
    float _maxDeviationX = 0;
    float _maxDeviationY = 0;

    // two fingers
    bool _zoomAble = false;
    bool _rotateAble = false;
    bool _anchorAtFingers = false;
    float _zoomMinScale = 0.5f;
    float _zoomMaxScale = 2.0f;
    int _secondTouchId = -1;
    bool _twoFinger = false;        // a second finger joined this touch
    bool _twoFingerActive = false;  // the gesture runs
    float _previousDistance = 0;
    float _previousAngle = 0;

    // callbacks
    ZXTouchPredicate _onTouchAble;
    ZXTouchCallback _onClick;
    ZXTouchCallback _onDoubleClick;
    ZXTouchPredicate _onWillMoveTo;
    ZXTouchCallback _onMoving;
    ZXTouchCallback _onMoveEnded;
    ZXTouchCallback _onTouchEnded;
    ZXTouchCallback _onTouchCancelled;
    ZXSelectedCallback _onSelected;

    // services
    bool _grayEnabled = false;
    float _userTag = -1;
    std::string _userString;
    engine::RefPtr<engine::Ref> _userRef;
    std::string _normalFileName;
    std::string _disabledSuffix;  // empty: none
    std::string _disabledFileName;
    int _animationActionTag = 0;

    engine::Vec2 _savedPosition;
    float _savedScaleX = 1;
    float _savedScaleY = 1;
    int _savedZOrder = 0;
    int _savedGlobalZOrder = 0;
    float _savedRotation = 0;
    bool _savedEnabled = true;
    bool _savedVisible = true;
    uint8_t _savedOpacity = 255;

    engine::WeakRef<engine::Node> _followedNode;
    engine::Vec2 _followOffset;
    bool _followScale = false;
    bool _followRotation = false;
};
