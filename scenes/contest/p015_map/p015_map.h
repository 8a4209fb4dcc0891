#pragma once
// P015: the map hub. A town wider than the screen scrolls sideways; each room layer
// "roomNNN" of the town enters scene NNN when tapped (the town pans to it first). Every
// visit runs the post-game chain, one step per call of checkGotStar: the candy reward,
// the level experience, the new achievement papers, the album spotlight (first time
// only; the chain waits for the album to close), then the prom letter. The letter step
// enables the town, the public bar and the album button; until then they are disabled.
//
// The fans ranking, the phone feed, the album and the letter are modal dialogs over the
// map, opened by the public bar (513, 514, 515), the album button and the chain.
// File layout: set-up and the town (p015_map.cpp), room hit tests, clicks and pans
// (p015_map_rooms.cpp), start and the post-game chain (p015_map_chain.cpp), ranking
// (p015_map_ranking.cpp), phone feed (p015_map_phone.cpp), papers and album
// (p015_map_achievements.cpp), letter (p015_map_letter.cpp), the scene-base services the
// map asks for (p015_map_services.cpp). GL thread only.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "engine/math/vec2.h"
#include "game/m_utils.h"
#include "game/p_base.h"

namespace engine {
class Node;
class Texture2D;
}  // namespace engine
class QVModalDialog;
class ZXButton;
class ZXScrollItem;
class ZXLayerJson;
class ZXScrollLayer;
class ZXTouchEvent;

class P015 : public PBase {
  public:
    static constexpr const char* kLayout = "game/json/map.json";
    static constexpr const char* kStoryLayout = "game/json/story002.json";
    static constexpr const char* kStoryKey = "story:P015Map";
    static constexpr const char* kNotificationKey = "registerNotification";
    static constexpr const char* kAchieveTipsKey = "isAchieveTipsFirstRun";
    static constexpr const char* kFirstTipsKey = "FirstTips001";
    static constexpr float kPanSpeed = 2000;  // points per second
    static constexpr float kEnterDelay = 0.5f;
    static constexpr int kLetterStars = 10;
    static constexpr int kDialogZ = 1000;
    static constexpr int kTopDialogZ = 1001;
    static constexpr int kSurveyZ = 2000;
    static constexpr float kSlideOffset = 500;

    // ---- class statics (reset for tests with resetState)
    static bool s_isFirstRun;
    static std::string s_achieveStr;     // new achievement ids, each followed by ","
    static std::string s_invitationStr;  // "000" at load, then "001".."004"
    static bool s_showHandTip;
    static bool s_isFirstLetter;
    static void resetState();

    static engine::Node* createSceneNode(void* parameter);
    static void asyncLoadSceneResource();
    static P015* create(void* parameter);

    // The poster signal lives in the game state, so the studio can raise it.
    static void setNewPoster(bool isNew) { MUtils::s_isNewPoster = isNew; }
    static void setNewAchieveStr(const std::vector<std::string>& ids);

    // The scene a room enters: the last three characters of its name as a number; 0 for
    // none (too short, not digits, or "000").
    static int getRoomNumber(const std::string& roomName);
    // The list entry of a ranking item: its name is its 1-based place ("007" is entry 6);
    // -1 for a name that is no place or a place beyond `count` entries.
    static int rankIndexOf(const std::string& itemName, int count);
    struct PanPlan {
        float targetX;
        float duration;
    };
    // The pan that brings a building at worldX to the window's middle: the target clamped
    // to the scroll range, the duration measured on the unclamped offset.
    static PanPlan planPan(float scrollX, float worldX, float windowWidth, float minX, float maxX);

    GameNumber getGameNumber() override { return GameNumberMap; }
    void initSceneJson(const std::string& path) override { PBase::initSceneJson(path); }
    void initPublicUI() override;
    void startGame() override;
    void startGame2() override;
    void doFansEvent() override;
    void doPhoneEvent() override;
    void doLetterEvent() override;
    void doDecoEvent() override {}

    // ---- the town
    void initAllRooms();
    void moveScrollToRoom(const std::string& roomName, std::function<void()> callback);
    bool onRoomTouchAble(engine::Node* room, ZXTouchEvent* event);
    void onRoomClick(engine::Node* room, ZXTouchEvent* event);

    // ---- the post-game chain
    void checkGotStar();
    void collectReward();
    void collectLevelEx();
    void collectAchievePaper();
    void showAchieveTips();
    void receiveLetter();

