#pragma once
// P010: the scored match, the last step of the prom contest. The player's heroine meets one
// random rival on the stage the player designed. Five rounds score their looks category by
// category (icons, running totals, two rising bars); the winner gets a crown. An account
// panel then pays votes and one kind of candy, doubled after a watched rewarded video.
// After a loss the host gives a styling tip. The scene leaves for the map with "1" after a
// win and "0" after a loss.
//
// Flow by file: set-up, the contestants, the stage, the host and the rank picture
// (p010.cpp); the rounds and the result (p010_rounds.cpp); the account, the host's tip and
// the way back to the map (p010_account.cpp); one contestant (p010_model.h/.cpp).
// GL thread only.

#include <string>

#include "engine/base/ref.h"
#include "game/m_stage_manager.h"
#include "game/p_base.h"
#include "scenes/contest/p010_match/p010_model.h"

class ZXLayerJson;
class ZXSprite;
class ZXTouchEvent;

class P010 : public PBase {
  public:
    static constexpr const char* kLayout = "game/json/p007_match002.json";
    static constexpr const char* kScoringKey = "Scoring";
    static constexpr const char* kRankPicture = "rank.png";
    // The player's votes from which her picture goes to the map's ranking.
    static constexpr int kRankVotes = 35001;
    static constexpr int kRankSideMost = 1024;
    static constexpr float kRankScale = 0.85f;
    static constexpr float kEffectTime = 0.8f;
    static constexpr int kWinLevelEx = 50;
    static constexpr int kLossLevelEx = 20;
    static constexpr float kPanelTravel = 1000;
    static constexpr int kTouchLayerZ = 1;
    static constexpr float kTouchLayerDelay = 3;
    static constexpr float kVideoPollSeconds = 1;
    static constexpr int kInterstitialLocation = 3;
    // The parameters the map reads.
    static constexpr const char* kMapWin = "1";
    static constexpr const char* kMapLoss = "0";

    // The candy kind the previous match of the run paid (1 to 3), 0 before the first.
    static int s_lastCandyType;
    static void resetState();

    static engine::Node* createSceneNode(void* data);
    static void asyncLoadSceneResource();

    // The round's exchange: with the rigged flag, when the rival's total with her draw e
    // would reach or pass the player's with her draw c, the two draws change places.
    static void exchangeDraws(bool rigged, int playerTotal, int rivalTotal, int& c, int& e);
    // The votes and candies of a result, from the account's draws in their order.
    struct Reward {
        int votes = 0;
        int candies = 0;
    };
    static Reward drawReward(bool won);

    GameNumber getGameNumber() override { return GameNumberMatch; }
    bool init() override;
    void initSceneJson(const std::string& path) override;
    void startGame() override;
    void showGameAds() override {}
    void initPublicUI() override {}
    // Pays the account once; a later call (the video closing after the tap took the
    // reward) does nothing.
    void receiveCurrentReward(bool doubled) override;
    void onSnapshotBefore() override;
    void onSnapshotAfter() override;

    // ---- the match, for the scene's flow and its tests
    static bool isZazoDressByTask();
    void startScoring();
    void showAccount();
    void showNpcSuggest();
    void goMap();

    P010Model& getPlayer() { return _player; }
    P010Model& getRival() { return _rival; }
    MStageManager& getStageManager() { return _stage; }
    int getRound() const { return _round; }
    bool isWinner() const { return _winner; }
    bool isDressByTask() const { return _dressByTask; }
    void setDressByTask(bool rigged) { _dressByTask = rigged; }
    float getEffectTime() const { return _effectTime; }
    int getVoteReward() const { return _votes; }
    int getCandyReward() const { return _candies; }
    int getCandyType() const { return _candyType; }
    // Null before the account is shown and once its reward was taken.
    ZXSprite* getAccount() const { return _account.get(); }
    ZXLayerJson* getNpcSuggest() const { return _npc.get(); }
    // Made when the player's votes reach the ranking at the start.
    bool isRankCaptured() const { return _rankCaptured; }

  private:
    P010() = default;

    // ---- set-up (p010.cpp)
    void initModel();
    void initModel(P010Model& model, int number, const ModelInfo& look);
    void initStage();
    void initAccount();
    void initNpcSuggest();
    void captureRank();
    void saveRank();

    // ---- the rounds (p010_rounds.cpp)
    void onScoringTick();
    void playRound(int round);
    void showResult();

    P010Model _player;
    P010Model _rival;
    MStageManager _stage;
    int _round = 0;
    bool _winner = false;
    bool _dressByTask = false;
    float _effectTime = 0.5f;
    int _votes = 0;
    int _candies = 0;
    int _candyType = 0;
    bool _rankCaptured = false;
    engine::Vec2 _accountPosition;
    engine::WeakRef<ZXSprite> _account;
    engine::WeakRef<ZXLayerJson> _npc;
};
