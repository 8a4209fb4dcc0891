/*
 * Drives several children from one shared clock. The planned lengths are recorded at creation and
 * the longest becomes the duration; each update turns the common time into a progress per child by
 * dividing by its length. _finished keeps a child that has reached its end from being updated
 * again, and _run ends a loop when a child's code stops or restarts the spawn.
 */
#include "engine/actions/spawn.h"

#include <algorithm>

#include "engine/actions/delay_time.h"
#include "engine/actions/sequence.h"
#include "engine/base/log.h"

namespace engine {

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* spawn = new Spawn();
    return detail::finishCreate(spawn, spawn->initWithActions(actions));
}

bool Spawn::initWithActions(const std::vector<FiniteTimeAction*>& actions) {
    float longest = 0;
    for (std::size_t i = 0; i < actions.size(); ++i) {
        if (!actions[i]) {
            log(LogPriority::Error, "Action", "Spawn: child %zu is null", i);
            return false;
        }
        _actions.pushBack(actions[i]);
        _lengths.push_back(actions[i]->getDuration());
        longest = std::max(longest, actions[i]->getDuration());
    }
    _finished.assign(_actions.size(), false);
    return initWithDuration(longest);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Counted and remembered before any child starts, because a child's start may itself stop the
    // spawn; the rest must then stay unstarted.
    const unsigned run = ++_run;
    _finished.assign(_actions.size(), false);
    for (FiniteTimeAction* child : _actions) {
        child->startWithTarget(target);
        if (run != _run) return;
    }
}

void Spawn::stop() {
    ++_run;
    if (_target) {
        for (FiniteTimeAction* child : _actions)
            child->stop();
    }
    ActionInterval::stop();
}

void Spawn::update(float t) {
    if (!_target) return;
    const unsigned run = _run;
    const double duration = getDuration();
    const double time = static_cast<double>(t) * duration;
    for (std::size_t i = 0; i < _actions.size(); ++i) {
        FiniteTimeAction* child = _actions[i];
        const double length = _lengths[i];
        // Compared with a margin, so several children of nearly equal length can all count as
        // longest.
        const bool longest = length >= duration - kTimeEpsilon;
        float progress;
        if (length <= kTimeEpsilon) {
            // Full progress whatever the time, which also avoids dividing by a length of 0.
            progress = 1;
        } else if (longest) {
            progress = static_cast<float>(time / length);
            // Inside the margin the quotient can fall just short of 1, so it is raised; values
            // above 1 pass through for an ease that overshoots.
            if (time >= length - kTimeEpsilon && progress < 1) progress = 1;
        } else {
            // In a 2 s spawn a 0.5 s child gets 0.4 at time 0.2 and holds at 1 from 0.5 on.
            progress = time >= length - kTimeEpsilon ? 1.0f : static_cast<float>(time / length);
        }
        // A child that reached its end is left there until the time comes back
        // into it; instants never fire twice in one run.
        const bool atEnd = progress >= 1 && !longest;
        if (atEnd || length <= kTimeEpsilon) {
            if (_finished[i]) continue;
            _finished[i] = true;
        } else {
            // Cleared so that a child the time came back into gets its closing update again. The
            // longest interval children stay unfinished and are updated every time.
            _finished[i] = false;
        }
        child->update(progress);
        if (run != _run) return;
    }
}

Spawn* Spawn::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (FiniteTimeAction* child : _actions)
        copies.push_back(child->clone());
    return create(copies);
}

Spawn* Spawn::reverse() const {
    // A shorter child ran at the start, so its reverse must run at the end: it waits first.
    std::vector<FiniteTimeAction*> reversed;
    for (std::size_t i = 0; i < _actions.size(); ++i) {
        FiniteTimeAction* back = _actions[i]->reverse();
        if (!back) {
            log(LogPriority::Warn, "Action", "Spawn: reverse: child %zu has no reverse", i);
            return nullptr;
        }
        // With children of 2 s and 0.5 s, the shorter reverse waits 1.5 s and fills the last 0.5
        // s, so the total is 2 s again.
        float wait = getDuration() - back->getDuration();
        if (wait > kTimeEpsilon) back = Sequence::create(DelayTime::create(wait), back);
        reversed.push_back(back);
    }
    return create(reversed);
}

}  // namespace engine
