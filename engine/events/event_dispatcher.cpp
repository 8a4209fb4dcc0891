/*
 * Keeps the registered listeners grouped by id and calls the matching ones for an event. An add
 * goes through addListener into State, straight into the lists or into pending while a dispatch
 * runs. dispatchEvent asks State::ordered for a snapshot of retained listeners, then checks
 * isActive just before calling a listener, so handlers may add, remove or nest dispatches.
 * Scene-graph order depends on a version number: markSceneGraphDirty raises it, and ordered()
 * recomputes ranks and sorts again when it differs. Removals all end in State::erase, which keeps
 * lists, byNode and pending in step.
 */
#include "engine/events/event_dispatcher.h"
#include "engine/base/gl_thread.h"

#include <algorithm>
#include <limits>
#include <unordered_map>
#include <vector>

#include "engine/base/log.h"
#include "engine/events/event_custom.h"
#include "engine/events/event_keyboard.h"
#include "engine/events/event_listener_custom.h"
#include "engine/events/event_listener_keyboard.h"
#include "engine/events/event_listener_touch.h"
#include "engine/events/event_touch.h"
#include "engine/events/touch.h"
#include "engine/scene/node.h"

namespace engine {
namespace {
const char* const kTag = "EventDispatcher";

using Listeners = std::vector<RefPtr<EventListener>>;

// Asked right before a callback, since an earlier callback of the same dispatch may have removed
// or disabled this listener or paused its node. Without a node only the two flags count.
bool isActive(const EventListener& listener) {
    if (!listener.isRegistered() || !listener.isEnabled()) return false;
    const Node* node = listener.getAssociatedNode();
    return !node || (node->isRunning() && !node->isPaused());
}
}  // namespace

struct EventDispatcher::State {
    struct List {
        Listeners fixed;       // by (priority, arrival) once sorted
        Listeners sceneGraph;  // front-most first once sorted
        bool fixedSorted = true;
        uint64_t sceneSortedAt = 0;  // the rank version the scene-graph part was sorted by
    };
    // Where a node's listeners rank: higher global z first, then later in the drawing order first.
    struct Rank {
        float globalZ = -std::numeric_limits<float>::infinity();
        long drawIndex = -1;  // -1: not in the tree, after every ranked node
    };

    // An entry exists only while one of its two parts holds a listener; erase drops it when both
    // are empty, and hasEventListener relies on that.
    std::unordered_map<EventListener::ListenerID, List> lists;
    // Raw pointers: the lists hold the references, so a listener must leave both together. Pending
    // listeners are not in here yet.
    std::unordered_map<const Node*, std::vector<EventListener*>> byNode;
    Listeners pending;  // added during a dispatch
    // Nesting depth of dispatchEvent, not a flag: an inner dispatch must not flush pending while
    // an outer one is still running.
    int dispatching = 0;
    // Grows with each add, so a listener that is removed and added again goes behind its equals.
    uint64_t arrival = 0;
    Node* root = nullptr;
    std::unordered_map<const Node*, Rank> ranks;
    uint64_t ranksVersion = 0;

    // Numbers the nodes in drawing order, at most once per version. Without a root the ranks stay
    // empty and scene-graph listeners fall back to order of arrival.
    void computeRanks(uint64_t version) {
        if (ranksVersion == version) return;
        ranksVersion = version;
        ranks.clear();
        if (!root || byNode.empty()) return;
        long index = 0;
        // The same walk as a visit, hidden nodes included.
        std::function<void(const Node*)> walk = [&](const Node* node) {
            const auto& children = node->getChildren();
            std::size_t i = 0;
            // The split relies on children being sorted by local z: those below 0 are drawn before
            // their parent. With children A at -1 and B at 0, the indices are A 0, parent 1, B 2,
            // so B is asked first and A last when global z is equal.
            for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
                walk(children[i]);
            // Only nodes with listeners are stored, but the index also counts the others; gaps do
            // no harm because just the order matters.
            if (byNode.count(node)) ranks[node] = Rank{node->getGlobalZOrder(), index};
            ++index;
            for (; i < children.size(); ++i)
                walk(children[i]);
        };
        walk(root);
    }

