// The one-finger touch model of ZXBase: listeners, began, moved, ended, cancelled, the
// press look and ending a touch from code.
#include <cmath>
#include <string>

#include "engine/base/log.h"
#include "engine/base/state_reset.h"
#include "engine/events/event_custom.h"
#include "engine/events/event_dispatcher.h"
#include "engine/events/event_listener_custom.h"
#include "engine/events/event_listener_touch.h"
#include "engine/events/touch.h"
#include "engine/platform/gl_view.h"
#include "engine/scene/director.h"
#include "engine/scene/node.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/nodes/zx_base.h"

// The id of the finger that holds a node, shared by all ZXBase objects, or -1 when there is none.
// touchBegan takes it, and touchEnded and resetVariable give it back.
int ZXBase::globalMovingTouchId = -1;

namespace {

const char* const kLogTag = "ZXUtils";
const char* const kEndTouchKey = "EndTouchId";

// The running number of the "EndTouchId" one-shots; the first key ends in 1.
unsigned s_endTouchCounter = 0;

// The initializer runs once when the program loads and registers the reset; the returned true only
// serves to give the constant a value. The reset puts the shared touch state back to its starting
// values, so no stale finger id can block touches.
const bool s_registered = [] {
    engine::addStateReset("ZXBase", [] {
        ZXBase::globalMovingTouchId = -1;
        s_endTouchCounter = 0;
    });
    return true;
}();

}  // namespace

// ---- hooks

namespace {

// Through a copy, so a callback that replaces itself does not destroy the function it runs in.
template <class Callback, class... Args>
void callCopy(const Callback& callback, Args... args) {
    Callback copy = callback;
    if (copy) copy(args...);
}

// The same for a predicate; true without one.
template <class Predicate, class... Args>
bool askCopy(const Predicate& predicate, Args... args) {
    Predicate copy = predicate;
    return copy ? copy(args...) : true;
}

}  // namespace

bool ZXBase::doEventTouchAble(engine::Node* node, ZXTouchEvent* event) {
    // Without a callback the touch is accepted. The event is passed by pointer, so a callback can
    // change it for the caller, which touchMoved relies on.
    return askCopy(_onTouchAble, node, event);
}

void ZXBase::doEventClick(engine::Node* node, ZXTouchEvent* event) {
    callCopy(_onClick, node, event);
}

void ZXBase::doEventDblClick(engine::Node* node, ZXTouchEvent* event) {
    callCopy(_onDoubleClick, node, event);
}

bool ZXBase::doEventWillMoveTo(engine::Node* node, ZXTouchEvent* event) {
    return askCopy(_onWillMoveTo, node, event);
}

void ZXBase::doEventMoving(engine::Node* node, ZXTouchEvent* event) {
    callCopy(_onMoving, node, event);
}

void ZXBase::doEventMoveEnded(engine::Node* node, ZXTouchEvent* event) {
    callCopy(_onMoveEnded, node, event);
}

void ZXBase::doEventSelected(engine::Node* node, bool selected) {
    callCopy(_onSelected, node, selected);
}

void ZXBase::doEventTouchEnded(engine::Node* node, ZXTouchEvent* event) {
    callCopy(_onTouchEnded, node, event);
}

void ZXBase::doEventTouchCancelled(engine::Node* node, ZXTouchEvent* event) {
    callCopy(_onTouchCancelled, node, event);
}

void ZXBase::doOnEnter() {
    // Flags that were set while the node was not running have added no listeners yet, so they take
    // effect here.
    autoAddTouchEventListener();
}

void ZXBase::doOnExit() {
    // The touch state goes whatever the auto-register flag says: a holder that left the
    // scene never gets the end of its touch, and its lock would refuse every later touch.
    resetVariable();
    if (_autoRegister) removeTouchEventListener();
}

// ---- callbacks

void ZXBase::setOnTouchAble(ZXTouchPredicate callback) {
    _onTouchAble = std::move(callback);
}

void ZXBase::setOnClick(ZXTouchCallback callback) {
    _onClick = std::move(callback);
    // The flag depends on both callbacks, so clearing one of them leaves the node clickable while
    // the other is set. A flag that should differ from this must be set after the callbacks.
    setClickAble(_onClick || _onDoubleClick);
}

void ZXBase::setOnDoubleClick(ZXTouchCallback callback) {
    _onDoubleClick = std::move(callback);
    setClickAble(_onClick || _onDoubleClick);
}

