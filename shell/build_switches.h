#pragma once
// Build switches of the game. All are off in this build; code that reads them stays
// compiled, so switching one on needs no other change.

// A Chinese edition: the language is Chinese, "game/edition/" leads the search path and ads are off.
constexpr bool ANDROID_APP_EDITION = false;
// Ads off.
constexpr bool DEBUG_NO_ADS = false;
// Read by scene code only (debug menu and shortcuts).
constexpr bool DEBUG_APP = false;
// Debug drawing and extra log lines of the scenes.
constexpr bool M_DEBUG = false;