    // A node outside the tree gets the default rank, minus infinity and -1, which sorts it behind
    // the ranked nodes.
    Rank rankOf(const Node* node) const {
        auto it = ranks.find(node);
        return it == ranks.end() ? Rank{} : it->second;
    }

    // The listeners of an id in dispatch order.
    Listeners ordered(const EventListener::ListenerID& id, uint64_t version) {
        // Uses find, not the index operator, so that dispatching an event nobody listens to leaves
        // no empty entry behind.
        auto it = lists.find(id);
        if (it == lists.end()) return {};
        List& list = it->second;
        if (!list.fixedSorted) {
            std::stable_sort(list.fixed.begin(), list.fixed.end(), [](const auto& a, const auto& b) {
                // Priorities 5, -2, 5 become -2, 5, 5, with the two fives in order of arrival.
                if (a->_fixedPriority != b->_fixedPriority) return a->_fixedPriority < b->_fixedPriority;
                return a->_arrival < b->_arrival;
            });
            list.fixedSorted = true;
        }
        if (!list.sceneGraph.empty()) {
            computeRanks(version);
            // Ranks are shared by all ids while each list is sorted only when its own id is
            // dispatched, so a list remembers which version it was sorted by.
            if (list.sceneSortedAt != ranksVersion) {
                std::sort(list.sceneGraph.begin(), list.sceneGraph.end(), [&](const auto& a, const auto& b) {
                    Rank ra = rankOf(a->_node), rb = rankOf(b->_node);
                    if (ra.globalZ != rb.globalZ) return ra.globalZ > rb.globalZ;
                    if (ra.drawIndex != rb.drawIndex) return ra.drawIndex > rb.drawIndex;
                    // Two listeners on one node have equal ranks; arrival settles the tie, which
                    // std::sort alone would leave unspecified.
                    return a->_arrival < b->_arrival;
                });
                list.sceneSortedAt = ranksVersion;
            }
        }
        // The result is a copy holding references, so callbacks may change the lists while the
        // caller walks it.
        Listeners result;
        result.reserve(list.fixed.size() + list.sceneGraph.size());
        // Priority 0 is refused on entry, so the first positive one is where the scene-graph part
        // belongs. Fixed -3, 1, 4 and scene-graph S, T give -3, S, T, 1, 4.
        auto firstPositive = std::find_if(list.fixed.begin(), list.fixed.end(),
                                          [](const auto& l) { return l->_fixedPriority > 0; });
        result.insert(result.end(), list.fixed.begin(), firstPositive);
        result.insert(result.end(), list.sceneGraph.begin(), list.sceneGraph.end());
        result.insert(result.end(), firstPositive, list.fixed.end());
        return result;
    }

    // Expects _node and _fixedPriority to be set already, as they choose the list and the order.
    // Sorting waits until ordered() needs it.
    void insert(EventListener* listener) {
        List& list = lists[listener->getListenerID()];
        if (listener->_node) {
            list.sceneGraph.emplace_back(listener);
            // Versions start at 1, so 0 matches no computed ranking and forces a sort.
            list.sceneSortedAt = 0;
            byNode[listener->_node].push_back(listener);
        } else {
            list.fixed.emplace_back(listener);
            list.fixedSorted = false;
        }
    }

    // Unregisters and lets go; a dispatch walking a snapshot keeps it alive until it ends.
    void erase(EventListener* listener) {
        // The lists may hold the last reference; this one keeps the listener valid for the rest of
        // the function.
        RefPtr<EventListener> keep(listener);
        listener->_registered = false;
        auto inPending = std::find(pending.begin(), pending.end(), keep);
        if (inPending != pending.end()) {
            // A pending listener has not reached lists or byNode, so nothing else needs undoing.
            pending.erase(inPending);
            return;
        }
        if (Node* node = listener->_node) {
            auto it = byNode.find(node);
            if (it != byNode.end()) {
                auto& v = it->second;
                v.erase(std::remove(v.begin(), v.end(), listener), v.end());
                if (v.empty()) byNode.erase(it);
            }
        }
        auto it = lists.find(listener->getListenerID());
        if (it == lists.end()) return;
        // _node must still be what it was at insertion, or the wrong part would be searched.
        Listeners& from = listener->_node ? it->second.sceneGraph : it->second.fixed;
        from.erase(std::remove(from.begin(), from.end(), keep), from.end());
        if (it->second.fixed.empty() && it->second.sceneGraph.empty()) lists.erase(it);
    }

