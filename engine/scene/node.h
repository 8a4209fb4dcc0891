#pragma once
// The scene-graph node: a transform, an ordered list of retained children, a
// lifecycle, colour and opacity, and shortcuts to the scheduler, the action
// manager and the event dispatcher.
//
// Children are kept sorted by (local z, order of arrival) at all times, so
// getChildren() is the drawing order: children with z < 0, then the node itself,
// then the rest. Equal z keeps the order of addition; setLocalZOrder() gives the
// child a new arrival number, so it goes last among its equals.
//
// Pause model: a node is paused in effect while it is explicitly paused (pause())
// or not running (not in the running scene). Its schedules, per-frame update,
// actions and scene-graph listeners wait meanwhile, and those added meanwhile
// start waiting. Entering the scene does not clear an explicit pause.
//
// Transform: translate(position) x rotate/skew x scale x translate(-anchor in
// points); the anchor term is dropped while ignore-anchor-for-position is on.
// Rotations are in degrees, positive clockwise on screen; rotation-skew x tilts
// the y axis and rotation-skew y tilts the x axis (setRotation sets both).
//
// GL thread only.

#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "engine/base/ref.h"
#include "engine/base/ref_vector.h"
#include "engine/math/color.h"
#include "engine/math/mat4.h"
#include "engine/math/vec2.h"
#include "engine/scene/scheduler.h"

namespace engine {

class Action;
class ActionManager;
class EventDispatcher;
class GLProgram;
class GLProgramState;
class Renderer;
class Scene;
class Scheduler;
class Touch;

// Flags a visit hands down to the children.
enum : uint32_t {
    FLAGS_TRANSFORM_DIRTY = 1,     // the world transform changed since the last visit
    FLAGS_CONTENT_SIZE_DIRTY = 2,  // the content size changed
    FLAGS_DIRTY_MASK = FLAGS_TRANSFORM_DIRTY | FLAGS_CONTENT_SIZE_DIRTY,
};

// Camera flags: a node is drawn by the cameras whose flag is in its mask.
enum class CameraFlag : unsigned short {
    DEFAULT = 1,
    USER1 = 1 << 1,
    USER2 = 1 << 2,
    USER3 = 1 << 3,
    USER4 = 1 << 4,
    USER5 = 1 << 5,
    USER6 = 1 << 6,
    USER7 = 1 << 7,
    USER8 = 1 << 8,
};

class Node : public Ref {
  public:
    static constexpr int INVALID_TAG = -1;
    // Repeat count of a schedule that never stops by itself.
    static constexpr unsigned REPEAT_FOREVER = std::numeric_limits<unsigned>::max();

    static Node* create();
    ~Node() override;
    virtual bool init();

    // ---- slots
    virtual int getTag() const { return _tag; }
    virtual void setTag(int tag) { _tag = tag; }
    virtual const std::string& getName() const { return _name; }
    virtual void setName(const std::string& name) { _name = name; }
    // A pointer-sized slot the node never reads; it may carry an integer instead.
    void* getUserData() const { return _userData; }
    void setUserData(void* data) { _userData = data; }
    intptr_t getUserDataAsInt() const { return reinterpret_cast<intptr_t>(_userData); }
    void setUserDataAsInt(intptr_t value) { _userData = reinterpret_cast<void*>(value); }
    // A retained object the node holds for its owner; may be null.
    Ref* getUserObject() const { return _userObject.get(); }
    virtual void setUserObject(Ref* object) { _userObject = object; }

    // ---- children
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    // First direct child with the tag or name, or null.
    virtual Node* getChildByTag(int tag) const;
    virtual Node* getChildByName(const std::string& name) const;
    // In drawing order. Walk a copy when the walk may remove children.
    const RefVector<Node>& getChildren() const { return _children; }
    std::size_t getChildrenCount() const { return _children.size(); }
    Node* getParent() const { return _parent; }
    // Only the parent's child list calls this; it does not move the node.
    virtual void setParent(Node* parent) { _parent = parent; }

    virtual void removeChild(Node* child, bool cleanup = true);
    virtual void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildren();
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    virtual void removeFromParent();
    virtual void removeFromParentAndCleanup(bool cleanup);
    // Moves a child to a new local z at once, last among its new equals.
    virtual void reorderChild(Node* child, int localZOrder);

    // ---- order
    virtual void setLocalZOrder(int localZOrder);
    int getLocalZOrder() const { return _localZOrder; }
    uint64_t getOrderOfArrival() const { return _orderOfArrival; }
    // The renderer's ordering key; also orders scene-graph listeners.
    virtual void setGlobalZOrder(float globalZOrder);
    float getGlobalZOrder() const { return _globalZOrder; }