void ZXBase::setOnWillMoveTo(ZXTouchPredicate callback) {
    _onWillMoveTo = std::move(callback);
    // Any one of the three move callbacks makes the node movable, and clearing the last of them
    // makes it fixed again.
    setMoveAble(_onMoving || _onWillMoveTo || _onMoveEnded);
}

void ZXBase::setOnMoving(ZXTouchCallback callback) {
    _onMoving = std::move(callback);
    setMoveAble(_onMoving || _onWillMoveTo || _onMoveEnded);
}

void ZXBase::setOnMoveEnded(ZXTouchCallback callback) {
    _onMoveEnded = std::move(callback);
    setMoveAble(_onMoving || _onWillMoveTo || _onMoveEnded);
}

void ZXBase::setOnTouchEnded(ZXTouchCallback callback) {
    _onTouchEnded = std::move(callback);
}

void ZXBase::setOnTouchCancelled(ZXTouchCallback callback) {
    _onTouchCancelled = std::move(callback);
}

void ZXBase::setOnSelected(ZXSelectedCallback callback) {
    _onSelected = std::move(callback);
}

void ZXBase::setClickAble(bool on) {
    _clickAble = on;
    // Switching on adds the listener at once only for a running node; otherwise doOnEnter does it.
    // Switching off leaves the listener in place, and touchBegan refuses the touch by the flag.
    if (on && _node->isRunning()) autoAddTouchEventListener();
}

void ZXBase::setMoveAble(bool on) {
    _moveAble = on;
    if (on && _node->isRunning()) autoAddTouchEventListener();
}

// ---- listeners

void ZXBase::autoAddTouchEventListener() {
    if (!_autoRegister) return;
    // The one-finger and two-finger listeners are asked for separately, and those already present
    // are kept, so repeated calls do no harm.
    addTouchEventListener(_clickAble || _moveAble, _zoomAble || _rotateAble);
}

void ZXBase::addTouchEventListener(bool oneByOne, bool allAtOnce) {
    engine::EventDispatcher* dispatcher = _node->getEventDispatcher();
    // A listener is created only when its pointer is empty, so none is registered twice. The
    // lambdas hold a bare this, so the listeners must be removed before the object goes away.
    if (oneByOne && !_oneByOneListener) {
        _oneByOneListener = engine::EventListenerTouchOneByOne::create();
        _oneByOneListener->setSwallowTouches(_swallowsTouches);
        _oneByOneListener->onTouchBegan = [this](engine::Touch* t, engine::Event* e) {
            return touchBegan(t, e);
        };
        _oneByOneListener->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { touchMoved(t, e); };
        _oneByOneListener->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { touchEnded(t, e); };
        _oneByOneListener->onTouchCancelled = [this](engine::Touch* t, engine::Event* e) {
            touchCancelled(t, e);
        };
        // A priority of 0 means the node's place in the scene graph decides who gets the touch
        // first; any other value is a fixed rank.
        if (_touchPriority != 0) {
            dispatcher->addEventListenerWithFixedPriority(_oneByOneListener, _touchPriority);
        } else {
            dispatcher->addEventListenerWithSceneGraphPriority(_oneByOneListener, _node);
        }
        // The advert listener comes with the one-finger listener, because it exists to end a touch
        // that this one started.
        if (!_adStartedListener) {
            _adStartedListener = dispatcher->addCustomEventListener(
                kAdStartedEvent, [this](engine::EventCustom*) { dispatchAdStarted(); });
        }
    }
    if (allAtOnce && !_allAtOnceListener) {
        _allAtOnceListener = engine::EventListenerTouchAllAtOnce::create();
        _allAtOnceListener->onTouchesBegan = [this](const std::vector<engine::Touch*>& t, engine::Event* e) {
            touchesBegan(t, e);
        };
        _allAtOnceListener->onTouchesMoved = [this](const std::vector<engine::Touch*>& t, engine::Event* e) {
            touchesMoved(t, e);
        };
        _allAtOnceListener->onTouchesEnded = [this](const std::vector<engine::Touch*>& t, engine::Event* e) {
            touchesEnded(t, e);
        };
        _allAtOnceListener->onTouchesCancelled = [this](const std::vector<engine::Touch*>& t,
                                                        engine::Event* e) { touchesCancelled(t, e); };
        if (_touchPriority != 0) {
            dispatcher->addEventListenerWithFixedPriority(_allAtOnceListener, _touchPriority);
        } else {
            dispatcher->addEventListenerWithSceneGraphPriority(_allAtOnceListener, _node);
        }
    }
}