    // Runs when the outermost dispatch ends. Swapping first leaves pending empty before the
    // listeners move into the lists.
    void flushPending() {
        Listeners added;
        added.swap(pending);
        for (auto& listener : added)
            if (listener->_registered) insert(listener.get());
    }
};

EventDispatcher* EventDispatcher::create() {
    auto* dispatcher = new EventDispatcher();
    // The caller has to retain the dispatcher to keep it beyond the autorelease pool.
    dispatcher->autorelease();
    return dispatcher;
}

// Defined here, like the destructor, because unique_ptr needs the complete State type to destroy
// it.
EventDispatcher::EventDispatcher() : _state(std::make_unique<State>()) {}

EventDispatcher::~EventDispatcher() {
    // Clears the registered flag too, so a listener retained elsewhere can be added to another
    // dispatcher.
    removeAllEventListeners();
}

void EventDispatcher::addListener(EventListener* listener) {
    ENGINE_ASSERT_GL_THREAD();
    // Set at once even for a pending listener, so a second add is refused and removeEventListener
    // can still withdraw it.
    listener->_registered = true;
    listener->_arrival = ++_state->arrival;
    if (_state->dispatching > 0) {
        _state->pending.emplace_back(listener);
    } else {
        _state->insert(listener);
    }
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node || !listener->checkAvailable()) {
        log(LogPriority::Error, kTag,
            "addEventListenerWithSceneGraphPriority: needs a node and a listener with callbacks");
        return;
    }
    if (listener->isRegistered()) {
        log(LogPriority::Error, kTag,
            "addEventListenerWithSceneGraphPriority: the listener is already registered");
        return;
    }
    listener->_node = node;
    listener->_fixedPriority = 0;
    addListener(listener);
    // computeRanks stores only nodes found in byNode, so a newly bound node needs a new version to
    // be given a rank.
    markSceneGraphDirty();
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority) {
    if (!listener || !listener->checkAvailable() || fixedPriority == 0) {
        log(LogPriority::Error, kTag,
            "addEventListenerWithFixedPriority: needs a listener with callbacks and a priority other than 0");
        return;
    }
    if (listener->isRegistered()) {
        log(LogPriority::Error, kTag,
            "addEventListenerWithFixedPriority: the listener is already registered");
        return;
    }
    // erase leaves the old node in place; a listener reused after scene-graph registration must
    // lose it or insert would file it in the wrong part.
    listener->_node = nullptr;
    listener->_fixedPriority = fixedPriority;
    addListener(listener);
}

EventListenerCustom* EventDispatcher::addCustomEventListener(const std::string& eventName,
                                                             std::function<void(EventCustom*)> callback) {
    EventListenerCustom* listener = EventListenerCustom::create(eventName, std::move(callback));
    addEventListenerWithFixedPriority(listener, 1);
    // An empty callback is refused by the add above, and the caller then gets null; otherwise the
    // registration keeps the autoreleased listener alive.
    return listener->isRegistered() ? listener : nullptr;
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener || !listener->isRegistered()) return;
    _state->erase(listener);
}

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
    if (!node) return;
    auto it = _state->byNode.find(node);
    if (it != _state->byNode.end()) {
        // A copy, because erase shrinks the stored vector and removes the map entry with its last
        // listener.
        auto listeners = it->second;
        for (EventListener* listener : listeners)
            _state->erase(listener);
    }
    // Listeners added during the running dispatch are not in byNode, so they are matched by node
    // here, again on a copy.
    Listeners pending = _state->pending;
    for (auto& listener : pending)
        if (listener->_node == node) _state->erase(listener.get());
    if (recursive)
        for (Node* child : node->getChildren())
            removeEventListenersForTarget(child, true);
}

