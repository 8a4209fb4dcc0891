#pragma once
// P001: the welcome scene, the title screen. The splash builds it through registry entry 1
// without the loading overlay, so it sets the loading flag itself when it has entered and
// its game starts at once; the home route of the popup menu reaches it through
// the scene switch.
//
// Flow, one file per step: set-up, entering and leaving (p001_welcome.cpp: the whole game
// state loads once, the layout, the host's more-games and sign-in buttons, the launch
// event once per run); the toolbar of information, for-parents and music buttons by store
// (p001_toolbar.cpp); the start with the title and the play button popping in, and play,
// which leaves for the map a second later (p001_play.cpp).
//
// The play button answers a tap anywhere on the visible screen, but only once it has
// popped in: it stays disabled until then and after the first press. GL thread only.

#include <string>

#include "engine/base/ref.h"
#include "game/p_base.h"

class QVToolbar;
class ZXButton;
class ZXTouchEvent;

class P001 : public PBase {
  public:
    static constexpr const char* kLayoutFile = "game/json/welcome.json";

    // Toolbar button tags (the music toggle is QVToolbar::kMusicButtonTag).
    static constexpr int kInfoButtonTag = 126;
    static constexpr int kForParentsButtonTag = 131;
    static constexpr int kToolbarZ = 10;

    // Store names that change the toolbar and the play interstitial.
    static constexpr const char* kStoreChinaTelecom = "China_Telecom";
    static constexpr const char* kStoreHuawei = "Huawei_InTouch";
    static constexpr const char* kStoreGooglePlay = "GOOGLE_PLAY";

    // The maker's page for parents, given to the host's for-parents dialog.
    static constexpr const char* kParentsPageAddress = "https://orvane.example/parents";
    // The launch analytics event, sent the first time the scene enters in a run.
    static constexpr const char* kLaunchEvent = "gameTime";

    static constexpr float kPlayPopDelay = 0.5f;
    static constexpr float kPlayPopSeconds = 0.5f;
    static constexpr float kPlayPopRotation = 720;
    static constexpr int kPopParticleZ = 900;
    static constexpr float kTitleShowDelay = 0.1f;
    static constexpr float kPlayLeaveDelay = 1.0f;
    // Action tag of the pop-in, on the play button.
    static constexpr int kPlayPopTag = 1180;

    // The registry's creator and loader.
    static engine::Node* createSceneNode(void* parameter);
    static void asyncLoadSceneResource();
    // Null when the set-up fails.
    static P001* create(void* parameter = nullptr);
    ~P001() override;

    // The launch event is still to be sent in this run (true at start, reset for tests).
    static bool s_launchEventPending;
    static void resetState() { s_launchEventPending = true; }

    GameNumber getGameNumber() override { return GameNumberWelcome; }
    bool init() override;
    void initSceneJson(const std::string& path) override;
    void startGame() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    void initToolbar();
    void onToolbarClick(engine::Node* node, ZXTouchEvent* event);
    void onPlayClick();

    QVToolbar* getToolbar() const { return _toolbar.get(); }
    // Null when the layout has no "play".
    ZXButton* getPlayButton() const { return _playButton.get(); }

  private:
    P001() = default;

    // The pop-in of the play button, 0.5 s after the start.
    void popInPlayButton();
    // The director's visible rectangle, in world coordinates.
    static engine::Rect visibleRect();

    engine::RefPtr<QVToolbar> _toolbar;
    engine::RefPtr<ZXButton> _playButton;
};