void ZXBase::removeTouchEventListener() {
    // The pointers are cleared after removal, so addTouchEventListener can create the listeners
    // anew with the current priority and swallow setting.
    engine::EventDispatcher* dispatcher = _node->getEventDispatcher();
    if (_adStartedListener) {
        dispatcher->removeEventListener(_adStartedListener);
        _adStartedListener.reset();
    }
    if (_oneByOneListener) {
        dispatcher->removeEventListener(_oneByOneListener);
        _oneByOneListener.reset();
    }
    if (_allAtOnceListener) {
        dispatcher->removeEventListener(_allAtOnceListener);
        _allAtOnceListener.reset();
    }
}

void ZXBase::setAutoRegisterTouchEventListener(bool on, bool recursive) {
    // This only stores the choice for later calls; listeners already registered stay. The
    // recursion passes through ZXBase children alone, so a plain child ends it for the branch
    // below.
    _autoRegister = on;
    if (!recursive) return;
    for (engine::Node* child : _node->getChildren()) {
        if (ZXBase* base = convertToZXBase(child)) base->setAutoRegisterTouchEventListener(on, true);
    }
}

void ZXBase::setTouchPriority(int priority) {
    bool registered = _oneByOneListener || _allAtOnceListener;
    // Listeners ranked by the scene graph cannot be moved to a fixed priority, so the call changes
    // nothing until they are removed.
    if (_touchPriority == 0 && registered) return;
    _touchPriority = priority;
    // The dispatcher takes no fixed priority of 0; the next registration ranks by the graph.
    if (priority == 0) return;
    engine::EventDispatcher* dispatcher = _node->getEventDispatcher();
    if (_oneByOneListener) dispatcher->setPriority(_oneByOneListener, priority);
    if (_allAtOnceListener) dispatcher->setPriority(_allAtOnceListener, priority);
}

void ZXBase::setTouchSwallowsTouches(bool swallow) {
    // The value is stored in either case, and a listener created later takes it from the field.
    if (swallow != _swallowsTouches && _oneByOneListener) _oneByOneListener->setSwallowTouches(swallow);
    _swallowsTouches = swallow;
}

// ---- hit test

void ZXBase::setCustomizeTouchRect(const engine::Rect& rect, bool inNodeSpace) {
    _customizeTouchRect = rect;
    _customizeTouchRectInNode = inNodeSpace;
    _customizeTouchRectOn = true;
}

const engine::Rect& ZXBase::getCustomizeTouchRect(bool* inNodeSpace, bool* on) const {
    // Both output pointers are optional. The rectangle is returned even when it is not in use, so
    // check the on flag.
    if (inNodeSpace) *inNodeSpace = _customizeTouchRectInNode;
    if (on) *on = _customizeTouchRectOn;
    return _customizeTouchRect;
}

void ZXBase::cancelCustomizeTouchRect() {
    // The rectangle itself is kept; only its use stops, and the content rectangle counts again.
    _customizeTouchRectOn = false;
}

bool ZXBase::containsTouchLocation(engine::Touch* touch) {
    if (_customizeTouchRectOn) {
        // The point is taken in the space the rectangle was given in: the node's own, where it
        // follows the node as it moves or scales, or the world, where it stays put.
        engine::Vec2 point =
            _customizeTouchRectInNode ? _node->convertTouchToNodeSpace(touch) : touch->getLocation();
        return _customizeTouchRect.containsPoint(point);
    }
    return getContentRectInNode().containsPoint(_node->convertTouchToNodeSpace(touch));
}

// ---- the touch

engine::Vec2 ZXBase::parentLocation(const engine::Touch* touch) const {
    engine::Node* parent = _node->getParent();
    // Positions are set in the parent's space, so the finger has to be converted into it. A node
    // without a parent gets the last known location, which shows as no movement.
    return parent ? parent->convertToNodeSpace(touch->getLocation()) : _lastLocation;
}

bool ZXBase::wantsPressLook() const {
    bool suffix = !_selectedSuffix.empty();
    // A suffix counts for clicking and for moving alike, while each effect flag counts only
    // together with its own ability.
    return (_clickAble && (_clickEffect || suffix)) || (_moveAble && (_moveEffect || suffix));
}

