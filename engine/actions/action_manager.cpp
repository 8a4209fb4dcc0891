#include "engine/actions/action_manager.h"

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

// Entries and elements are shared so that a frame's step can walk a snapshot
// while callbacks add and remove actions; a removed entry or element is only
// flagged for the walk and dropped from the live lists at once.
struct ActionManager::State {
    struct Entry {
        RefPtr<Action> action;
        uint64_t firstUpdate = 0;  // the first frame that steps it
        bool removed = false;
    };
    struct Element {
        RefPtr<Node> target;  // kept alive while it has actions
        std::vector<std::shared_ptr<Entry>> actions;
        bool paused = false;
        bool removed = false;
    };

    std::vector<std::shared_ptr<Element>>
        order;  // targets in order of their first action; may hold removed ones
    std::unordered_map<const Node*, std::shared_ptr<Element>> byTarget;
    std::unordered_map<const Action*, int> running;
    uint64_t updateCount = 0;
    int updating = 0;
    std::size_t removedElements = 0;

    Element* find(const Node* target) const {
        auto it = byTarget.find(target);
        return it == byTarget.end() ? nullptr : it->second.get();
    }

    void removeEntry(Element& element, Entry& entry) {
        if (entry.removed) return;
        entry.removed = true;
        if (--running[entry.action.get()] <= 0) running.erase(entry.action.get());
        auto& list = element.actions;
        auto it = std::find_if(list.begin(), list.end(), [&](const auto& e) { return e.get() == &entry; });
        if (it != list.end()) list.erase(it);
        if (list.empty()) removeElement(element);
    }

    void removeElement(Element& element) {
        element.removed = true;
        for (auto& entry : element.actions) {
            entry->removed = true;
            if (--running[entry->action.get()] <= 0) running.erase(entry->action.get());
        }
        element.actions.clear();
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

    void compact() {
        if (removedElements * 2 < order.size() + 16) return;
        order.erase(std::remove_if(order.begin(), order.end(), [](const auto& e) { return e->removed; }),
                    order.end());
        removedElements = 0;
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
        auto created = std::make_shared<State::Element>();
        created->target = target;
        created->paused = paused;
        _state->byTarget[target] = created;
        _state->order.push_back(created);
        element = created.get();
    }
    auto entry = std::make_shared<State::Entry>();
    entry->action = action;
    entry->firstUpdate = _state->updateCount + 1;
    element->actions.push_back(entry);
    ++_state->running[action];
    action->startWithTarget(target);
}

void ActionManager::removeAction(Action* action) {
    if (!action || !_state->running.count(action)) return;
    for (const auto& element : _state->order) {
        if (element->removed) continue;
        for (const auto& entry : element->actions) {
            if (entry->action.get() == action) {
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
        if (entry->action->getTag() == tag) {
            _state->removeEntry(*element, *entry);
            return;
        }
    }
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    State::Element* element = _state->find(target);
    if (!element) return;
    auto entries = element->actions;
    for (const auto& entry : entries) {
        if (!entry->removed && entry->action->getTag() == tag) _state->removeEntry(*element, *entry);
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    State::Element* element = _state->find(target);
    if (element) _state->removeElement(*element);
}

void ActionManager::removeAllActions() {
    auto elements = _state->order;
    for (const auto& element : elements)
        if (!element->removed) _state->removeElement(*element);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    State::Element* element = _state->find(target);
    if (!element) return nullptr;
    for (const auto& entry : element->actions)
        if (entry->action->getTag() == tag) return entry->action.get();
    return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    State::Element* element = _state->find(target);
    return element ? element->actions.size() : 0;
}

std::size_t ActionManager::getNumberOfRunningActions() const {
    std::size_t count = 0;
    for (const auto& [target, element] : _state->byTarget)
        count += element->actions.size();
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
    // Holding the snapshot also holds every stepped target until the walk ends.
    auto elements = s.order;
    for (const auto& element : elements) {
        if (element->removed || element->paused) continue;
        auto entries = element->actions;
        for (const auto& entry : entries) {
            if (entry->removed || entry->firstUpdate > frame) continue;
            Action* action = entry->action.get();
            action->step(dt);
            if (entry->removed) continue;
            if (action->isDone()) {
                // Removed before stop(), so stop() may run the same action again.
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
