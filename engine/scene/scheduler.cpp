/*
 * Runs callbacks every frame or on timers for targets it does not keep alive. Each target has one
 * record, found through a map and walked through a list in order of first scheduling; the record
 * holds the target's timers and shares its update entry with a list sorted by priority. Scheduling
 * changes these live lists at once, even from inside a callback, while update() walks copies and
 * skips what is flagged. Update entries and records that a walk may still point to are released
 * only after the outermost update() has finished walking.
 */
#include "engine/scene/scheduler.h"
#include "engine/base/gl_thread.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "engine/base/log.h"

namespace engine {
namespace {
const char* const kTag = "Scheduler";
// Frame times are floats summed in doubles; a schedule due within this much is due.
constexpr double kEpsilon = 1e-6;
}  // namespace

// Timers, update entries and target records are shared so that a frame can walk
// snapshots while callbacks schedule and unschedule: a removed one is flagged
// for the walk and dropped from the live lists. A re-scheduled key gets a new
// timer, so the callback running now is never overwritten under its own feet.
struct Scheduler::State {
    struct Record;

    struct Timer {
        std::string key;
        // Separates the two kinds of key, so the raw bytes of a member pointer cannot match a
        // string key with the same content.
        bool member = false;
        std::function<void(float)> callback;
        double interval = 0, delay = 0;
        unsigned repeat = REPEAT_FOREVER;
        uint64_t firstUpdate = 0;  // the first frame that counts for it
        double elapsed = 0;        // toward the next call
        double sinceLast = 0;      // handed to the callback
        bool useDelay = false;
        unsigned executed = 0;
        bool cancelled = false;
    };

    struct UpdateEntry {
        Record* record = nullptr;  // valid while !cancelled
        std::function<void(float)> callback;
        int priority = 0;
        uint64_t sequence = 0;
        uint64_t firstUpdate = 0;
        bool cancelled = false;
    };

    // Held by both `records` and `order` while live; after removal `order` keeps it until
    // compact() runs.
    struct Record {
        const Ref* target = nullptr;
        // Tells whether the target still exists, since its address alone could by now belong to
        // another object.
        WeakRef<Ref> alive;
        bool paused = false;
        bool removed = false;
        std::vector<std::shared_ptr<Timer>> timers;
        std::shared_ptr<UpdateEntry> update;
    };

    std::unordered_map<const Ref*, std::shared_ptr<Record>> records;
    std::vector<std::shared_ptr<Record>> order;  // may hold removed records until compacted
    std::size_t removedRecords = 0;
    std::vector<std::shared_ptr<UpdateEntry>> updates;  // sorted by (priority, sequence)
    uint64_t updateCount = 0;
    uint64_t sequence = 0;
    // Depth of nested update() calls; while above 0, nothing a walk points to may be freed.
    int updating = 0;
    // A frame walks plain pointers: what is unscheduled during the walk is kept here
    // until it ends (records stay in `order`, which is not compacted meanwhile).
    std::vector<std::shared_ptr<UpdateEntry>> retired;
    std::vector<UpdateEntry*> updateWalk;  // reused, for their capacity
    std::vector<Record*> orderWalk;

    std::mutex queueMutex;  // guards queue only
    std::vector<std::function<void()>> queue;

    Record* find(const Ref* target) const {
        auto it = records.find(target);
        if (it == records.end()) return nullptr;
        return it->second.get();
    }

    // The live record of a target; a record left by a dead object at the same address is dropped.
    Record* get(Ref* target, bool paused) {
        auto it = records.find(target);
        if (it != records.end()) {
            if (it->second->alive.get()) return it->second.get();
            removeRecord(*it->second);
        }
        auto record = std::make_shared<Record>();
        record->target = target;
        record->alive = target;
        record->paused = paused;
        records[target] = record;
        order.push_back(record);
        return record.get();
    }

    void cancelUpdate(Record& record) {
        if (!record.update) return;
        record.update->cancelled = true;
        // The walk may still hold this entry as a plain pointer, and the lines below drop its
        // other owners, so a reference is stored first.
        if (updating) retired.push_back(record.update);
        auto it = std::find(updates.begin(), updates.end(), record.update);
        if (it != updates.end()) updates.erase(it);
        record.update.reset();
    }

