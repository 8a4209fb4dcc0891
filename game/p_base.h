#pragma once
// PBase: the base of every game scene. A scene is a layer in the one engine scene the
// splash put in place; the scene switch builds it through the registry and adds it.
//
// Lifecycle: the set-up (PBase's part first) makes the top and bottom overlay layers and
// either the public bar with the banner backdrop or, for the welcome scene, a back key
// that calls the host. When the switch adds the scene its ads and music start; startGame
// runs once MUtils::s_isLoaingReallyFinish is set (the switch sets it when its overlay has
// gone), at once when it already is, else on the first frame after it is set, and the
// flag is cleared. Public buttons reach the virtual hooks by tag; finish and map leave
// for the stage design or the map, or open the reward dialog when the gift bar is full.
// File layout: set-up, lifecycle and music (p_base.cpp), public buttons and the finish
// and map routes (p_base_buttons.cpp), the banner backdrop (p_base_ads.cpp), the popup
// menu (p_base_menu.cpp).
// GL thread only.

#include <string>

#include "engine/base/ref.h"
#include "engine/math/vec2.h"
#include "shell/game_number.h"
#include "toolkit/nodes/zx_layer.h"

namespace engine {
class ColorLayer;
class Layer;
}  // namespace engine
class MPublicUI;
class QVPopupMenu;
class ZXLayerJson;

class PBase : public ZXLayer {
  public:
    static constexpr int kOverlayZ = 1000;
    static constexpr int kSceneJsonZ = 2;
    static constexpr int kAdBackdropZ = 8000;
    static constexpr int kHintActionTag = 74;
    static constexpr int kAdPollTag = 2547;
    static constexpr int kAdMoveTag = 2548;
    static constexpr float kAdPollSeconds = 0.2f;
    static constexpr int kWelcomeBackKeyAction = 16;
    static constexpr const char* kStartScheduleKey = "isLoaingReallyFinish";
    static constexpr const char* kPublicUILayout = "game/json/publicUI.json";
    // The bar's layout when the scene's has no "ui"; kPublicUILayout unless a test points
    // it elsewhere.
    static std::string s_publicUILayout;
    static void resetState() {
        s_publicUILayout = kPublicUILayout;
        s_homeConfirmations = 0;
    }

    ~PBase() override;

    // ---- hooks (slot order of the game)
    virtual GameNumber getGameNumber() = 0;
    // Loads the scene's layout once (centred, z 2).
    virtual void initSceneJson(const std::string& path);
    // The popup menu of home, back, music, camera, rating and more games, once. Offered:
    // no scene builds it.
    virtual void initPopupMenu();
    // The banner backdrop, once.
    virtual void initAdsBanner();
    virtual void startGame() {}
    virtual void pauseGame() {}
    virtual void resumeGame() {}
    virtual void showGameAds();
    virtual void onPopupMenuClick(engine::Node* node, ZXTouchEvent* event);
    virtual void playGameBgMusic();
    // The bar from the layout's "ui", else from kPublicUILayout; a new bar each call.
    virtual void initPublicUI();
    virtual void onPublicButtonClick(engine::Node* node, ZXTouchEvent* event);
    virtual void resetGame() {}
    virtual void doNextEvent(ZXTouchEvent* event) {}
    virtual void doFinishEvent();
    virtual void doHandEvent() {}
    virtual void doApplyEvent() {}
    virtual void doSkipEvent() {}
    virtual void doFansEvent() {}
    virtual void doPhoneEvent() {}
    virtual void doLetterEvent() {}
    virtual void doDecoEvent() {}
    virtual void doPauseEvent() {}
    virtual void doLevelEvent();
    virtual void doMapEvent();
    virtual void doCameraEvent();
    virtual void startGame2() {}
    virtual void hideTips() {}
    // Stand-ins of the reward dialog, tips and photo dialog; scenes and the dialogs'
    // own code override them.
    virtual void showRewardDialog(bool fromFinish, bool fromMap) {}
    virtual void showTips001(const std::string& textKey, const std::string& buttonKey) {}
    virtual void showTips002(const std::string& textKey, const std::string& noKey, const std::string& yesKey,
                             int number) {}
    virtual void showTips005(const std::string& textKey, bool flag) {}
    virtual void showSnapshot(const std::string& path) {}
    virtual void showInfoDialog() {}
    virtual void showMoreGame();

    // ---- services
    std::string getGameName();
    bool isMiniGame();
    void setUmengEvent() {}
    // Confirmed "home" answers of the popup menu since the last interstitial, for the run.
    static int s_homeConfirmations;
    static constexpr int kHomeInterstitialEvery = 5;
    static constexpr const char* kMoreGamesLink = "market://search?q=pub:Orvane";
    QVPopupMenu* getPopupMenu() const { return _popupMenu.get(); }

    // Follows the host's banner: shows or hides the backdrop and moves the overlay layer
    // on the banner's side.
    void refreshAdBanner(float duration);

    void* getSceneData() const { return _sceneData; }
    void setSceneData(void* data) { _sceneData = data; }
    ZXLayerJson* getSceneJson() const { return _sceneJson.get(); }
    MPublicUI* getPublicUI() const { return _publicUI.get(); }
    engine::Layer* getTopLayer() const { return _topLayer.get(); }
    engine::Layer* getBottomLayer() const { return _bottomLayer.get(); }
    engine::ColorLayer* getAdBackdrop() const { return _adBackdrop.get(); }
    bool isAdBannerShown() const { return _adBannerShown; }
    const engine::Vec2& getTopLayerPosition() const { return _topLayerPosition; }
    const engine::Vec2& getBottomLayerPosition() const { return _bottomLayerPosition; }
    // The gift bar's percentage; 0 without a bar.
    int getGiftPercent() const;

    bool init() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

  protected:
    PBase() = default;

  private:
    void startWhenLoaded();
    void moveAdNode(engine::Node* node, const engine::Vec2& target, float duration);

    void* _sceneData = nullptr;  // the switch's parameter, opaque
    engine::Size _winSize;
    engine::Size _visibleSize;
    engine::Vec2 _visibleOrigin;
    engine::Rect _visibleRect;
    engine::RefPtr<engine::Layer> _topLayer;
    engine::RefPtr<engine::Layer> _bottomLayer;
    engine::Vec2 _topLayerPosition;
    engine::Vec2 _bottomLayerPosition;
    engine::RefPtr<ZXLayerJson> _sceneJson;
    engine::RefPtr<engine::ColorLayer> _adBackdrop;
    bool _adBannerShown = false;
    engine::RefPtr<MPublicUI> _publicUI;
    engine::RefPtr<QVPopupMenu> _popupMenu;
};
