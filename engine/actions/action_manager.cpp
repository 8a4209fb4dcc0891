#include "engine/actions/action_manager.h"
#include "engine/base/gl_thread.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/actions/action.h"
#include "engine/base/log.h"
#include "engine/scene/node.h"

namespace engine {
namespace {
const char* const kTag = "ActionManager";
}

// A frame's step walks the live lists by index. While it runs, removals only
// flag entries and elements (and drop them from the look-up map); the lists are
// compacted once the step is over, so nothing the walk holds moves or dies.
// Additions append, and new entries wait for the next frame anyway.
struct ActionManager::State {
    struct Entry {
        RefPtr<Action> action;
        uint64_t firstUpdate = 0;  // the first frame that steps it
        bool removed = false;
    };
    struct Element {
        RefPtr<Node> target;                          // kept alive while it has actions
        std::vector<std::unique_ptr<Entry>> actions;  // may hold removed entries during a step
        std::size_t live = 0;
        bool paused = false;
        bool removed = false;
        bool hasRemovedEntries = false;
    };

    std::vector<std::unique_ptr<Element>>
        order;  // targets in order of their first action; may hold removed ones
    std::unordered_map<const Node*, Element*> byTarget;
    std::unordered_map<const Action*, int> running;
    uint64_t updateCount = 0;
    int updating = 0;
    std::size_t removedElements = 0;

    Element* find(const Node* target) const {
        auto it = byTarget.find(target);
        return it == byTarget.end() ? nullptr : it->second;
    }

    void forget(const Action* action) {
        auto it = running.find(action);
        if (it != running.end() && --it->second <= 0) running.erase(it);
    }

    std::vector<Element*> dirty;  // elements with flagged entries, settled after the step

    void removeEntry(Element& element, Entry& entry) {
        if (entry.removed) return;
        entry.removed = true;
        forget(entry.action.get());
        --element.live;
        if (element.live == 0) {
            removeElement(element);
            return;
        }
        markDirty(element);
        if (!updating) compact();
    }

    void removeElement(Element& element) {
        if (element.removed) return;
        element.removed = true;
        for (auto& entry : element.actions) {
            if (entry->removed) continue;
            entry->removed = true;
            forget(entry->action.get());
        }
        element.live = 0;
        markDirty(element);
        // The target may have no other owner; it lives until the end of the frame,
        // so whoever stopped its actions can still use it.
        Node* target = element.target.get();
        byTarget.erase(target);
        target->retain();
        target->autorelease();
        element.target.reset();
        ++removedElements;
        if (!updating) compact();
    }

    void markDirty(Element& element) {
        if (element.hasRemovedEntries) return;
        element.hasRemovedEntries = true;
        dirty.push_back(&element);
    }

    // Called outside a step only.
    void compact() {
        // Actions are released once the lists are settled: their destructors may call back.
        std::vector<std::unique_ptr<Entry>> released;
        std::vector<Element*> settling;
        settling.swap(dirty);
        for (Element* element : settling) {
            auto& list = element->actions;
            auto keep =
                std::stable_partition(list.begin(), list.end(), [](const auto& e) { return !e->removed; });
            for (auto it = keep; it != list.end(); ++it)
                released.push_back(std::move(*it));
            list.erase(keep, list.end());
            element->hasRemovedEntries = false;
        }
        if (removedElements * 2 >= order.size() + 16) {
            order.erase(std::remove_if(order.begin(), order.end(), [](const auto& e) { return e->removed; }),
                        order.end());
            removedElements = 0;
        }
    }
};

ActionManager* ActionManager::create() {
    auto* manager = new ActionManager();
    manager->autorelease();
    return manager;
}

ActionManager::ActionManager() : _state(std::make_unique<State>()) {}

ActionManager::~ActionManager() = default;

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    ENGINE_ASSERT_GL_THREAD();
    if (!action || !target) {
        log(LogPriority::Error, kTag, "addAction: needs an action and a target");
        return;
    }
    if (_state->running.count(action)) {
        log(LogPriority::Error, kTag, "addAction: the action is already running");
        return;
    }
    State::Element* element = _state->find(target);
    if (!element) {
        auto created = std::make_unique<State::Element>();
        created->target = target;
        created->paused = paused;
        element = created.get();
        _state->byTarget[target] = element;
        _state->order.push_back(std::move(created));
    }
    auto entry = std::make_unique<State::Entry>();
    entry->action = action;
    entry->firstUpdate = _state->updateCount + 1;
    element->actions.push_back(std::move(entry));
    ++element->live;
    ++_state->running[action];
    action->startWithTarget(target);
}

void ActionManager::removeAction(Action* action) {
    if (!action || !_state->running.count(action)) return;
    for (const auto& element : _state->order) {
        if (element->removed) continue;
        for (const auto& entry : element->actions) {
            if (!entry->removed && entry->action.get() == action) {
                _state->removeEntry(*element, *entry);
                return;
            }
        }
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    State::Element* element = _state->find(target);
    if (!element) return;
    for (const auto& entry : element->actions) {
        if (!entry->removed && entry->action->getTag() == tag) {
            _state->removeEntry(*element, *entry);
            return;
        }
    }
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    State::Element* element = _state->find(target);
    if (!element) return;
    // Flag first, so the list does not shift under the walk.
    std::vector<State::Entry*> matching;
    for (const auto& entry : element->actions)
        if (!entry->removed && entry->action->getTag() == tag) matching.push_back(entry.get());
    ++_state->updating;
    for (State::Entry* entry : matching)
        _state->removeEntry(*element, *entry);
    --_state->updating;
    if (!_state->updating) _state->compact();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    State::Element* element = _state->find(target);
    if (element) _state->removeElement(*element);
}

void ActionManager::removeAllActions() {
    ++_state->updating;
    for (const auto& element : _state->order)
        if (!element->removed) _state->removeElement(*element);
    --_state->updating;
    if (!_state->updating) _state->compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    State::Element* element = _state->find(target);
    if (!element) return nullptr;
    for (const auto& entry : element->actions)
        if (!entry->removed && entry->action->getTag() == tag) return entry->action.get();
    return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    State::Element* element = _state->find(target);
    return element ? element->live : 0;
}

std::size_t ActionManager::getNumberOfRunningActions() const {
    std::size_t count = 0;
    for (const auto& [target, element] : _state->byTarget)
        count += element->live;  // during a step the list still holds the removed ones
    return count;
}

void ActionManager::pauseTarget(Node* target) {
    if (State::Element* element = _state->find(target)) element->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (State::Element* element = _state->find(target)) element->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
    State::Element* element = _state->find(target);
    return element && element->paused;
}

void ActionManager::update(float dt) {
    State& s = *_state;
    const uint64_t frame = ++s.updateCount;
    ++s.updating;
    for (std::size_t i = 0; i < s.order.size(); ++i) {
        State::Element* element = s.order[i].get();
        if (element->removed || element->paused) continue;
        for (std::size_t j = 0; j < element->actions.size(); ++j) {
            State::Entry* entry = element->actions[j].get();
            if (entry->removed || entry->firstUpdate > frame) continue;
            Action* action = entry->action.get();
            action->step(dt);
            if (!entry->removed && action->isDone()) {
                // Removed before stop(), so stop() may run the same action again.
                RefPtr<Action> keep(action);
                s.removeEntry(*element, *entry);
                action->stop();
            }
            if (element->removed || element->paused) break;
        }
    }
    --s.updating;
    if (!s.updating) s.compact();
}

}  // namespace engine
