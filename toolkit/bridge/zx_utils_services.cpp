// The host services: every platform service is one host action (host_actions.h) sent
// through one of the three bridge calls, with the little logic that sits in the wrappers:
// the ads switch, the counted interstitial, the rewarded-video bookkeeping, pixel
// conversion of banner coordinates and the cached answers. Host answers are outside
// input: they are read defensively here, where they enter.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "engine/base/log.h"
#include "engine/platform/file_utils.h"
#include "engine/platform/settings_store.h"
#include "engine/scene/director.h"
#include "toolkit/bridge/host_actions.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/bridge/zx_utils_state.h"

namespace {

// Packs the arguments of each call into one text, sends it with a HostAction number, and turns any
// text answer back into a boolean, number, size or path. Fields are joined by '|' or ',' and both
// the separator and the field order belong to the contract with the host. What must outlast a call
// sits in the file-wide s: the ads switch, the interstitial counter, cached answers and the
// rewarded-video times. The ads switch is tested here before anything is sent, while showAds and
// updateMoreGameData also need ZXUtils::start to have run. Rewarded videos span two calls:
// playGetFreeRewardVideo stores the key, and the later host report unlocks it.
const char* kTag = "ZXUtils";
// The maker's page of all its games, opened by openAlbumPage without an address.
const char* kMakerAlbumPage = "https://play.google.com/store/apps/developer?id=Orvane";
// Host texts longer than this are not taken as a path.
constexpr std::size_t kMaxPathLength = 4096;
// No screen is wider or taller; a larger banner size is not a size.
constexpr float kMaxBannerPixels = 65536;

// One entry per reward key. Locking a key again clears watched but keeps time, so the waiting
// interval still runs from the last unlock.
struct GetFreeUnlockedInfo {
    bool watched = false;
    int64_t time = 0;  // ms of the engine clock when last marked watched
};

// resetServices assigns a fresh object, so every field needs its start value here; one without an
// initialiser would not be reset properly.
struct ServicesState {
    bool adsDisabled = false;
    // The y last passed to showAds, in design units and cut to an integer, not the converted pixel
    // value; -1 before the first call.
    int lastBannerY = -1;
    int interstitialCounter = 0;
    std::string deviceType;
    std::string storeName;
    std::string channel;
    // -1: not computed yet.
    int isIPhone5 = -1;
    int isLowPerformance = -1;
    int isIosLowPerformance = -1;
    std::map<std::string, GetFreeUnlockedInfo> watched;
    // Written by playGetFreeRewardVideo and read by handleActionCallback when the host reports the
    // video as watched.
    std::string lastRewardKey;
    // Zero or less turns the waiting time between two videos of the same key off.
    float rewardIntervalSeconds = 0;
};
ServicesState s;

// A channel and the suffix its package names carry.
struct ChannelSuffix {
    const char* channel;
    const char* suffix;
};
// Names are compared whole, so the order of the rows does not matter. A channel without a row
// leaves package names unchanged.
const ChannelSuffix kChannelSuffixes[] = {
    {"HUAWEI", ".huawei"},
    {"HIAPP", ".huawei.hiapp"},
    {"M4399", ".m4399"},
    {"XIAOMI", ".mi"},
    {"ALI", ".uc"},
    {"WANDOUJIA", ".wdj"},
    {"OPPO", ".nearme.gamecenter"},
    {"VIVO", ".vivo"},
};

const char* flag(bool value) {
    return value ? "1" : "0";
}
// Building a std::string from a null pointer is undefined. This turns a left-out argument into an
// empty field, so the fields after it keep their places.
std::string orEmpty(const char* text) {
    return text ? text : "";
}

// The attribute lets the compiler check the arguments against the pattern, which a variadic
// function cannot do itself.
std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
// Tries a stack buffer first and allocates only for long texts. vsnprintf returns the length
// without the terminator: 511 characters still fit in the 512 bytes, while 512 take the second
// pass with a string of 513.
std::string format(const char* pattern, ...) {
    char buffer[512];
    va_list args;
    va_start(args, pattern);
    int n = std::vsnprintf(buffer, sizeof buffer, pattern, args);
    va_end(args);
    if (n < 0) return "";
    if (static_cast<std::size_t>(n) < sizeof buffer) return buffer;
    std::string big(static_cast<std::size_t>(n) + 1, '\0');
    // The first pass has used up the argument list, so it must be started again before the second.
    va_start(args, pattern);
    std::vsnprintf(big.data(), big.size(), pattern, args);
    va_end(args);
    // Cuts off the terminator, which needed room during printing but is not part of the text.
    big.resize(static_cast<std::size_t>(n));
    return big;
}

// Wrappers that need ZXUtils::start refuse and end the engine: the game forgot its start-up.
bool requireStarted(const char* caller) {
    if (ZXUtils::isStarted()) return true;
    engine::log(engine::LogPriority::Debug, kTag, "%s: %s", caller, "please call ::start");
    engine::Director::getInstance()->end();
    return false;
}

}  // namespace