    // Outside a frame the compaction at the end can free the record, so callers must not touch it
    // afterwards. Scheduling the target again makes a new record at the end of `order`.
    void removeRecord(Record& record) {
        if (record.removed) return;
        record.removed = true;
        for (auto& timer : record.timers)
            timer->cancelled = true;
        record.timers.clear();
        cancelUpdate(record);
        records.erase(record.target);
        ++removedRecords;
        if (!updating) compact();
    }

    // A paused record stays even when empty, and resumeTarget() prunes it later. Otherwise the
    // record may be freed here, so this has to be the caller's last use of it.
    void pruneIfEmpty(Record& record) {
        if (!record.paused && record.timers.empty() && !record.update) removeRecord(record);
    }

    // The erase may destroy the timer, so nothing reads it after that; update() holds its own
    // shared pointer across this call.
    void removeTimer(Record& record, Timer& timer) {
        timer.cancelled = true;
        auto& list = record.timers;
        auto it = std::find_if(list.begin(), list.end(), [&](const auto& t) { return t.get() == &timer; });
        if (it != list.end()) list.erase(it);
        pruneIfEmpty(record);
    }

    // The result points into record.timers and is valid only until that vector changes.
    // scheduleEntry() assigns through it to reuse the slot.
    std::shared_ptr<Timer>* findTimer(Record& record, const std::string& key, bool member) {
        for (auto& timer : record.timers)
            if (timer->member == member && timer->key == key) return &timer;
        return nullptr;
    }

    void compact() {
        // Waits until removed records make up half the list plus eight, which spreads the cost of
        // the sweep: with 20 records it runs at the 18th removal, and a list shorter than 16 is
        // left alone.
        if (removedRecords * 2 < order.size() + 16) return;
        order.erase(std::remove_if(order.begin(), order.end(), [](const auto& r) { return r->removed; }),
                    order.end());
        removedRecords = 0;
    }

