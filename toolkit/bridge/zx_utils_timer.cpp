/*
 * Puts the bridge's delayed work on the engine's scheduler, with one shared object as the target
 * of every schedule. One-shot functions get a numbered key each, while the host's reply has a
 * fixed key and repeating work uses the caller's key. A report waits in the shared host state
 * until onTimer takes it out and passes it to the callback, so the callback runs from the
 * scheduler and not inside the code that made the report.
 */
#include "toolkit/bridge/zx_utils_timer.h"

#include <utility>

#include "engine/scene/director.h"
#include "engine/scene/scheduler.h"
#include "toolkit/bridge/zx_utils_state.h"

namespace {

ZXUtilsTimer* s_shared = nullptr;
// Numbers the one-shot schedules of every timer from 1.
unsigned s_counter = 0;

const char* kReplyKey = "_utilsTimerReply";

engine::Scheduler* scheduler() {
    return engine::Director::getInstance()->getScheduler();
}

}  // namespace

ZXUtilsTimer* ZXUtilsTimer::getInstance() {
    if (!s_shared) s_shared = new ZXUtilsTimer();
    return s_shared;
}

ZXUtilsTimer* ZXUtilsTimer::getExistingInstance() {
    return s_shared;
}

void ZXUtilsTimer::destroyInstance() {
    s_counter = 0;
    if (!s_shared) return;
    // The scheduler notices a dead target and drops its schedules; asking the director
    // here could build a new one during teardown.
    std::exchange(s_shared, nullptr)->release();
}

void ZXUtilsTimer::delayExecute(float delay, std::function<void(float)> function) {
    getInstance()->execute(delay, std::move(function));
}

// Interval 0 and repeat 0 mean a single run after the delay. The counter gives each call its own
// key, so several waiting functions exist side by side.
void ZXUtilsTimer::execute(float delay, std::function<void(float)> function) {
    std::string key = "_utilsTimer" + std::to_string(++s_counter);
    scheduler()->schedule(std::move(function), this, 0, 0, delay, false, key);
}

void ZXUtilsTimer::start() {
    scheduler()->schedule([this](float dt) { onTimer(dt); }, this, 0, 0, 0, false, kReplyKey);
}

void ZXUtilsTimer::onTimer(float) {
    auto& host = zx_utils_detail::hostState();
    if (!host.reportPending) return;
    int result = host.lastResult;
    std::string text = std::move(host.lastText);
    host.lastText.clear();
    // The flag and the text are cleared before the callback runs, so a report made inside the
    // callback stays pending and is not wiped afterwards. With no callback set, the report is
    // dropped.
    host.reportPending = false;
    ZXHostCallback callback = host.reply;
    if (callback) callback(result, text);
}

void ZXUtilsTimer::scheduleEveryFrame(const std::string& key, float delay,
                                      std::function<void(float)> function) {
    scheduler()->schedule(std::move(function), this, 0, engine::Scheduler::REPEAT_FOREVER, delay, false, key);
}

void ZXUtilsTimer::unschedule(const std::string& key) {
    scheduler()->unschedule(key, this);
}

bool ZXUtilsTimer::isScheduled(const std::string& key) const {
    return scheduler()->isScheduled(key, const_cast<ZXUtilsTimer*>(this));
}