// Accepts an absolute path of at most kMaxPathLength bytes without control characters or a ".."
// component. Only the text is examined, so an accepted folder need not exist.
bool zx_utils_detail::isSafeHostFolder(const std::string& path) {
    if (path.empty() || path[0] != '/' || path.size() > kMaxPathLength) return false;
    // The bytes are read as unsigned: with a signed char, the bytes of a UTF-8 name would be
    // negative and fall below 0x20.
    for (unsigned char c : path)
        if (c < 0x20 || c == 0x7f) return false;
    std::size_t start = 0;
    // Goes through the components between slashes. "/a/../b" gives "", "a" and then "..", which
    // refuses it, while "/a/..b" passes because that component has three characters. For the last
    // component end is path.size(), so start moves one past it and the loop stops.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        if (end - start == 2 && path.compare(start, 2, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

namespace {

// The comparison is exact, so an empty answer from the host reads as false for every value
// expected in this file.
bool answerIs(int action, const char* expected) {
    return ZXUtils::callaction_retstr(action, "") == expected;
}

// A text answer kept for the run once the host gives one.
const std::string& cachedAnswer(std::string& cache, int action) {
    if (cache.empty()) cache = ZXUtils::callaction_retstr(action, "");
    return cache;
}

// Keeps a yes or no only once the device type is known. While the type is empty it returns false
// and leaves the cache at -1, so a later call can still find the real result.
bool cachedTest(int& cache, bool (*test)(const std::string&)) {
    if (cache >= 0) return cache == 1;
    // getDeviceType returns by value; binding the result to a const reference keeps it alive until
    // the function ends.
    const std::string& type = ZXUtils::getDeviceType();
    if (type.empty()) return false;
    cache = test(type) ? 1 : 0;
    return cache == 1;
}

bool isIosLowPerformanceType(const std::string& type) {
    return type == "iPad1" || type == "iPhone";
}

}  // namespace

// Drops the cached host answers too, so the next getDeviceType or getOrvaneChannel asks the host
// again.
void zx_utils_detail::resetServices() {
    s = ServicesState();
}

// ---- Links, mail, messages and sharing ----

void ZXUtils::openURL(const std::string& address) {
    callaction_void(HostAction::OpenURL, address);
}

// Only a null address selects the default page; an empty string is sent on as it is.
void ZXUtils::openAlbumPage(const char* address) {
    callaction_void(HostAction::OpenURL, address ? address : kMakerAlbumPage);
}

void ZXUtils::sendEMail(const char* to, const char* subject, const char* body, const char* attachment) {
    callaction_void(HostAction::SendEMail,
                    orEmpty(to) + "|" + orEmpty(subject) + "|" + orEmpty(body) + "|" + orEmpty(attachment));
}

void ZXUtils::showMessageYesNo(const std::string& text, int tag, ZXHostCallback callback) {
    callaction_void_callback(HostAction::MessageYesNo, tag, text, std::move(callback));
}

// Sends the same action as the overload without a title; the title and '|' in front of the text
// are the only difference.
void ZXUtils::showMessageYesNo(const std::string& title, const std::string& text, int tag,
                               ZXHostCallback callback) {
    callaction_void_callback(HostAction::MessageYesNo, tag, title + "|" + text, std::move(callback));
}

// Goes out with tag -1 and an empty callback, as nothing in the game waits for the answer.
void ZXUtils::showMessage(const std::string& text) {
    callaction_void_callback(HostAction::Message, -1, text, ZXHostCallback());
}

void ZXUtils::showMessage(const std::string& title, const std::string& text) {
    callaction_void_callback(HostAction::Message, -1, title + "|" + text, ZXHostCallback());
}

void ZXUtils::showMessage3Button(const std::string& text, int tag, ZXHostCallback callback) {
    callaction_void_callback(HostAction::Message3Button, tag, text, std::move(callback));
}

// The text has three to five fields, because null buttons are left out rather than sent empty.
// With button2 null and button3 "C" the result is title|text|button1|C, where C takes the second
// button's place, so pass button2 whenever button3 is used.
void ZXUtils::showMessage3Button(const char* title, const std::string& text, const std::string& button1,
                                 const char* button2, const char* button3, int tag, ZXHostCallback callback) {
    std::string data = orEmpty(title) + "|" + text + "|" + button1;
    if (button2) data += std::string("|") + button2;
    if (button3) data += std::string("|") + button3;
    callaction_void_callback(HostAction::Message3Button, tag, data, std::move(callback));
}

// The application id comes first in the text although it is the last parameter; richSharePhoto
// leaves it empty and sends "|path|text".
void ZXUtils::sharePhoto(const std::string& path, const std::string& text, const std::string& applicationId) {
    callaction_void(HostAction::SharePhoto, applicationId + "|" + path + "|" + text);
}

void ZXUtils::facebookUploadPhoto(const std::string& path, const std::string& text,
                                  const std::string& applicationId) {
    sharePhoto(path, text, applicationId);
}

void ZXUtils::richSharePhoto(const std::string& path, const std::string& text) {
    sharePhoto(path, text, "");
}

void ZXUtils::showAwardDialog(const std::string& a, const std::string& b) {
    callaction_void(HostAction::AwardDialog, a + "|" + b);
}

void ZXUtils::showForParentDialog(const std::string& a, const std::string& b) {
    callaction_void(HostAction::ForParentDialog, a + "|" + b);
}

void ZXUtils::showVerificationDialog(int number) {
    callaction_void(HostAction::VerificationDialog, std::to_string(number));
}

void ZXUtils::playVibrateEffect() {
    callaction_void(HostAction::Vibrate, "");
}

// The unnamed bool is not sent; the two selectors below put their flag into extra instead. Seven
// fields go out: selecting from the album with a true flag sends "|0|0|0|0|0|OPEN_ALBUM,1".
void ZXUtils::showARCamera(int tag, const std::string& data, bool f1, bool f2, bool f3, bool f4, bool f5,
                           ZXHostCallback callback, bool, const std::string& extra) {
    std::string text = data + "|" + flag(f1) + "|" + flag(f2) + "|" + flag(f3) + "|" + flag(f4) + "|" +
                       flag(f5) + "|" + extra;
    callaction_void_callback(HostAction::Camera, tag, text, std::move(callback));
}

void ZXUtils::selectPhotoFromDeviceAlbum(int tag, ZXHostCallback callback, bool flagValue) {
    showARCamera(tag, "", false, false, false, false, false, std::move(callback), flagValue,
                 std::string("OPEN_ALBUM,") + flag(flagValue));
}

void ZXUtils::selectPhotoFromDeviceCamera(int tag, ZXHostCallback callback, bool flagValue) {
    showARCamera(tag, "", false, false, false, false, false, std::move(callback), flagValue,
                 std::string("OPEN_CAMERA,") + flag(flagValue));
}

// Both rectangles are converted from design units to runtime pixels and written as "x,y,w,h"
// inside one '|' field. Origins are converted with the edge alignment, while sizes take none.
void ZXUtils::playVideo(const std::string& file, ZXHostCallback callback, const char* skipImage,
                        const engine::Rect& videoRect, const engine::Rect& skipRect) {
    auto pixels = [](const engine::Rect& r) {
        return format("%d,%d,%d,%d", design2RuntimeX(r.origin.x, ZXAlignmentEdge),
                      design2RuntimeY(r.origin.y, ZXAlignmentEdge), design2RuntimeW(r.size.width),
                      design2RuntimeH(r.size.height));
    };
    callaction_void_callback(
        HostAction::PlayVideo, 0,
        file + "|" + orEmpty(skipImage) + "|" + pixels(videoRect) + "|" + pixels(skipRect),
        std::move(callback));
}

// ---- Banner and more-games button ----

void ZXUtils::showAds(const std::string& adId, char position, float x, float y, float w, float h,
                      int alignment, const engine::Vec2& offset) {
    if (!requireStarted("showAds")) return;
    // Stored before the ads switch is tested, so getAdsLastPosY follows the requested position
    // even while ads are disabled.
    s.lastBannerY = static_cast<int>(y);
    if (s.adsDisabled) return;
    // Negative positions and sizes of zero or less are not converted but only cut to integers, so
    // the host receives them as the caller gave them: x = -1 stays -1 and w = 0 stays 0.
    int px = x >= 0 ? design2RuntimeX(x, alignment) : static_cast<int>(x);
    int py = y >= 0 ? design2RuntimeY(y, alignment) : static_cast<int>(y);
    int pw = w > 0 ? design2RuntimeW(w) : static_cast<int>(w);
    int ph = h > 0 ? design2RuntimeH(h) : static_cast<int>(h);
    // The offset is a distance, not a place on the screen, so it goes through the width and height
    // conversions, which take no alignment.
    callaction_void(HostAction::ShowBanner,
                    format("%c,%d,%d,%d,%d,%s,%d,%d", position, px, py, pw, ph, adId.c_str(),
                           design2RuntimeW(offset.x), design2RuntimeH(offset.y)));
}

// Does not look at the ads switch, so a banner shown before ads were disabled can still be taken
// down.
void ZXUtils::hideAds() {
    callaction_void(HostAction::HideBanner, "");
}

// Converts coordinates as showAds does, but tests neither the start-up nor the ads switch, and the
// position letter follows the four numbers instead of leading the text.
void ZXUtils::showMoreGameButton(float x, float y, float w, float h, const std::string& image,
                                 const std::string& image2, int alignment, char position) {
    int px = x >= 0 ? design2RuntimeX(x, alignment) : static_cast<int>(x);
    int py = y >= 0 ? design2RuntimeY(y, alignment) : static_cast<int>(y);
    int pw = w > 0 ? design2RuntimeW(w) : static_cast<int>(w);
    int ph = h > 0 ? design2RuntimeH(h) : static_cast<int>(h);
    callaction_void(HostAction::ShowMoreGameButton,
                    format("%d,%d,%d,%d,%c,%s,%s", px, py, pw, ph, position, image.c_str(), image2.c_str()));
}

void ZXUtils::hideMoreGameButton() {
    callaction_void(HostAction::HideMoreGameButton, "");
}

engine::Size ZXUtils::getAdsSize(char position) {
    std::string answer = callaction_retstr(HostAction::AdsSize, std::string(1, position));
    float w = 0, h = 0;
    parsePositionString(answer, w, h);
    // The tests are written as negations so that NaN is refused as well: each comparison with NaN
    // is false. They must stay ahead of the casts below, since converting a float outside the
    // range of int is undefined.
    if (!(w >= 0 && w <= kMaxBannerPixels) || !(h >= 0 && h <= kMaxBannerPixels)) {
        engine::log(engine::LogPriority::Debug, kTag, "getAdsSize: unusable answer %s", answer.c_str());
        return {};
    }
    return {runtime2DesignW(static_cast<int>(w)), runtime2DesignH(static_cast<int>(h))};
}

// Sends nothing to the host, so a banner already on screen needs hideAds as well. The switch stops
// banners, interstitials and full-screen ads, but not rewarded videos or the offerwall. It is held
// in memory and starts as false in each run.
void ZXUtils::setAdsDisabled(bool disabled) {
    s.adsDisabled = disabled;
}
bool ZXUtils::isAdsDisabled() {
    return s.adsDisabled;
}
int ZXUtils::getAdsLastPosY() {
    return s.lastBannerY;
}
bool ZXUtils::isAdsVisible() {
    return answerIs(HostAction::AdsVisible, "Y");
}
bool ZXUtils::isAdsReallyVisible() {
    return answerIs(HostAction::AdsReallyVisible, "Y");
}

// ---- Interstitials ----

void ZXUtils::showChartboost(int location) {
    if (s.adsDisabled) return;
    callaction_void(HostAction::Interstitial, std::to_string(location));
}

// Shows an interstitial on every count-th call: with count 3, calls one and two only count, and
// the third shows it and starts again from zero. The resume, start-up and play-button wrappers
// share this counter. A forced call resets it too, as does one that the ads switch silences.
void ZXUtils::showChartboost(int count, bool force, bool force2, int location) {
    ++s.interstitialCounter;
    if (s.interstitialCounter == count || force || force2) {
        showChartboost(location);
        s.interstitialCounter = 0;
    }
}

void ZXUtils::showChartboostOnAppResume(bool force, bool force2, int count) {
    showChartboost(count, force, force2, ZXChartboostLocationResume);
}

void ZXUtils::showChartboostOnAppStartup(bool skip, bool force, bool force2, int count) {
    // Returns before the counter moves, so skipped start-ups are not counted. Because of how
    // start() moves its flags on, isFirstRunAfterInstall is true in the first two launches, and
    // the third is the first that can count.
    if (skip || isFirstRunAfterInstall()) return;
    showChartboost(count, force, force2, ZXChartboostLocationStartup);
}

// The first parameter is ignored. A click refused by canClick neither counts nor uses up the
// ad-free first play.
void ZXUtils::showChartboostOnPlayButton(bool, bool force, bool force2, int count) {
    if (!canClick("playClick", 3000)) return;
    auto& settings = engine::SettingsStore::getInstance();
    // The first accepted press shows no ad and does not count. This is remembered in the settings
    // store, so it happens once per installation and not once per run.
    if (settings.getBoolForKey("isFirstPlay", true)) {
        settings.setBoolForKey("isFirstPlay", false);
        settings.flush();
        return;
    }
    showChartboost(count, force, force2, ZXChartboostLocationStartup);
}

void ZXUtils::prepareAdsFullScreen(const std::string& id) {
    if (s.adsDisabled) return;
    callaction_void(HostAction::PrepareFullScreenAd, id);
}

void ZXUtils::showAdsFullScreen() {
    if (s.adsDisabled) return;
    callaction_void(HostAction::ShowFullScreenAd, "");
}

bool ZXUtils::isInterstitialReady() {
    // With ads disabled the host is not asked at all, in line with showChartboost, which would
    // show nothing.
    if (s.adsDisabled) return false;
    return answerIs(HostAction::InterstitialReady, "1");
}

void ZXUtils::setChartboostParentControlEnabled() {
    callaction_void(HostAction::ChartboostParentControl, "");
}

// ---- Rewarded videos ----

bool ZXUtils::playGetFreeRewardVideo(const std::string& key) {
    // A refused click leaves lastRewardKey alone, so a video already under way still unlocks its
    // own key.
    if (!canClick("_playGetFree_", 2000)) return false;
    // The key is stored before the action is sent, because the watched report carries no key and
    // unlocks whatever is stored here. The true returned below means that the request was sent,
    // not that a video was seen.
    s.lastRewardKey = key;
    callaction_void(HostAction::PlayRewardVideo, "");
    return true;
}

// A key unlocked less than the interval ago is not ready, whatever the host has. With 60 seconds
// and an unlock at 100000 ms, a call at 159999 returns false and one at 160000 asks the host. Keys
// without an entry go straight to the host.
bool ZXUtils::isGetFreeRewardVideoReady(const std::string& key) {
    if (s.rewardIntervalSeconds > 0) {
        auto it = s.watched.find(key);
        if (it != s.watched.end() &&
            static_cast<double>(millisecond() - it->second.time) < s.rewardIntervalSeconds * 1000.0) {
            return false;
        }
    }
    return answerIs(HostAction::RewardVideoReady, "1");
}

std::string ZXUtils::getLastRewardVideoLockKey() {
    return s.lastRewardKey;
}
void ZXUtils::setGetFreeRewardIntervalTime(float seconds) {
    s.rewardIntervalSeconds = seconds;
}

// Looks up with find, as operator[] would add an entry for each key asked about. The interval
// plays no part: an unlocked key stays unlocked until it is locked or the state is reset.
bool ZXUtils::isGetFreeUnlocked(const std::string& key) {
    auto it = s.watched.find(key);
    return it != s.watched.end() && it->second.watched;
}

// Locking an unknown key adds no entry. Each unlock, even of a key already unlocked, renews the
// time that isGetFreeRewardVideoReady measures from.
void ZXUtils::setGetFreeUnlocked(const std::string& key, bool unlocked) {
    auto it = s.watched.find(key);
    if (it == s.watched.end()) {
        if (!unlocked) return;
        it = s.watched.emplace(key, GetFreeUnlockedInfo()).first;
    }
    it->second.watched = unlocked;
    if (unlocked) it->second.time = millisecond();
}

// ---- More games, rating, offerwall ----

void ZXUtils::updateMoreGameData(const std::string& data, bool flagValue, const char* applicationId) {
    if (!requireStarted("updateMoreGameData")) return;
    std::string id = orEmpty(applicationId);
    // A missing or placeholder id brings up an error message, but the data below is still sent.
    if (id.empty() || id == "debug_appid") showMessage("ERROR", "please set APPID");
    callaction_void(HostAction::UpdateMoreGameData, data + "," + flag(flagValue) + "," + id);
}

void ZXUtils::checkRatingOnStartup(const char* a, const std::string& b, const std::string& address,
                                   bool flagValue) {
    callaction_void(HostAction::RatingOnStartup,
                    orEmpty(a) + "," + b + "," + address + "," + flag(flagValue));
}

void ZXUtils::firstTimeRating(const char* a, const std::string& b, const std::string& address) {
    checkRatingOnStartup(a, b, address, false);
}

void ZXUtils::promptForRating(const char* a, const std::string& b, const std::string& address,
                              bool flagValue) {
    callaction_void(HostAction::PromptForRating,
                    orEmpty(a) + "," + b + "," + address + "," + flag(flagValue));
    // Prompts are also counted in analytics; checkRatingOnStartup sends no such event.
    umengEvent0("initiativeRate");
}

void ZXUtils::setMoreGameFolder(const std::string& folder) {
    callaction_void(HostAction::MoreGameFolder, folder);
}

void ZXUtils::showMoreGameDialog(const std::string& a, const std::string& b) {
    callaction_void(HostAction::ShowMoreGameDialog, a + "," + b);
}

bool ZXUtils::isMoreGameEnabled() {
    // Only a host that answers can enable it: "" (no answer) reads false like every boolean.
    std::string answer = callaction_retstr(HostAction::MoreGameEnabled, "");
    // Looser than answerIs: any text other than "0" counts as yes, so "1" and "Y" both enable it.
    return !answer.empty() && answer != "0";
}

void ZXUtils::setMoreGameDialogClickCallbackEnabled(bool enabled) {
    callaction_void(HostAction::MoreGameDialogClickCallback, flag(enabled));
}

void ZXUtils::setRateClickCallbackEnabled(bool enabled) {
    callaction_void(HostAction::RateClickCallback, flag(enabled));
}

void ZXUtils::setMoreGameEventCallbackEnabled() {
    callaction_void(HostAction::MoreGameEventCallback, "");
}
void ZXUtils::showOfferwall() {
    callaction_void(HostAction::ShowOfferwall, "");
}
bool ZXUtils::isOfferwallReady() {
    return answerIs(HostAction::OfferwallReady, "1");
}
void ZXUtils::checkOfferwallRewardOnStartup() {
    callaction_void(HostAction::OfferwallRewardOnStartup, "");
}

// ---- Analytics, voice, notifications ----

void ZXUtils::umengEvent(const std::string& name, const std::vector<std::string>& arguments) {
    std::string text = name;
    for (const auto& argument : arguments)
        text += "," + argument;
    callaction_void(HostAction::AnalyticsEvent, text);
}

void ZXUtils::umengEvent0(const std::string& name) {
    umengEvent(name, {});
}
void ZXUtils::umengEvent1(const std::string& name, const std::string& argument) {
    umengEvent(name, {argument});
}

void ZXUtils::talkingStartRecord(float a, float b, float c, bool flagValue, float d, int tag,
                                 ZXHostCallback callback) {
    callaction_void_callback(HostAction::TalkingStartRecord, tag,
                             format("%f,%f,%f,%c,%f", a, b, c, flagValue ? '1' : '0', d),
                             std::move(callback));
}

void ZXUtils::talkingStopRecord() {
    callaction_void(HostAction::TalkingStopRecord, "");
}

void ZXUtils::talkingStartPlayLast(float x, int tag, ZXHostCallback callback) {
    callaction_void_callback(HostAction::TalkingStartPlayLast, tag, format("%f", x), std::move(callback));
}

void ZXUtils::talkingStopPlaying(bool flagValue) {
    callaction_void(HostAction::TalkingStopPlaying, flag(flagValue));
}

void ZXUtils::clearAllLocalNotifications() {
    callaction_void(HostAction::ClearNotifications, "");
}

// The delay is printed with six decimals and a null sound leaves the last field empty: "Hi" after
// 60 seconds with repeat 0 becomes "Hi|60.000000|0|".
void ZXUtils::addLocalNotification(const std::string& text, float delaySeconds, int repeat,
                                   const char* sound) {
    callaction_void(HostAction::AddNotification, text + "|" + format("%f", delaySeconds) + "|" +
                                                     std::to_string(repeat) + "|" + orEmpty(sound));
}

// ---- Device and host answers ----

bool ZXUtils::backPressed() {
    // Only the start of the answer is tested, so the host may let more text follow the "1".
    return startWith(callaction_retstr(HostAction::BackPressed, ""), "1");
}

std::string ZXUtils::getDeviceType() {
    return cachedAnswer(s.deviceType, HostAction::DeviceType);
}

// Asks the host on each call. An answer refused by isSafeHostFolder is logged, cut to 200
// characters, and replaced by the game's own writable "tmp" folder.
std::string ZXUtils::getTemporaryFolderPath() {
    std::string folder = callaction_retstr(HostAction::TemporaryFolder, "");
    if (!zx_utils_detail::isSafeHostFolder(folder)) {
        std::string fallback = getWritableFolderPath("tmp");
        engine::log(engine::LogPriority::Debug, kTag,
                    "getTemporaryFolderPath: unusable host folder \"%.200s\", using %s", folder.c_str(),
                    fallback.c_str());
        return fallback;
    }
    // back() needs a non-empty string, which the check above guarantees. The slash lets callers
    // append a file name directly.
    if (folder.back() != '/') folder += '/';
    return folder;
}

bool ZXUtils::isNetworkAvailable() {
    return answerIs(HostAction::NetworkAvailable, "Y");
}
bool ZXUtils::isWifiNetworkAvailable() {
    return answerIs(HostAction::WifiAvailable, "Y");
}
std::string ZXUtils::getPlatformStoreName() {
    return cachedAnswer(s.storeName, HostAction::StoreName);
}
std::string ZXUtils::getOrvaneChannel() {
    return cachedAnswer(s.channel, HostAction::Channel);
}
int ZXUtils::getSystemUptime() {
    // atoi gives 0 for an empty answer or one that does not begin with a number.
    return std::atoi(callaction_retstr(HostAction::SystemUptime, "").c_str());
}
std::string ZXUtils::getDeviceOSFullname() {
    return callaction_retstr(HostAction::DeviceOSFullname, "");
}
std::string ZXUtils::getAnalyticsStyleDeviceType() {
    return callaction_retstr(HostAction::AnalyticsDeviceType, "");
}
std::string ZXUtils::getLocalizedString(const std::string& key) {
    return callaction_retstr(HostAction::LocalizedString, key);
}

// Adds the channel's suffix once: on "XIAOMI", "com.a" becomes "com.a.mi", and passing that result
// in again returns it unchanged.
std::string ZXUtils::getFullPackageName(const std::string& packageId) {
    std::string channel = getOrvaneChannel();
    for (const auto& row : kChannelSuffixes) {
        if (channel != row.channel) continue;
        return endWith(packageId, row.suffix) ? packageId : packageId + row.suffix;
    }
    return packageId;
}

bool ZXUtils::isIPhone5() {
    return cachedTest(s.isIPhone5, [](const std::string& type) { return type == "iPhone5"; });
}

// A prefix test, so "iPhone5" counts as well as plain "iPhone".
bool ZXUtils::isSmallScreen() {
    return startWith(getDeviceType(), "iPhone");
}

bool ZXUtils::isLowPerformanceDevice() {
    // "iPhone" must match whole while "Android" is a prefix: "iPhone5" is not low performance, but
    // every type beginning with "Android" is.
    return cachedTest(s.isLowPerformance,
                      [](const std::string& type) { return type == "iPhone" || startWith(type, "Android"); });
}

bool ZXUtils::isIosLowPerformanceDevice() {
    return cachedTest(s.isIosLowPerformance, isIosLowPerformanceType);
}

// Widens the test above by one model, as the next function widens this one: iPad1 and iPhone, then
// iPad2, then iPadMini1.
bool ZXUtils::isIosLowPerformanceDeviceIPad2() {
    return isIosLowPerformanceDevice() || getDeviceType() == "iPad2";
}

bool ZXUtils::isIosLowPerformanceDeviceIPad2Mini1() {
    return isIosLowPerformanceDeviceIPad2() || getDeviceType() == "iPadMini1";
}
