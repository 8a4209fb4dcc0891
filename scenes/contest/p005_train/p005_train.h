#pragma once
// P005: the training scene. It wraps the run's rules (MPropsManager, MGirl, the frame step)
// in a scene: the playfield from its layout, a tip, the heroine and the bars sliding in, a
// countdown, the run, pause / level tip / quit dialogs that each count down again, level
// banners, and at the end a result dialog whose reward the map collects.
//
// Flow by file: set-up, the heroine's drag and the per-frame call (p005_train.cpp); the tip,
// the slide-in, the countdown and the banners (p005_start.cpp); pause, restart, the level
// tip and quit (p005_dialogs.cpp); the end of the run and the result (p005_finish.cpp).
//
// Pausing is the scene's own flag: the countdown's start call resumes whatever a dialog
// paused and starts the run when it has not started yet, and no countdown starts while
// one of the scene's dialogs is open. GL thread only.

#include <memory>
#include <string>

#include "game/p_base.h"
#include "scenes/contest/p005_train/m_girl.h"
#include "scenes/contest/p005_train/m_props_manager.h"
#include "scenes/contest/p005_train/m_train_frame_step.h"

namespace engine {
class ProgressTimer;
}
class QVModalDialog;
class ZXLayer;

class P005 : public PBase, public MTrainSceneHooks {
  public:
    static constexpr const char* kLayout = "game/json/P005_train.json";
    static constexpr const char* kTipsLayout = "game/json/P005_tips.json";
    static constexpr const char* kPauseLayout = "game/json/P005_pause.json";
    static constexpr const char* kQuitLayout = "game/json/P005_quit.json";
    static constexpr const char* kResultLayout = "game/json/P005_result.json";
    static constexpr const char* kBannerLayout = "game/json/levelUp.json";
    static constexpr const char* kLevelTipsLayout = "game/json/publicTips002.json";
    static constexpr const char* kEndPicture = "game/05_train/end.png";
    static constexpr const char* kEndName = "end";
    static constexpr const char* kCountdownName = "countdown";
    static constexpr const char* kLevelEffectName = "levelEffect";
    static constexpr int kCountdownZ = 3;
    static constexpr int kLevelEffectZ = 4;
    static constexpr int kDialogZ = 1000;
    static constexpr int kPauseButtonTag = 510;
    static constexpr float kSlideSeconds = 0.5f;
    static constexpr float kSlideDistance = 500;
    static constexpr int kInterstitialLocation = 3;

    static engine::Node* createSceneNode(void* data);
    static void asyncLoadSceneResource();
    static P005* create(void* data);
    ~P005() override;

    // ---- PBase hooks
    GameNumber getGameNumber() override { return GameNumberTrain; }
    void initPublicUI() override;
    void startGame() override;
    void startGame2() override;
    void pauseGame() override;
    void resumeGame() override;
    void showGameAds() override {}
    void doPauseEvent() override;
    void doLevelEvent() override;
    void doMapEvent() override;
    bool init() override;
    void onExit() override;
    void update(float dt) override;

    // ---- own steps
    void initPropsManager();
    void initGirl();
    void initLife();
    void showCountdown();
    void showLevelEffect(int level) override;
    void finishGame(bool completed, bool livesOut) override;
    void showPauseDialog();
    void showQuitDialog();
    void showResultDialog();
    virtual void restartGame();
    bool onGirlTouchAble(engine::Node* node, ZXTouchEvent* event);
    bool onGirlWillMoveTo(engine::Node* node, ZXTouchEvent* event);
    void onGirlTouchEnded(engine::Node* node, ZXTouchEvent* event) {}

    // ---- the frame step's view of the scene
    void stopFrameStep() override { unscheduleUpdate(); }
    engine::Node* getLifeLayer() override;

    // ---- state, for the dialogs and tests
    MPropsManager* getPropsManager() const { return _manager.get(); }
    MGirl& getGirl() { return _girl; }
    ZXLayer* getGirlLayer() const { return _girlLayer; }
    ZXLayer* getBarLayer() const { return _barLayer; }
    bool isGamePaused() const { return _paused; }
    bool isDialogOpen() const { return _dialogOpen; }
    // The run ended and the result is on its way.
    bool isGameFinished() const { return _finished; }

  private:
    P005() = default;
    // The countdown's end: resume what a dialog paused, start the run the first time.
    void onCountdownEnd();
    // A dialog of the scene: opened paused, counting down again once closed.
    QVModalDialog* openDialog(const std::string& layoutPath);
    void onDialogClosed();
    void showResultStars(ZXLayerJson* layout, int level);

    std::unique_ptr<MPropsManager> _manager;  // deleted when the scene leaves the running scene
    MGirl _girl;
    ZXLayer* _girlLayer = nullptr;  // the layout's; may be null with a broken layout
    ZXLayer* _lifeLayer = nullptr;
    ZXLayer* _barLayer = nullptr;
    engine::ProgressTimer* _rateBar = nullptr;
    bool _paused = false;
    bool _dialogOpen = false;
    bool _finished = false;
};