// Besides filling the event, this updates the largest deviations of the touch. If the finger goes
// 30 to the right and comes back to 5, worldDx is 5 and maxWorldDx stays 30. The start values and
// the previous location must be current, as the differences are measured from them.
ZXTouchEvent ZXBase::newTouchEvent(engine::Touch* touch) {
    ZXTouchEvent event;
    engine::Vec2 location = parentLocation(touch);
    engine::Vec2 world = touch->getLocation();
    event.x = location.x;
    event.y = location.y;
    event.dx = location.x - _startLocation.x;
    event.dy = location.y - _startLocation.y;
    event.worldDx = world.x - _startWorldLocation.x;
    event.worldDy = world.y - _startWorldLocation.y;
    _maxDeviationX = std::fmax(_maxDeviationX, std::fabs(event.worldDx));
    _maxDeviationY = std::fmax(_maxDeviationY, std::fabs(event.worldDy));
    event.maxWorldDx = _maxDeviationX;
    event.maxWorldDy = _maxDeviationY;
    event.elapsed = ZXUtils::millisecond() - _startTime;
    // touchMoved updates the previous location only at its end, so callbacks see the step since
    // the last move here.
    event.stepX = world.x - _previousWorldLocation.x;
    event.stepY = world.y - _previousWorldLocation.y;
    event.turnDx = world.x - _turnPoint.x;
    event.turnDy = world.y - _turnPoint.y;
    event.touch = touch;
    event.base = this;
    return event;
}

bool ZXBase::touchBegan(engine::Touch* touch, engine::Event* event) {
    // The checks run before anything is changed, so a refused touch leaves the state of an earlier
    // one alone.
    if (!_clickAble && !_moveAble) return false;
    if (!_enabled) return false;
    if (!_invisibleTouchAble && !ZXUtils::isVisibleInParent(_node)) return false;
    // With _touchOneNodeOnce set, the node refuses a second finger while another one is held
    // anywhere. The same finger id passes, so several nodes can take part in one touch.
    if (globalMovingTouchId != -1 && globalMovingTouchId != touch->getId() && _touchOneNodeOnce) return false;
    // The node follows one first finger at a time; a second finger comes in through touchesBegan.
    if (_busy || _twoFinger) return false;
    if (!containsTouchLocation(touch)) return false;

    // A callback may drop the last reference to the node; it stays alive until we are done.
    engine::RefPtr<engine::Node> keepAlive(_node);
    _touchId = touch->getId();
    globalMovingTouchId = _touchId;
    _secondTouchId = -1;
    _endedByCode = false;
    _busy = true;
    _startPosition = _node->getPosition();
    engine::Node* parent = _node->getParent();
    // parentLocation cannot be used here, since for a node without a parent it would return the
    // location left over from the touch before.
    _startLocation = parent ? parent->convertToNodeSpace(touch->getLocation()) : touch->getLocation();
    _lastLocation = _startLocation;
    _startWorldLocation = touch->getLocation();
    _previousWorldLocation = _startWorldLocation;
    _turnPoint = _startWorldLocation;
    _maxDeviationX = 0;
    _maxDeviationY = 0;
    _previousDistance = 0;
    _previousAngle = 0;
    _startTime = ZXUtils::millisecond();
    _firstMove = true;
    _isClick = true;

    // The event comes after all start values, so its distances begin at 0.
    ZXTouchEvent touchEvent = newTouchEvent(touch);
    bool accepted = doEventTouchAble(_node, &touchEvent);
    // The callback may refuse the touch or end it from code. Both release the finger lock and the
    // node, or later touches would be turned away. If the callback accepted but ended the touch,
    // true is returned and _endedByCode makes touchMoved ignore the rest.
    if (!accepted || _endedByCode) {
        if (globalMovingTouchId == _touchId) globalMovingTouchId = -1;
        _touchId = -1;
        _busy = false;
        _twoFinger = false;
        return accepted;
    }
    if (wantsPressLook()) setEffect(true);
    return true;
}