void EventDispatcher::removeEventListenersForType(EventListener::Type type) {
    // Collected first and erased afterwards: erase can remove entries from the very map being
    // walked.
    std::vector<RefPtr<EventListener>> doomed;
    for (auto& [id, list] : _state->lists) {
        for (auto& l : list.fixed)
            if (l->getType() == type) doomed.push_back(l);
        for (auto& l : list.sceneGraph)
            if (l->getType() == type) doomed.push_back(l);
    }
    for (auto& l : _state->pending)
        if (l->getType() == type) doomed.push_back(l);
    for (auto& l : doomed)
        _state->erase(l.get());
}

void EventDispatcher::removeCustomEventListeners(const std::string& eventName) {
    std::vector<RefPtr<EventListener>> doomed;
    auto it = _state->lists.find(eventName);
    if (it != _state->lists.end()) {
        doomed.insert(doomed.end(), it->second.fixed.begin(), it->second.fixed.end());
        doomed.insert(doomed.end(), it->second.sceneGraph.begin(), it->second.sceneGraph.end());
    }
    for (auto& l : _state->pending)
        if (l->getType() == EventListener::Type::CUSTOM && l->getListenerID() == eventName)
            doomed.push_back(l);
    // Lists are found by id alone, so a name equal to another kind's id could bring in listeners
    // that are not custom; the type check spares them.
    for (auto& l : doomed)
        if (l->getType() == EventListener::Type::CUSTOM) _state->erase(l.get());
}

void EventDispatcher::removeAllEventListeners() {
    std::vector<RefPtr<EventListener>> doomed;
    for (auto& [id, list] : _state->lists) {
        doomed.insert(doomed.end(), list.fixed.begin(), list.fixed.end());
        doomed.insert(doomed.end(), list.sceneGraph.begin(), list.sceneGraph.end());
    }
    doomed.insert(doomed.end(), _state->pending.begin(), _state->pending.end());
    for (auto& l : doomed)
        _state->erase(l.get());
}

void EventDispatcher::setPriority(EventListener* listener, int fixedPriority) {
    if (!listener || !listener->isRegistered() || listener->_node) return;
    if (fixedPriority == 0) {
        log(LogPriority::Error, kTag, "setPriority: a fixed priority cannot be 0");
        return;
    }
    if (listener->_fixedPriority == fixedPriority) return;
    // Arrival is unchanged, so among listeners of the new priority this one is placed by when it
    // was added. A pending listener is simply inserted with the new value later.
    listener->_fixedPriority = fixedPriority;
    auto it = _state->lists.find(listener->getListenerID());
    if (it != _state->lists.end()) it->second.fixedSorted = false;
}

bool EventDispatcher::hasEventListener(const EventListener::ListenerID& id) const {
    if (_state->lists.count(id)) return true;
    // Pending listeners count as present although no dispatch calls them yet.
    for (auto& l : _state->pending)
        if (l->getListenerID() == id) return true;
    return false;
}

void EventDispatcher::setSceneGraphRoot(Node* root) {
    _state->root = root;
    // Ranks computed from the previous tree no longer apply.
    markSceneGraphDirty();
}

void EventDispatcher::dispatchCustomEvent(const std::string& eventName, void* userData) {
    // The event lives on this stack frame, so listeners must not keep the pointer after their
    // callback returns.
    EventCustom event(eventName, userData);
    dispatchEvent(&event);
}

void EventDispatcher::dispatchEvent(Event* event) {
    ENGINE_ASSERT_GL_THREAD();
    // Returns before the depth is raised, so the counter stays balanced.
    if (!_enabled || !event) return;
    ++_state->dispatching;
    switch (event->getType()) {
        case Event::Type::TOUCH:
            dispatchTouchEvent(static_cast<EventTouch*>(event));
            break;
        case Event::Type::KEYBOARD: {
            auto* key = static_cast<EventKeyboard*>(event);
            for (auto& l : _state->ordered(EventListenerKeyboard::LISTENER_ID, _sceneGraphVersion)) {
                if (!isActive(*l)) continue;
                auto* listener = static_cast<EventListenerKeyboard*>(l.get());
                event->_currentTarget = listener->getAssociatedNode();
                const auto& callback = key->isPressed() ? listener->onKeyPressed : listener->onKeyReleased;
                // A listener may have only one of the two callbacks; the other kind of key event
                // passes it by.
                if (callback) callback(key->getKeyCode(), event);
                if (event->isStopped()) break;
            }
            break;
        }
        case Event::Type::CUSTOM: {
            auto* custom = static_cast<EventCustom*>(event);
            for (auto& l : _state->ordered(custom->getEventName(), _sceneGraphVersion)) {
                // The event name is free text and might equal a built-in id; without the type
                // check the cast below could hit another listener class.
                if (l->getType() != EventListener::Type::CUSTOM || !isActive(*l)) continue;
                event->_currentTarget = l->getAssociatedNode();
                // Needs no test for empty: checkAvailable refused such listeners, and the callback
                // is set only at construction.
                static_cast<EventListenerCustom*>(l.get())->_callback(custom);
                if (event->isStopped()) break;
            }
            break;
        }
    }
    event->_currentTarget = nullptr;
    // With a custom event raised inside a touch handler the depth goes 1, 2, 1, 0, and pending is
    // merged only at 0.
    if (--_state->dispatching == 0) _state->flushPending();
}