    // Counts one frame for a timer; true when it is due now.
    static bool advance(Timer& timer, float dt) {
        timer.elapsed += dt;
        timer.sinceLast += dt;
        if (timer.useDelay) {
            // The tolerance lets 0.4999995 pass for 0.5. Subtracting would then leave a small
            // negative remainder, hence the clamp to 0 below.
            if (timer.elapsed + kEpsilon < timer.delay) return false;
            // Time beyond the delay counts toward the first interval: delay 1 reached at 1.2 s
            // leaves 0.2, so with interval 0.5 the next call is 0.3 s away.
            timer.elapsed = std::max(0.0, timer.elapsed - timer.delay);
            timer.useDelay = false;
            return true;
        }
        if (timer.interval <= 0) {
            timer.elapsed = 0;
            return true;
        }
        if (timer.elapsed + kEpsilon < timer.interval) return false;
        // With interval 0.5, a single frame of 1.3 s leaves 0.8 here, which the fmod below cuts to
        // 0.3: one call now, and the next after another 0.2 s.
        timer.elapsed = std::max(0.0, timer.elapsed - timer.interval);
        // One call per frame at most: a long frame keeps the phase, not the missed calls.
        if (timer.elapsed >= timer.interval) timer.elapsed = std::fmod(timer.elapsed, timer.interval);
        return true;
    }
};

Scheduler* Scheduler::create() {
    auto* scheduler = new Scheduler();
    scheduler->autorelease();
    return scheduler;
}

Scheduler::Scheduler() : _state(std::make_unique<State>()) {}

Scheduler::~Scheduler() = default;

void Scheduler::scheduleUpdate(Ref* target, std::function<void(float)> callback, int priority, bool paused) {
    ENGINE_ASSERT_GL_THREAD();
    if (!target || !callback) {
        log(LogPriority::Error, kTag, "scheduleUpdate: needs a target and a callback");
        return;
    }
    State& s = *_state;
    State::Record* record = s.get(target, paused);
    s.cancelUpdate(*record);
    auto entry = std::make_shared<State::UpdateEntry>();
    entry->record = record;
    entry->callback = std::move(callback);
    entry->priority = priority;
    entry->sequence = ++s.sequence;
    // update() raises the counter before it runs callbacks. Scheduled during frame 6 this gives 7,
    // so the running frame skips the entry; scheduled between frames 5 and 6 it gives 6, the very
    // next one.
    entry->firstUpdate = s.updateCount + 1;
    // upper_bound lands behind entries of equal priority, which keeps them in scheduling order: a
    // new 0 among -1, 0, 0, 5 goes right before the 5.
    auto at = std::upper_bound(s.updates.begin(), s.updates.end(), priority,
                               [](int p, const auto& e) { return p < e->priority; });
    s.updates.insert(at, entry);
    record->update = entry;
}

void Scheduler::unscheduleUpdate(Ref* target) {
    State::Record* record = _state->find(target);
    if (!record) return;
    _state->cancelUpdate(*record);
    _state->pruneIfEmpty(*record);
}

bool Scheduler::isUpdateScheduled(const Ref* target) const {
    State::Record* record = _state->find(target);
    return record && record->update;
}

void Scheduler::schedule(std::function<void(float)> callback, Ref* target, float interval, unsigned repeat,
                         float delay, bool paused, const std::string& key) {
    if (key.empty()) {
        log(LogPriority::Error, kTag, "schedule: a keyed schedule needs a key");
        return;
    }
    scheduleEntry(key, false, std::move(callback), target, interval, repeat, delay, paused);
}

void Scheduler::schedule(std::function<void(float)> callback, Ref* target, float interval, bool paused,
                         const std::string& key) {
    schedule(std::move(callback), target, interval, REPEAT_FOREVER, 0.0f, paused, key);
}

void Scheduler::unschedule(const std::string& key, Ref* target) {
    unscheduleEntry(key, false, target);
}

bool Scheduler::isScheduled(const std::string& key, const Ref* target) const {
    return isEntryScheduled(key, false, target);
}

void Scheduler::scheduleEntry(const std::string& key, bool member, std::function<void(float)> callback,
                              Ref* target, float interval, unsigned repeat, float delay, bool paused) {
    ENGINE_ASSERT_GL_THREAD();
    if (!target || !callback) {
        // A member key is raw pointer bytes, not printable text, so the log shows a placeholder
        // for it.
        log(LogPriority::Error, kTag, "schedule: needs a target and a callback (key \"%s\")",
            member ? "<member>" : key.c_str());
        return;
    }
    State& s = *_state;
    State::Record* record = s.get(target, paused);
    auto timer = std::make_shared<State::Timer>();
    timer->key = key;
    timer->member = member;
    timer->callback = std::move(callback);
    timer->interval = std::max(0.0f, interval);
    timer->delay = std::max(0.0f, delay);
    timer->useDelay = timer->delay > 0;
    timer->repeat = repeat;
    timer->firstUpdate = s.updateCount + 1;
    // Replacing in place keeps the timer's position among the target's timers. A frame in progress
    // may still hold the old one in its copy, and the flag makes it skip that one.
    if (auto* existing = s.findTimer(*record, key, member)) {
        (*existing)->cancelled = true;
        *existing = timer;
    } else {
        record->timers.push_back(timer);
    }
}

void Scheduler::unscheduleEntry(const std::string& key, bool member, Ref* target) {
    State::Record* record = _state->find(target);
    if (!record) return;
    if (auto* timer = _state->findTimer(*record, key, member)) _state->removeTimer(*record, **timer);
}

bool Scheduler::isEntryScheduled(const std::string& key, bool member, const Ref* target) const {
    State::Record* record = _state->find(target);
    return record && _state->findTimer(*record, key, member) != nullptr;
}

void Scheduler::unscheduleAllForTarget(Ref* target) {
    // Drops the whole record, pause state included.
    if (State::Record* record = _state->find(target)) _state->removeRecord(*record);
}

void Scheduler::unscheduleAll() {
    // Walks a copy because removeRecord() may compact `order` in mid-loop; the copy also keeps
    // each record alive during its call.
    auto order = _state->order;
    for (auto& record : order)
        _state->removeRecord(*record);
}

void Scheduler::pauseTarget(Ref* target) {
    if (State::Record* record = _state->find(target)) record->paused = true;
}

void Scheduler::resumeTarget(Ref* target) {
    State::Record* record = _state->find(target);
    if (!record) return;
    record->paused = false;
    // The record may have been kept only because it was paused.
    _state->pruneIfEmpty(*record);
}

bool Scheduler::isTargetPaused(const Ref* target) const {
    State::Record* record = _state->find(target);
    return record && record->paused;
}

void Scheduler::runOnGLThread(std::function<void()> function) {
    if (!function) return;
    std::lock_guard<std::mutex> lock(_state->queueMutex);
    _state->queue.push_back(std::move(function));
}

namespace {
// The entries of `owners` as plain pointers, in the storage of the last walk, whose room
// is kept between frames.
template <class T, class Owners>
std::vector<T*> walkOver(std::vector<T*>& storage, const Owners& owners) {
    // Taking the storage leaves it empty, so a nested update() builds its own list and does not
    // overwrite the one being walked.
    std::vector<T*> walk;
    walk.swap(storage);
    walk.clear();
    for (const auto& owner : owners)
        walk.push_back(owner.get());
    return walk;
}
}  // namespace

void Scheduler::update(float dt) {
    ENGINE_ASSERT_GL_THREAD();
    State& s = *_state;
    const uint64_t frame = ++s.updateCount;
    ++s.updating;

    std::vector<State::UpdateEntry*> updates = walkOver(s.updateWalk, s.updates);
    for (State::UpdateEntry* entry : updates) {
        if (entry->cancelled || entry->firstUpdate > frame) continue;
        State::Record& record = *entry->record;
        if (record.paused) continue;
        // Catches a target that died without unscheduling, before its callback could use it.
        if (!record.alive.get()) {
            s.removeRecord(record);
            continue;
        }
        // A replacement is a new entry, so this one's function stays intact during its call.
        entry->callback(dt);
    }

    std::vector<State::Record*> order = walkOver(s.orderWalk, s.order);
    for (State::Record* record : order) {
        if (record->removed || record->paused) continue;
        if (!record->alive.get()) {
            s.removeRecord(*record);
            continue;
        }
        // Copies shared pointers, since a callback may unschedule its own timer and the function
        // must outlive its call.
        auto timers = record->timers;
        for (const auto& timer : timers) {
            // Checked before each timer because the previous callback may have paused or removed
            // the target; the remaining timers then count no time for this frame.
            if (record->removed || record->paused) break;
            if (timer->cancelled || timer->firstUpdate > frame) continue;
            if (!State::advance(*timer, dt)) continue;
            float passed = static_cast<float>(timer->sinceLast);
            timer->sinceLast = 0;
            ++timer->executed;
            timer->callback(passed);
            // The count was raised before the call, so repeat 2 ends with the third. A timer
            // cancelled by its own callback has already left the list, perhaps replaced under the
            // same key.
            bool exhausted = timer->repeat != REPEAT_FOREVER && timer->executed > timer->repeat;
            if (exhausted && !timer->cancelled) s.removeTimer(*record, *timer);
        }
    }

    --s.updating;
    // Hands the buffers back for their capacity; walkOver() clears the old pointers before the
    // next use.
    s.updateWalk.swap(updates);
    s.orderWalk.swap(order);
    // An outer walk may still use its plain pointers, so only the outermost call cleans up.
    if (!s.updating) {
        s.retired.clear();
        s.compact();
    }

    // The queue is swapped out under the lock and run without it, so a queued function can call
    // runOnGLThread() without a deadlock. What it adds waits for the next update().
    std::vector<std::function<void()>> queued;
    {
        std::lock_guard<std::mutex> lock(s.queueMutex);
        queued.swap(s.queue);
    }
    for (auto& function : queued)
        function();
}

}  // namespace engine