void ZXBase::touchMoved(engine::Touch* touch, engine::Event* event) {
    engine::RefPtr<engine::Node> keepAlive(_node);
    engine::Vec2 world = touch->getLocation();
    engine::Vec2 location = parentLocation(touch);

    // While two fingers are active the node is not dragged, so touchesMoved alone changes it.
    if (!_twoFingerActive && !_endedByCode) {
        // Once the finger has gone too far the flag stays false, so coming back to the start does
        // not make it a click again.
        if (_isClick) {
            _isClick = !_twoFinger && std::fabs(world.x - _startWorldLocation.x) < kClickDistance &&
                       std::fabs(world.y - _startWorldLocation.y) < kClickDistance;
        }
        bool dropped = false;
        if (_moveAble) {
            ZXTouchEvent touchEvent = newTouchEvent(touch);
            bool oldX = _directionX, oldY = _directionY;
            engine::Vec2 step = world - _previousWorldLocation;
            // Only steps larger than kTurnStep change the direction, so slight trembling of the
            // finger is not taken for a turn.
            if (step.x > kTurnStep) _directionX = true;
            if (step.x < -kTurnStep) _directionX = false;
            if (step.y > kTurnStep) _directionY = true;
            if (step.y < -kTurnStep) _directionY = false;
            // The directions may stem from an earlier touch, so the first move only sets them. The
            // event is already built, so turnDx and turnDy count from the new point from the next
            // move on.
            if (!_firstMove && (oldX != _directionX || oldY != _directionY))
                _turnPoint = _previousWorldLocation;
            _firstMove = false;

            if (_horizontalMove || _verticalMove) {
                engine::Vec2 proposed;
                // The relative way adds each step to the node's present position, so changes made
                // by other code during the drag survive. The other way starts from the position at
                // touch begin: from x 100, a finger that went from 10 to 25 gives 115.
                if (_relativeMove) {
                    proposed = _node->getPosition();
                    if (_horizontalMove) proposed.x += location.x - _lastLocation.x;
                    if (_verticalMove) proposed.y += location.y - _lastLocation.y;
                } else {
                    proposed = _startPosition;
                    if (_horizontalMove) proposed.x += location.x - _startLocation.x;
                    if (_verticalMove) proposed.y += location.y - _startLocation.y;
                }
                // A rectangle without width and height means no limits. With only a width set, as
                // in (0, 50, 200, 0), the node slides along x from 0 to 200 and y is held at 50.
                if (_moveAbleRect.size.width != 0 || _moveAbleRect.size.height != 0) {
                    proposed.x =
                        std::fmin(std::fmax(proposed.x, _moveAbleRect.getMinX()), _moveAbleRect.getMaxX());
                    proposed.y =
                        std::fmin(std::fmax(proposed.y, _moveAbleRect.getMinY()), _moveAbleRect.getMaxY());
                }
                touchEvent.x = proposed.x;
                touchEvent.y = proposed.y;
                bool allowed = doEventWillMoveTo(_node, &touchEvent);
                // The callback can refuse the move, switch moving off or end the touch, so all
                // three are checked before the position is set. In each case the moving callback
                // is left out too.
                if (!allowed || !_moveAble || _endedByCode) {
                    dropped = true;
                } else {
                    // The position is read back from the event, so the callback can shift it, for
                    // example to snap to a grid. The limits are not applied again.
                    _node->setPosition(touchEvent.x, touchEvent.y);
                }
            } else {
                touchEvent.x = location.x;
                touchEvent.y = location.y;
            }
            if (!dropped) doEventMoving(_node, &touchEvent);
        }
        // A node that can only be clicked goes back to its resting look when the finger leaves the
        // click distance, while a movable one keeps the press look until the end.
        if (!dropped && _clickAble && !_moveAble && !_isClick && (_clickEffect || !_selectedSuffix.empty())) {
            setEffect(_selected);
        }
    }
    // These are updated even when the move was not used, so a relative drag resumes without a jump
    // after a two-finger gesture, and touchesMoved knows where the first finger is.
    _lastLocation = location;
    _previousWorldLocation = world;
}

void ZXBase::touchEnded(engine::Touch* touch, engine::Event* event) {
    // This lets each touch end only once: a touch ended from code or already released is ignored
    // when the real finger lifts.
    if (_endedByCode || !_busy) return;
    engine::RefPtr<engine::Node> keepAlive(_node);
    // The look returns to the selection state, so a selected node keeps its selected look after
    // the touch.
    if (wantsPressLook()) setEffect(_selected);
    ZXTouchEvent touchEvent = newTouchEvent(touch);
    if (_clickAble && _isClick && !_twoFinger && _enabled) {
        int64_t now = ZXUtils::millisecond();
        // The first click of a pair is reported as a plain click without waiting. With a speed of
        // 300, clicks at 1000, 1200 and 1400 give one click and two double clicks. Without a
        // double-click callback each counts as a click.
        if (now - _lastClickTime <= _doubleClickSpeed && _onDoubleClick) {
            doEventDblClick(_node, &touchEvent);
        } else {
            doEventClick(_node, &touchEvent);
        }
        _lastClickTime = now;
    }
    // For a node that can do both, a touch reports either a click or the end of a move. One that
    // can only be moved reports the end even if the finger hardly moved.
    if (_moveAble && (!_isClick || !_clickAble)) doEventMoveEnded(_node, &touchEvent);
    // The lock and the state are released before the last callback, so the node is free for a new
    // touch when that callback runs.
    if (globalMovingTouchId == _touchId) globalMovingTouchId = -1;
    _touchId = -1;
    _busy = false;
    _twoFinger = false;
    doEventTouchEnded(_node, &touchEvent);
}

