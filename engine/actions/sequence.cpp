/*
 * Plays children end to end by mapping one progress value onto a table of their end times. Every
 * update walks the list from the first child, starts those the time has reached, finishes those it
 * has passed and stops at the one it is inside. _states remembers how far each child got in this
 * run, and _run lets a loop notice that a child's own code stopped or restarted the sequence.
 */
#include "engine/actions/sequence.h"

#include <cmath>

#include "engine/base/log.h"

namespace engine {

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* sequence = new Sequence();
    return detail::finishCreate(sequence, sequence->initWithActions(actions));
}

bool Sequence::initWithActions(const std::vector<FiniteTimeAction*>& actions) {
    // Summed in double to keep rounding small over many children. Durations 1, 0 and 2 give the
    // ends 1, 1 and 3.
    double total = 0;
    for (std::size_t i = 0; i < actions.size(); ++i) {
        if (!actions[i]) {
            log(LogPriority::Error, "Action", "Sequence: child %zu is null", i);
            return false;
        }
        _actions.pushBack(actions[i]);
        total += actions[i]->getDuration();
        _ends.push_back(total);
    }
    _states.assign(_actions.size(), ChildState::Waiting);
    return initWithDuration(static_cast<float>(total));
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    ++_run;
    _stepped = false;
    _states.assign(_actions.size(), ChildState::Waiting);
}

void Sequence::stop() {
    // Counted before the children are stopped, so an update further up the call stack returns
    // instead of going on to the next child.
    ++_run;
    stopStartedChildren();
    ActionInterval::stop();
}

void Sequence::stopStartedChildren() {
    for (std::size_t i = 0; i < _actions.size(); ++i) {
        if (_states[i] == ChildState::Waiting) continue;
        // Reset before the call, so a nested stop does not stop this child a second time.
        _states[i] = ChildState::Waiting;
        _actions[i]->stop();
    }
}

void Sequence::step(float dt) {
    _stepped = true;
    ActionInterval::step(dt);
}

// With ends 1, 3, 4, a second child that now lasts 5 instead of 2 gives 1, 6, 7. Earlier ends stay
// as they are.
void Sequence::relayoutFrom(std::size_t first) {
    double total = first == 0 ? 0.0 : _ends[first - 1];
    for (std::size_t i = first; i < _actions.size(); ++i) {
        total += _actions[i]->getDuration();
        _ends[i] = total;
    }
    setDuration(static_cast<float>(total));
}

void Sequence::update(float t) {
    if (!_target) return;
    const unsigned run = _run;
    // Fixed in seconds before the loop, so a relayout during this update changes the ends but not
    // the time compared with them.
    const double time = static_cast<double>(t) * getDuration();
    const std::size_t count = _actions.size();
    // Reaching child i means every child before it has passed.
    for (std::size_t i = 0; i < count; ++i) {
        FiniteTimeAction* child = _actions[i];
        if (_states[i] == ChildState::Waiting) {
            child->startWithTarget(_target);
            if (run != _run) return;
            _states[i] = ChildState::Running;
            // A child may pick a new duration as it starts. Only a sequence that is
            // stepped itself can follow it; inside another composition the parent's
            // layout holds.
            const double planned = _ends[i] - (i == 0 ? 0.0 : _ends[i - 1]);
            if (_stepped && std::fabs(child->getDuration() - planned) > kTimeEpsilon) relayoutFrom(i);
        }
        const double start = i == 0 ? 0.0 : _ends[i - 1];
        const double end = _ends[i];
        const double length = end - start;
        const bool instant = length <= kTimeEpsilon;
        // Instants at the very start fire on the first update, even when an ease
        // begins by pulling the time below 0.
        const bool passed = time >= end - kTimeEpsilon || (instant && end <= kTimeEpsilon);

        if (!passed) {
            // An instant has no partial progress, and its length may be too small to divide by, so
            // it waits for its own end.
            if (instant) return;
            // A finished child the time has returned to must count as running again, or it would
            // miss its closing update later.
            _states[i] = ChildState::Running;
            child->update(static_cast<float>((time - start) / length));
            return;
        }
        // The child that ends with the sequence follows an ease past the end;
        // earlier ones hold at 1.
        const bool endsLast = !instant && end >= getDuration() - kTimeEpsilon;
        // A last child from 1 to 3 gets 1.1 at time 3.2.
        float progress = endsLast && time > end ? static_cast<float>((time - start) / length) : 1.0f;
        if (_states[i] == ChildState::Running) {
            _states[i] = ChildState::Finished;
            child->update(progress);
        } else if (endsLast) {
            // Already finished, but still updated so that it follows an overshoot out and back;
            // other finished children are skipped.
            child->update(progress);
        }
        if (run != _run) return;
    }
}

Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (FiniteTimeAction* child : _actions)
        copies.push_back(child->clone());
    return create(copies);
}

Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    // Testing before the decrement visits index 0 and ends there without wrapping the unsigned
    // counter.
    for (std::size_t i = _actions.size(); i-- > 0;) {
        FiniteTimeAction* back = _actions[i]->reverse();
        if (!back) {
            log(LogPriority::Warn, "Action", "Sequence: reverse: child %zu has no reverse", i);
            return nullptr;
        }
        reversed.push_back(back);
    }
    return create(reversed);
}

}  // namespace engine