// Offers each touch to the one-by-one listeners first and passes those not swallowed to the
// all-at-once listeners as one batch.
void EventDispatcher::dispatchTouchEvent(EventTouch* event) {
    using Code = EventTouch::EventCode;
    const Code code = event->getEventCode();
    // One snapshot serves all touches of the event, so a priority changed by a handler takes
    // effect with a later event.
    Listeners oneByOne = _state->ordered(EventListenerTouchOneByOne::LISTENER_ID, _sceneGraphVersion);
    std::vector<Touch*> remaining;

    for (Touch* touch : event->getTouches()) {
        const int id = touch->getId();
        bool swallowed = false;
        if (code == Code::BEGAN) {
            // A claim left by a touch whose end its listener never heard must not catch this one.
            for (auto& l : oneByOne)
                static_cast<EventListenerTouchOneByOne*>(l.get())->dropClaim(id);
        }
        for (auto& l : oneByOne) {
            auto* listener = static_cast<EventListenerTouchOneByOne*>(l.get());
            if (!isActive(*listener)) continue;
            event->_currentTarget = listener->getAssociatedNode();
            if (code == Code::BEGAN) {
                // The callback may remove its own listener; then the touch is neither claimed nor
                // swallowed and goes on to the next one.
                if (listener->onTouchBegan(touch, event) && listener->isRegistered()) {
                    listener->claim(id);
                    swallowed = listener->isSwallowTouches();
                }
            } else if (listener->hasClaimed(id)) {
                // Dropped before the callback, so hasClaimed is already false inside the ended or
                // cancelled handler.
                if (code == Code::ENDED || code == Code::CANCELLED) listener->dropClaim(id);
                const auto& callback = code == Code::MOVED   ? listener->onTouchMoved
                                       : code == Code::ENDED ? listener->onTouchEnded
                                                             : listener->onTouchCancelled;
                if (callback) callback(touch, event);
                swallowed = listener->isSwallowTouches();
            }
            if (swallowed || event->isStopped()) break;
        }
        // Also clears claims of listeners the loop did not reach or skipped as inactive, since the
        // id may be used again.
        if (code == Code::ENDED || code == Code::CANCELLED) {
            for (auto& l : oneByOne)
                static_cast<EventListenerTouchOneByOne*>(l.get())->dropClaim(id);
        }
        // Stopping the event also ends it for its later touches and for the all-at-once listeners.
        if (event->isStopped()) return;
        if (!swallowed) remaining.push_back(touch);
    }

    if (remaining.empty()) return;
    // Fetched only now, so removals made by one-by-one handlers are already reflected.
    for (auto& l : _state->ordered(EventListenerTouchAllAtOnce::LISTENER_ID, _sceneGraphVersion)) {
        if (!isActive(*l)) continue;
        auto* listener = static_cast<EventListenerTouchAllAtOnce*>(l.get());
        event->_currentTarget = listener->getAssociatedNode();
        const auto& callback = code == Code::BEGAN   ? listener->onTouchesBegan
                               : code == Code::MOVED ? listener->onTouchesMoved
                               : code == Code::ENDED ? listener->onTouchesEnded
                                                     : listener->onTouchesCancelled;
        if (callback) callback(remaining, event);
        if (event->isStopped()) return;
    }
}

}  // namespace engine