void ZXBase::touchCancelled(engine::Touch* touch, engine::Event* event) {
    engine::RefPtr<engine::Node> keepAlive(_node);
    engine::log(engine::LogPriority::Debug, kLogTag, "%s: %s", "touchCancelled", "touch cancelled");
    ZXTouchEvent touchEvent = newTouchEvent(touch);
    // The cancelled callback comes first, while the touch state is still in place. touchEnded then
    // does the release and applies its own check for touches already ended.
    doEventTouchCancelled(_node, &touchEvent);
    touchEnded(touch, event);
}

// ---- press look

void ZXBase::setEffect(bool on) {
    // The three parts work independently, each only if it is set up. Switching off keeps no memory
    // of earlier values: the enabled effects go to white and to full opacity.
    if (!_selectedSuffix.empty()) {
        if (on) {
            loadSpriteTextureAddSuffix(_selectedSuffix, _selectedFileName, _selectedAsync);
        } else {
            loadSpriteTextureRemoveSuffix(_selectedSuffix, _selectedAsync);
        }
    }
    if (_effectColorEnabled) setColorAndChildren(on ? _effectColor : engine::Color3B::WHITE);
    if (_effectOpacityEnabled) setOpacityAndChildren(on ? _effectOpacity : 255);
}

void ZXBase::setIsSelected(bool selected) {
    _selected = selected;
    // The look is changed before the callback, so the callback can still override it.
    setEffect(selected);
    doEventSelected(_node, selected);
}

// ---- ending a touch from code

void ZXBase::endThisTouch(engine::Touch* touch) {
    // Set at once, so moves that arrive before the scheduled end are ignored.
    _endedByCode = true;
    // The scheduled end runs after this call, when the engine's own touch may have changed, so it
    // works on a copy that the lambda keeps alive.
    engine::RefPtr<engine::Touch> copy(engine::Touch::create());
    *copy = *touch;
    // A fresh number gives each one-shot its own key, EndTouchId1, then EndTouchId2, so two
    // pending ones do not share a key.
    std::string key = kEndTouchKey + std::to_string(++s_endTouchCounter);
    // Keyed on the node, so the node's clean-up drops it before it can run.
    _node->scheduleOnce(
        [this, copy](float) {
            engine::RefPtr<engine::Node> keepAlive(_node);
            // touchEnded returns at once while the flag is set, so it is lowered for this one
            // call. It is raised again because the finger may still be down, and its further moves
            // must be ignored until the next touchBegan.
            _endedByCode = false;
            touchEnded(copy, nullptr);
            _endedByCode = true;
        },
        0, key);
}

void ZXBase::cancelThisTouch(engine::Touch* touch) {
    // The press look is taken back here since touchEnded will not do it for this touch. No click,
    // move or end callback is run, unlike with endThisTouch.
    if (wantsPressLook()) setEffect(_selected);
    _endedByCode = true;
    resetVariable();
}

void ZXBase::resetVariable() {
    // The shared lock is released only if this node's finger holds it, so a node leaving the scene
    // does not free the finger of another. _endedByCode is left alone, as touchBegan clears it.
    if (globalMovingTouchId == _touchId) globalMovingTouchId = -1;
    _touchId = -1;
    _busy = false;
    _twoFinger = false;
    _twoFingerActive = false;
    _previousDistance = 0;
    _previousAngle = 0;
}

void ZXBase::dispatchAdStarted() {
    // Only a node in the middle of a touch reacts. The touch goes through endThisTouch, so the
    // usual end callbacks still run, and the node is not left waiting for a finger whose end may
    // never arrive.
    if (_endedByCode || !_busy) return;
    engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
    if (!view) return;
    std::vector<engine::Touch*> touches = view->getAllTouches();
    if (!touches.empty()) endThisTouch(touches.front());
}