    // ---- dialogs
    void showRankList();
    void showRankDress(const std::string& id);
    void showBlog();
    void showAchievement(bool firstRun);
    bool onAchieveItemTouchAble(engine::Node* node, ZXTouchEvent* event);
    bool onAchieveItemWillMoveTo(engine::Node* node, ZXTouchEvent* event);
    void onAchieveItemTouchEnded(engine::Node* node, ZXTouchEvent* event);
    void showLetter();

    // ---- read by tests and the runner
    ZXScrollLayer* getScroll() const { return _scroll.get(); }
    engine::Node* getTown() const { return _town.get(); }
    ZXButton* getAchievementButton() const { return _achievementButton.get(); }
    ZXButton* getFansButton() const { return _fansButton.get(); }
    ZXButton* getPhoneButton() const { return _phoneButton.get(); }
    ZXButton* getLetterButton() const { return _letterButton.get(); }
    QVModalDialog* getRankDialog() const { return _rankDialog.get(); }
    QVModalDialog* getRankDressDialog() const { return _rankDressDialog.get(); }
    QVModalDialog* getBlogDialog() const { return _blogDialog.get(); }
    QVModalDialog* getAlbumDialog() const { return _albumDialog.get(); }
    QVModalDialog* getLetterDialog() const { return _letterDialog.get(); }
    ZXScrollLayer* getBlogList() const { return _blogList.get(); }
    bool isMainTipPending() const { return _mainTipPending; }
    bool isRewardPending() const { return _rewardPending; }
    bool isLevelExPending() const { return _levelExPending; }

  protected:
    P015();

  public:
    ~P015() override;

  protected:
    bool init() override;

  private:
    // One place for each scene-base service the map calls (p015_map_services.cpp).
    void playMapStory();
    void showStarsPrompt();
    void shareRowPhoto(const std::string& path);
    void savePhotoToAlbum(const std::string& path);
    void showAlbumPhoto(engine::Texture2D* photo);

    void initRoom(ZXLayer* room);
    void initStudioRoom(engine::Node* room);
    void initPartyRoom(engine::Node* room);
    void initAchievementButton();
    void enterRoom(engine::Node* room, int number);
    void setMapEnabled(bool enabled);
    void playMainTip();
    void finishLetterStep();
    void onChainStepDone(bool levelEx, bool papers);
    void flyPaper(int id, int index, int count);
    void closeRankList();
    void onBlogButtonClick(engine::Node* node, ZXTouchEvent* event);
    void onBlogButtonTouchEnded(engine::Node* node, ZXTouchEvent* event);
    void removeBlogRow(engine::Node* row);
    void onAlbumClosed(bool firstRun);
    void takeAlbumPhoto(ZXLayerJson* layout);
    void onLetterButton(engine::Node* node, bool tipsWereOn);

    bool _mainTipPending = true;
    bool _rewardPending = false;
    bool _levelExPending = false;
    engine::WeakRef<ZXScrollLayer> _scroll;
    engine::WeakRef<engine::Node> _town;
    engine::WeakRef<ZXButton> _achievementButton;
    engine::WeakRef<ZXButton> _fansButton;
    engine::WeakRef<ZXButton> _phoneButton;
    engine::WeakRef<ZXButton> _letterButton;
    engine::WeakRef<QVModalDialog> _rankDialog;
    engine::WeakRef<QVModalDialog> _rankDressDialog;
    engine::WeakRef<QVModalDialog> _blogDialog;
    engine::WeakRef<QVModalDialog> _albumDialog;
    engine::WeakRef<QVModalDialog> _letterDialog;
    engine::WeakRef<ZXScrollLayer> _blogList;
    engine::WeakRef<ZXScrollLayer> _albumList;
    engine::WeakRef<ZXLayerJson> _blogLayout;

    // A sticker of the album while it is dragged out of its list.
    struct StickerDrag {
        engine::WeakRef<engine::Node> place;  // its spot on the page; null once claimed
        engine::RefPtr<engine::Node> clone;   // follows it outside the list's clipping
        engine::RefPtr<ZXScrollItem> item;    // taken out of the list while dragged
        int formerIndex = -1;                 // where the item goes back
    };
    std::map<std::string, StickerDrag> _stickers;  // by achievement id, for the open album
};
