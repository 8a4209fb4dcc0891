/*
 * Drives a child action through many runs. Repeat turns its own progress into a time and works out
 * from it which runs have ended, while RepeatForever steps the child and restarts it when done.
 * Child calls can stop or restart the repeat itself, so both compare _run with a copy taken
 * earlier and leave at once if it changed.
 */
#include "engine/actions/repeat.h"

#include "engine/base/log.h"

namespace engine {

// ---- Repeat

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    if (!action) {
        log(LogPriority::Error, "Action", "Repeat: the action is null");
        return nullptr;
    }
    auto* repeat = new Repeat();
    repeat->_inner = action;
    repeat->_innerLength = action->getDuration();
    repeat->_times = times;
    // Multiplied in double, so rounding to float happens only once.
    return detail::finishCreate(
        repeat, repeat->initWithDuration(static_cast<float>(double(action->getDuration()) * times)));
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    const unsigned run = ++_run;
    _runsDone = 0;
    _innerStarted = false;
    if (_times > 0) restartInner(run);
}

bool Repeat::restartInner(unsigned run) {
    if (_innerStarted) _inner->stop();
    _innerStarted = true;
    _inner->startWithTarget(_target);
    return run == _run;
}

void Repeat::stop() {
    // Counted before the child is stopped, so an update still under way sees the change.
    ++_run;
    if (_innerStarted) {
        // Cleared first, so a nested stop doesn't stop the child twice.
        _innerStarted = false;
        _inner->stop();
    }
    ActionInterval::stop();
}

void Repeat::update(float t) {
    if (!_target || _times == 0) return;
    const unsigned run = _run;
    const double length = _innerLength;

    if (length <= kTimeEpsilon) {
        while (_runsDone < _times) {
            // The first run was already started by startWithTarget; only later ones need a
            // restart.
            if (_runsDone > 0 && !restartInner(run)) return;
            _inner->update(1);
            if (run != _run) return;
            ++_runsDone;
        }
        return;
    }

    const double time = static_cast<double>(t) * getDuration();
    // For 3 runs of 2 s the last starts at 4. An eased t of 1.1 gives time 6.6 and an end progress
    // of (6.6 - 4) / 2 = 1.3.
    const double lastStart = length * (_times - 1);
    // Past the end an ease may push the last run beyond 1.
    const float endProgress = time > getDuration() ? static_cast<float>((time - lastStart) / length) : 1.0f;
    bool finishedNow = false;
    // One update may finish several runs, each brought to its end before the next starts. At time
    // 4.5 with 3 runs of 2 s, two finish here and the third then gets (4.5 - 4) / 2 = 0.25.
    while (_runsDone < _times && time >= length * (_runsDone + 1) - kTimeEpsilon) {
        const bool lastRun = _runsDone + 1 == _times;
        _inner->update(lastRun ? endProgress : 1.0f);
        if (run != _run) return;
        ++_runsDone;
        finishedNow = lastRun;
        if (!lastRun && !restartInner(run)) return;
    }
    if (_runsDone < _times) {
        _inner->update(static_cast<float>((time - length * _runsDone) / length));
    } else if (!finishedNow) {
        // The last run ended in an earlier update, but an overshooting ease can still move it. If
        // it ended in this call, it already has this progress.
        _inner->update(endProgress);
    }
}

Repeat* Repeat::clone() const {
    return create(_inner->clone(), _times);
}

Repeat* Repeat::reverse() const {
    FiniteTimeAction* back = _inner->reverse();
    return back ? create(back, _times) : nullptr;
}

// ---- RepeatForever

RepeatForever* RepeatForever::create(FiniteTimeAction* action) {
    if (!action) {
        log(LogPriority::Error, "Action", "RepeatForever: the action is null");
        return nullptr;
    }
    auto* repeat = new RepeatForever();
    repeat->_inner = action;
    repeat->autorelease();
    return repeat;
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    ++_run;
    _inner->startWithTarget(target);
}

void RepeatForever::stop() {
    ++_run;
    if (_target) _inner->stop();
    Action::stop();
}

void RepeatForever::step(float dt) {
    if (!_target) return;
    const unsigned run = _run;
    _inner->step(dt);
    if (run != _run) return;
    while (_inner->isDone()) {
        auto* interval = dynamic_cast<ActionInterval*>(_inner.get());
        // Read before the restart. A child of 0.5 s at elapsed 0.7 leaves 0.2 for the next run; a
        // child that isn't an interval leaves nothing.
        double overflow = interval ? interval->getElapsed() - interval->getDuration() : 0;
        _inner->stop();
        _inner->startWithTarget(_target);
        if (run != _run) return;
        // Runs of length 0 happen once per frame, however long the frame.
        if (_inner->getDuration() <= ActionInterval::kTimeEpsilon || overflow <= 0) return;
        // The leftover may finish this run too, so the loop tests again.
        _inner->step(static_cast<float>(overflow));
        if (run != _run) return;
    }
}

RepeatForever* RepeatForever::clone() const {
    return create(_inner->clone());
}

RepeatForever* RepeatForever::reverse() const {
    FiniteTimeAction* back = _inner->reverse();
    return back ? create(back) : nullptr;
}

}  // namespace engine