    // ---- geometry
    virtual void setPosition(const Vec2& position);
    virtual void setPosition(float x, float y);
    const Vec2& getPosition() const { return _position; }
    virtual void setPositionX(float x);
    virtual void setPositionY(float y);
    float getPositionX() const { return _position.x; }
    float getPositionY() const { return _position.y; }
    // Normalised: (0, 0) is the bottom-left corner of the content, (1, 1) the top-right.
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return _anchorPoint; }
    Vec2 getAnchorPointInPoints() const;
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return _contentSize; }
    virtual void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return _ignoreAnchorPointForPosition; }

    virtual void setScale(float scale);
    virtual void setScale(float scaleX, float scaleY);
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    // The x scale.
    float getScale() const { return _scaleX; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    // Sets both rotation-skews.
    virtual void setRotation(float degrees);
    // The x rotation-skew.
    float getRotation() const { return _rotationSkewX; }
    virtual void setRotationSkewX(float degrees);
    virtual void setRotationSkewY(float degrees);
    float getRotationSkewX() const { return _rotationSkewX; }
    float getRotationSkewY() const { return _rotationSkewY; }

    // Hidden nodes and their children are not drawn; they still take events.
    virtual void setVisible(bool visible);
    bool isVisible() const { return _visible; }

    // ---- spaces
    virtual const Mat4& getNodeToParentTransform() const;
    Mat4 getParentToNodeTransform() const;
    // Up to the root of the tree: the running scene's space, design points with y up.
    Mat4 getNodeToWorldTransform() const;
    Mat4 getWorldToNodeTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // The same, measured from the anchor point instead of the bottom-left corner.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;
    Vec2 convertTouchToNodeSpaceAR(const Touch* touch) const;
    // (0, 0, content size) through the node-to-parent transform, as axis-aligned bounds.
    virtual Rect getBoundingBox() const;

    // ---- lifecycle
    // Enters the children first, then marks the node running and lifts the pause
    // of not running (an explicit pause stays).
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    // Pauses the node first, then exits the children.
    virtual void onExit();
    // Stops all actions and unschedules everything, down the subtree.
    virtual void cleanup();
    virtual bool isRunning() const { return _running; }
    // The scene at the root of the node's tree, or null.
    Scene* getScene() const;

    // ---- pause
    virtual void pause();
    virtual void resume();
    // Explicitly paused (pause() without resume()).
    bool isPaused() const { return _paused; }
    // Paused in effect: explicitly, or because it is not running.
    bool isEffectivelyPaused() const { return _paused || !_running; }

    // ---- colour and opacity
    virtual void setColor(const Color3B& color);
    virtual const Color3B& getColor() const { return _realColor; }
    // The colour after the cascade: the real colour times the parent's displayed one.
    virtual const Color3B& getDisplayedColor() const { return _displayedColor; }
    virtual void setOpacity(uint8_t opacity);
    virtual uint8_t getOpacity() const { return _realOpacity; }
    virtual uint8_t getDisplayedOpacity() const { return _displayedOpacity; }
    // Off by default. Switching one off gives the children white / 255 as parent value.
    virtual void setCascadeColorEnabled(bool enabled);
    virtual bool isCascadeColorEnabled() const { return _cascadeColorEnabled; }
    virtual void setCascadeOpacityEnabled(bool enabled);
    virtual bool isCascadeOpacityEnabled() const { return _cascadeOpacityEnabled; }
    // Recomputes the displayed value from the parent's and passes it on when cascading.
    virtual void updateDisplayedColor(const Color3B& parentColor);
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);
    // Premultiplied sprites and labels scale their colour by their opacity.
    virtual void setOpacityModifyRGB(bool modify) {}
    virtual bool isOpacityModifyRGB() const { return false; }

    // ---- program (defined with the rendering module)
    // What the node draws with. Kinds that draw read it and use their default program
    // while it is null; a plain node only keeps it. setGLProgram takes the program's
    // shared state; null clears the state.
    virtual void setGLProgram(GLProgram* program);
    GLProgram* getGLProgram() const;
    virtual void setGLProgramState(GLProgramState* state);
    GLProgramState* getGLProgramState() const;

    // ---- cameras
    virtual void setCameraMask(unsigned short mask, bool applyChildren = true);
    unsigned short getCameraMask() const { return _cameraMask; }

    // ---- visit and draw
    // Walks the subtree in drawing order, skipping hidden nodes; draws the node
    // when the visiting camera sees it. The renderer may be null (nothing is drawn).
    virtual void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags);
    // Visits with the director's renderer, as a root, under the top of the model-view stack.
    void visit();
    // Queues the node's own drawing. Plain nodes draw nothing.
    virtual void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {}
    // The transform of the last visit: parent transform times node-to-parent.
    const Mat4& getModelViewTransform() const { return _modelViewTransform; }

    // ---- schedules (on the director's scheduler, with this node as target)
    // update(dt) every frame, lower priorities first.
    void scheduleUpdate();
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    virtual void update(float dt) {}
    // Every frame, or every `interval` seconds; `repeat` extra calls after the
    // first (n gives n + 1 calls); the first call comes after `delay` when it is
    // above 0. Scheduling a key again replaces it and restarts its timing.
    void schedule(std::function<void(float)> callback, const std::string& key);
    void schedule(std::function<void(float)> callback, float interval, const std::string& key);
    void schedule(std::function<void(float)> callback, float interval, unsigned repeat, float delay,
                  const std::string& key);
    // One call after `delay` seconds; 0 means the next frame.
    void scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    // Every keyed and member schedule and the per-frame update.
    void unscheduleAllCallbacks();
    // Member-function schedules, keyed by the member function.
    template <class T>
    void schedule(void (T::*selector)(float), float interval = 0, unsigned repeat = REPEAT_FOREVER,
                  float delay = 0) {
        _scheduler->schedule(selector, static_cast<T*>(this), interval, repeat, delay, isEffectivelyPaused());
    }
    template <class T>
    void scheduleOnce(void (T::*selector)(float), float delay) {
        schedule(selector, 0, 0, delay);
    }
    template <class T>
    void unschedule(void (T::*selector)(float)) {
        _scheduler->unschedule(selector, static_cast<T*>(this));
    }
    template <class T>
    bool isScheduled(void (T::*selector)(float)) const {
        return _scheduler->isScheduled(selector, static_cast<const T*>(this));
    }

    // ---- actions (on the director's action manager, with this node as target)
    // Returns the action.
    Action* runAction(Action* action);
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    void stopAllActions();
    Action* getActionByTag(int tag) const;
    std::size_t getNumberOfRunningActions() const;

    // ---- services
    Scheduler* getScheduler() const { return _scheduler.get(); }
    // Later schedules go to the other scheduler; the old one's are dropped.
    virtual void setScheduler(Scheduler* scheduler);
    ActionManager* getActionManager() const { return _actionManager.get(); }
    // Later actions go to the other manager; the old one's are dropped.
    virtual void setActionManager(ActionManager* manager);
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher.get(); }

  protected:
    Node();

    // Hook for kinds that keep colours in vertices; runs after the displayed colour
    // or opacity changed.
    virtual void updateColor() {}
    // Applies the effective pause to the node's schedules, actions and listeners.
    void applyPauseState();
    // Tells the event dispatcher that the drawing order may have changed.
    void markEventOrderDirty() const;
    // Computes the model-view transform for a visit and the flags for the children.
    uint32_t processParentFlags(const Mat4& parentTransform, uint32_t parentFlags);
    bool isVisitableByVisitingCamera() const;

    // The tag and name are set only when given.
    void addChildHelper(Node* child, int localZOrder, const int* tag, const std::string* name);
    void insertChild(Node* child, int localZOrder);
    void detachChild(std::size_t index, bool cleanup);

    // What a visit does not read comes first and what it reads last, next to the drawing
    // fields of a subclass: a visit then touches fewer cache lines of each node.
    int _tag = INVALID_TAG;
    std::string _name;
    void* _userData = nullptr;
    RefPtr<Ref> _userObject;

    Node* _parent = nullptr;  // not retained: the parent retains its children
    uint64_t _orderOfArrival = 0;

    bool _running = false;
    bool _paused = false;

    Color3B _realColor, _displayedColor;
    uint8_t _realOpacity = 255, _displayedOpacity = 255;
    bool _cascadeColorEnabled = false;
    bool _cascadeOpacityEnabled = false;

    // Taken from the director when the node is made; retained so a node that
    // outlives a director still has them.
    RefPtr<Scheduler> _scheduler;
    RefPtr<ActionManager> _actionManager;
    RefPtr<EventDispatcher> _eventDispatcher;

    RefVector<Node> _children;
    int _localZOrder = 0;
    float _globalZOrder = 0;

    Vec2 _position;
    Vec2 _anchorPoint;
    Size _contentSize;
    float _scaleX = 1, _scaleY = 1;
    float _rotationSkewX = 0, _rotationSkewY = 0;
    bool _ignoreAnchorPointForPosition = false;
    bool _visible = true;
    mutable bool _transformDirty = true;
    bool _transformUpdated = true;  // since the last visit
    bool _contentSizeDirty = true;  // since the last visit
    unsigned short _cameraMask = static_cast<unsigned short>(CameraFlag::DEFAULT);

    RefPtr<Ref> _glProgramState;  // a GLProgramState, or null

    mutable Mat4 _transform;  // node-to-parent, valid while !_transformDirty
    Mat4 _modelViewTransform;
};

}  // namespace engine
