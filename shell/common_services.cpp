// The game's fixed ad placements and analytics around them, the rating prompts and the
// device services, over the toolkit's host services.
#include <algorithm>

#include "engine/base/log.h"
#include "engine/platform/gl_view.h"
#include "engine/platform/settings_store.h"
#include "engine/scene/director.h"
#include "shell/common.h"
#include "shell/config/common_template.h"
#include "toolkit/bridge/host_actions.h"
#include "toolkit/bridge/zx_utils.h"

namespace {

const char* const kTag = "ZXUtils";
const char* const kFirstRateShownKey = "first_rate_show";
// The banner's place for the host: centred horizontally, -1 the top and -2 the bottom.
constexpr char kBannerPosition = '5';
// Equal to kBannerBottom by value only: this one goes in as the horizontal code, the other as the
// vertical one.
constexpr float kBannerCentred = -2;
constexpr float kBannerTop = -1;
constexpr float kBannerBottom = -2;
// 16:9; a window exactly that shape is not wide.
constexpr float kWideScreenRatio = 1.7777778f;

// Looks the row up on each call. Without the row the address is empty, and both callers pass it on
// unchanged.
std::string storeAddress() {
    const CommonTemplate* row = ConfigDataTemplate<CommonTemplate>::Tem("Google:THIS_APP_STORE_URL");
    return row ? row->Value : "";
}

}  // namespace

void Common::showAds(bool top) {
    ZXUtils::showAds("", kBannerPosition, kBannerCentred, top ? kBannerTop : kBannerBottom, 0, 0,
                     ZXAlignmentNone, engine::Vec2());
}

void Common::showAds() {
    // Any last vertical code other than -1 counts as the bottom, so a banner placed with -2
    // returns there.
    showAds(ZXUtils::getAdsLastPosY() == static_cast<int>(kBannerTop));
}

engine::Size Common::getAdsSize() {
    return ZXUtils::getAdsSize(kBannerPosition);
}

void Common::showChartBoost(int location, bool force, bool force2) {
    engine::log(engine::LogPriority::Debug, kTag, "%s: %s", "showChartBoost", "show chartboost");
    // The location comes first in this method but last in the host call, whose first argument is
    // fixed at 1.
    ZXUtils::showChartboost(1, force, force2, location);
    ZXUtils::umengEvent0("watchInterstitial");
}

void Common::showChartBoostOnPlayButton(bool flag) {
    ZXUtils::showChartboostOnPlayButton(flag, true, true, 1);
    // Sent even when nothing was shown: the host's analytics series counts presses.
    ZXUtils::umengEvent0("watchInterstitial");
}

bool Common::playGetFreeRewardVideo(const std::string& key) {
    bool asked = ZXUtils::playGetFreeRewardVideo(key);
    // Sent for refused requests as well, so the event counts requests rather than videos shown.
    ZXUtils::umengEvent0("watchVideo");
    return asked;
}

std::string Common::getUniqueDeviceIdentifier() {
    std::string id = ZXUtils::callaction_retstr(HostAction::DeviceIdentifier, "");
    // The second kind is asked for only when the first is empty; if both are, the caller gets an
    // empty text.
    if (id.empty()) id = ZXUtils::callaction_retstr(HostAction::DeviceIdentifier2, "");
    return id;
}

void Common::showHuaweiSignInButton() {
    ZXUtils::callaction_void(HostAction::ShowSignInButton, "");
}

void Common::hideHuaweiSignInButton() {
    ZXUtils::callaction_void(HostAction::HideSignInButton, "");
}

// Dividing the longer side by the shorter makes orientation irrelevant: 2400 x 1080 and 1080 x
// 2400 both give about 2.22 and count as wide.
bool Common::isWideScreenDevice() {
    engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
    if (!view) return false;
    engine::Size frame = view->getFrameSize();
    float longer = std::max(frame.width, frame.height);
    float shorter = std::min(frame.width, frame.height);
    // The first test prevents a division by zero, so a frame without size is not wide, just as
    // when there is no view.
    return shorter > 0 && longer / shorter > kWideScreenRatio;
}

void Common::showFirstTimeRate() {
    auto& settings = engine::SettingsStore::getInstance();
    if (settings.getBoolForKey(kFirstRateShownKey, false)) return;
    ZXUtils::firstTimeRating(nullptr, "", storeAddress());
    // Stored whatever the player does with the prompt, since no outcome is read. The flush writes
    // it at once, so that closing the game soon afterwards does not bring the prompt back.
    settings.setBoolForKey(kFirstRateShownKey, true);
    settings.flush();
}

// Unlike showFirstTimeRate, this neither reads nor sets the shown flag, so it asks the host to
// open the page on every call.
void Common::directJumpRate() {
    ZXUtils::openURL(storeAddress());
}
