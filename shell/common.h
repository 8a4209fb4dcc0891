#pragma once
// Common: the game's own class of statics between the scenes and the toolkit's host
// services. One class over several source files by concern: scene names
// (common_names.cpp), the keyed audio controller and the shared sounds
// (common_sound.cpp), ads, rating prompts and device services (common_services.cpp).
// GL thread only. The state kept here is cleared for tests by resets registered with
// engine::addStateReset.

#include <map>
#include <string>

#include "engine/math/vec2.h"
#include "shell/config/sound_template.h"
#include "shell/qv_audio_controller.h"

class Common {
  public:
    Common() = delete;

    // ---- Scene names ----

    // "P001Welcome" ... "P015Map" for the scenes' numbers; any other number gives "P" and
    // the number zero-padded to three digits (13 gives "P013").
    static std::string getGameName(int number);
    // The number whose scene name is exactly the text; otherwise the decimal number after
    // the first character as atoi reads it ("P013" gives 13, "Px" gives 0). "" gives 0.
    static int getGameNumber(const std::string& name);
    // Number to name, filled on the first getGameName.
    static std::map<int, std::string> s_gameNamesMap;

    // ---- Sound ----

    // Plays every game sound by key ("Common:button", "BGM:bgm_lobby", "P005:life").
    static QVAudioControllerT<SoundTemplate> sound;
    // Preloads every sound whose key begins with "Common:", in key order (at launch and
    // at each scene switch).
    static void loadCommonEffect();

    // ---- Ads ----

    // The banner centred at the top (true: y code -1) or at the bottom (false: y code -2).
    static void showAds(bool top);
    // Again where the last banner went (the top before any).
    static void showAds();
    // The banner's size in design units.
    static engine::Size getAdsSize();
    // One interstitial at the location on every call, then the analytics event "watchInterstitial".
    static void showChartBoost(int location, bool force = false, bool force2 = false);
    // The play button's interstitial: none on the very first play and none within 3000 ms
    // of the last accepted press. "watchInterstitial" is sent either way.
    static void showChartBoostOnPlayButton(bool flag = false);
    // Asks for a rewarded video for the key and sends "watchVideo"; false when the request
    // came too soon after the previous one.
    static bool playGetFreeRewardVideo(const std::string& key);

    // ---- Device and store ----

    // The host's device id, or its second kind when the first is empty.
    static std::string getUniqueDeviceIdentifier();
    static void showHuaweiSignInButton();
    static void hideHuaweiSignInButton();
    // The window's longer side over its shorter side is above 16:9.
    static bool isWideScreenDevice();
    // The rating prompt once per install ("first_rate_show").
    static void showFirstTimeRate();
    // Opens the product's store page.
    static void directJumpRate();
};
