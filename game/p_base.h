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

#include <functional>
#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "engine/base/ref_vector.h"
#include "engine/events/event_listener_custom.h"
#include "engine/math/vec2.h"
#include "engine/render/image.h"
#include "shell/game_number.h"
#include "toolkit/nodes/zx_layer.h"

namespace engine {
class ColorLayer;
class Layer;
class Sprite;
class Texture2D;
}  // namespace engine
class MPublicUI;
class QVModalDialog;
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
    static void resetState();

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
    // The information dialog of the welcome scene's toolbar: contact, like and rate.
    virtual void showInfoDialog();
    virtual void showMoreGame();

    // ---- tips dialogs and prompts (p_base_tips.cpp); text and title keys are message
    // keys, titles looked up as "Button:" + key. Each returns its dialog, null when the
    // layout is missing. The flags marked unused are kept for the callers' sake.
    // One button that closes the dialog.
    virtual QVModalDialog* showTips001(const std::string& textKey, const std::string& titleKey,
                                       bool unusedFlag = true);
    // "no" closes; "go" closes first with closeFirst, else plays the button sound and
    // stays, then runs the callback. The back key acts as "no".
    virtual QVModalDialog* showTips002(const std::string& textKey, const std::string& leftKey,
                                       const std::string& rightKey, std::function<void()> callback,
                                       bool unusedFlag = true, bool closeFirst = false);
    // Reports the chosen title key; neither button closes the dialog.
    QVModalDialog* showTips003(const std::string& textKey, const std::string& leftKey,
                               const std::string& rightKey, std::function<void(const std::string&)> callback,
                               bool unusedFlag = true);
    // The item prompt of the mystery house: "a.png[,b.png]" a picture (b its backing) moved
    // by offset, or "a.json[,b.json]" two skeletons that share the first one's centring.
    QVModalDialog* showTips004(const std::string& iconSpec, engine::Vec2 offset, const std::string& leftKey,
                               const std::string& rightKey, std::function<void()> callback);
    // The same with a ready sprite in the icon's place; the callback gets the title key.
    QVModalDialog* showTips004(engine::Sprite* sprite, const std::string& leftKey,
                               const std::string& rightKey, std::function<void(const std::string&)> callback);
    // "Not enough": a one-button message in a mini-game (and in the training with the
    // flag), else a prompt that sends the player to a random activity.
    virtual QVModalDialog* showTips005(const std::string& textKey, bool flag);
    QVModalDialog* showCharmsNotEnough();
    QVModalDialog* showStarsNotEnough();
    // The makeup and dress-up scenes' spoken reminder, every fourth item choice.
    void playRandomSound();
    // The previous list index of each random prompt (-1: none yet), and the reminder's
    // counters; process-wide.
    static int s_starsTipIndex;
    static int s_charmsTipIndex;
    static int s_levelTipIndex;
    static int s_makeupSoundCount;
    static int s_dressSoundCount;

    // ---- stars, the gift bar and the reward dialog (p_base_rewards.cpp)
    static constexpr const char* kGiftLayout = "game/json/gift.json";
    // The reward dialog's layout; kGiftLayout unless a test points it elsewhere.
    static std::string s_giftLayout;
    static constexpr const char* kDoubleRewardKey = "reward_gift_x2";
    static constexpr const char* kGetFreeClosedEvent = "qvGetFreeClosedNotif";
    static constexpr const char* kVideoReadyKey = "isRewardVideoReady";
    static constexpr const char* kTouchLayerName = "touch_layer";
    static constexpr int kRewardDialogZ = 1000;
    static constexpr float kRewardShuffleSeconds = 5.0f;
    // A completed step: stars (while fewer than maxStars came from this scene; in half
    // mode every second call) and a gift step (count, halved in half mode) while the gift
    // is not full. Nothing once the reward dialog has opened.
    virtual void collectStarsAndGifts(int count, bool half);
    // Empties the gift bar and opens the candy boxes; null when the layout is missing.
    // The route that opened it (finish or map) runs again once the reward is paid.
    virtual QVModalDialog* showRewardDialog(bool fromFinish, bool fromMap);
    // Starts the boxes' shuffle; its length in seconds.
    float playRewardAni();
    // Pays the picked box once (ten candies instead of five when doubled).
    virtual void receiveCurrentReward(bool doubled);
    // A rewarded video closed: the doubling video pays, watched or not; others nothing.
    virtual void onGetFreeVideoClosed(const std::string& key, bool watched);
    int getStarsCollected() const { return _starsCollected; }
    float getGiftValue() const { return _giftValue; }
    bool isCollecting() const { return _collecting; }
    bool isRewardReady() const { return _rewardReady; }
    engine::Node* getPendingReward() const { return _pendingReward.get(); }
    const engine::RefVector<engine::Node>& getGiftBoxes() const { return _giftBoxes; }
    const std::vector<engine::Vec2>& getGiftPositions() const { return _giftPositions; }

    // ---- photos (p_base_photos.cpp)
    static constexpr const char* kSnapshotLayout = "game/json/snapshot_portrait.json";
    static constexpr const char* kAlbumName = "MoonBelle";
    static constexpr const char* kSocialAppId = "orvane_prom_salon";
    static constexpr int kSnapshotZ = 9000;
    // A photo of the scene, framed by the picture at path when one is given ("" none).
    virtual void showSnapshot(const std::string& path);
    // Shows the captured texture in the photo dialog; the crop for the own album is kept.
    virtual void showSnapshot(engine::Texture2D* texture, bool showAdsAfter);
    virtual void onSnapshotClick(engine::Node* node, ZXTouchEvent* event);
    virtual void onSnapshotBefore();
    virtual void onSnapshotAfter();
    virtual void onSnapshotClosed();
    virtual void sharePhoto(const std::string& path);
    virtual void saveToPhotos();
    // Releases the kept image, then keeps (retains) the new one; null keeps none.
    void setSaveToPhoneImage(engine::Image* image);
    engine::Image* getSaveToPhoneImage() const { return _saveToPhoneImage.get(); }
    // Writes the kept crop into the own album: the new photo's name, "" when nothing was
    // written (no image, or the temporary folder cannot be written).
    std::string saveToPhoneAlbum();
    // The crop of a w x h capture for the own album: the scale that covers 768 x 1024 (never
    // above 1) and the middle rectangle of the scaled picture.
    static float snapshotScale(const engine::Size& size);
    static engine::Rect snapshotCrop(const engine::Size& size);

    // ---- the story (p_base_photos.cpp)
    // Shows the layout's story over the scene and runs onClosed once when it closes; false
    // when it shows nothing. The story player by default; tests may swap it and put it back.
    using StoryStarter =
        std::function<bool(PBase* scene, ZXLayerJson* layout, const std::vector<std::string>& entries,
                           std::function<void()> onClosed)>;
    // Safe from static initialisers of other files.
    static StoryStarter& storyStarter();
    // The story of the layout over the scene; startGame2 follows when it closes, or at
    // once (after showGameAds) when no story can be shown.
    virtual void showStory(const std::string& layoutPath, const std::vector<std::string>& entries);

    // ---- own-economy lock marks (p_base_locks.cpp)
    static constexpr int kLockUserTag = 1011;
    static constexpr int kMarkZ = 1000;
    static constexpr const char* kLockMark = "other";
    static constexpr const char* kNewMark = "new";
    static constexpr const char* kRefreshLockKey = "refreshLock";
    // Marks a touch-aware item: user string area ":" kind ("prop" or "diy"), user tag
    // 1011. Other nodes and a false flag are left alone.
    void setLockInfo(engine::Node* node, const std::string& userString, bool on);
    // refreshLock now, then every second for the scene's life.
    void startRefreshLock();
    // A lock mark on every item not owned, a "new" badge on owned ones not yet used.
    // The flags change nothing.
    virtual void refreshLock(bool refresh, bool animate);
    // The item has a visible lock mark.
    bool isLocked(engine::Node* node);
    // Call first when an item is touched: a locked item offers its shop and uses the
    // touch (true); a badge is cleared once and the touch goes on (false).
    bool isStoreEvent(engine::Node* node);
    // The item id of a node name: the name when it reads as a non-zero number, else "0"
    // and its last two characters (the whole name when shorter).
    static std::string getLockItemId(const std::string& name);
    const engine::RefVector<engine::Node>& getLockNodes() const { return _lockNodes; }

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
    void pickReward(engine::Node* box, ZXLayerJson* layout, bool fromFinish, bool fromMap);
    void showRewardBoxes(ZXLayerJson* layout);
    void photoFlyToAlbum(engine::Node* button);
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
    engine::RefVector<engine::Node> _lockNodes;  // items marked by setLockInfo

    // Stars and gift of this scene.
    int _maxStars = 5;
    int _starsCollected = 0;
    float _maxGift = 5.0f;
    float _giftValue = 0;
    int _halfCounter = 0;
    bool _collecting = true;
    // The reward dialog's boxes and their places at set-up.
    std::vector<engine::Vec2> _giftPositions;
    engine::RefVector<engine::Node> _giftBoxes;
    bool _rewardReady = false;
    engine::WeakRef<engine::Node> _pendingReward;  // the picked box until paid
    bool _rewardFromFinish = false;
    bool _rewardFromMap = false;
    engine::RefPtr<engine::EventListenerCustom> _getFreeClosedListener;

    engine::RefPtr<engine::Image> _saveToPhoneImage;  // the own album's crop, may be null
    bool _showAdsAfterPhoto = true;
};
