/*
 * Arms delayed callbacks on the director's scheduler and, when one fires, passes app data to
 * ZXUtils. The start and resume handlers are separate so that each can wait on its own, but both
 * end in sendSessionServices. The scheduler is remembered weakly for the destructor.
 */
#include "shell/launch_timer.h"

#include "engine/scene/director.h"
#include "engine/scene/scheduler.h"
#include "shell/config/common_template.h"
#include "toolkit/bridge/zx_utils.h"

namespace {

const char* const kStoreWithoutServices = "Huawei_InTouch";

std::string commonValue(const std::string& name) {
    // The name is looked up behind a fixed prefix, so "THIS_APP_ID" reads the row
    // "Google:THIS_APP_ID"; a missing row gives "".
    const CommonTemplate* row = ConfigDataTemplate<CommonTemplate>::Tem("Google" + std::string(":") + name);
    return row ? row->Value : "";
}

}  // namespace

LaunchTimer::~LaunchTimer() {
    // Callbacks still waiting would otherwise run on a destroyed object. The weak reference covers
    // a scheduler that went first.
    if (engine::Scheduler* scheduler = _scheduler.get()) scheduler->unscheduleAllForTarget(this);
}

void LaunchTimer::sessionStart() {
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    _scheduler = scheduler;
    scheduler->schedule(&LaunchTimer::onSessionStartTimer, this, 0, 0, kDelaySeconds, false);
}

void LaunchTimer::sessionResume() {
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    _scheduler = scheduler;
    scheduler->schedule(&LaunchTimer::onSessionResumeTimer, this, 0, 0, kDelaySeconds, false);
}

void LaunchTimer::onSessionStartTimer(float) {
    sendSessionServices();
}

void LaunchTimer::onSessionResumeTimer(float) {
    sendSessionServices();
}

void LaunchTimer::sendSessionServices() {
    // On this store neither call below is made.
    if (ZXUtils::getPlatformStoreName() == kStoreWithoutServices) return;
    std::string appId = commonValue("THIS_APP_ID");
    ZXUtils::updateMoreGameData("", true, appId.c_str());
    ZXUtils::checkRatingOnStartup(nullptr, "", commonValue("THIS_APP_STORE_URL"), false);
}
