#pragma once
// P007: the party, the first step of the prom contest. A hall wider than the screen
// holds four dance partners; partner n opens at level n. A tapped partner steps to the
// middle and talks in three steps: "001" a greeting, "002" the current task's theme,
// "003" the two ways on. With ten stars the player goes to the show (the stage design)
// or first to the dress-up scene in party mode; the chosen partner is written into the
// player's look on the way out. A tap on the hall puts the partner back at any time.
//
// Flow by file: set-up, start and the photo (p007_party.cpp); the hall, a tap on a
// partner and the tap that puts him back (p007_hall.cpp); the talk dialog and its steps
// (p007_talk.cpp); the show and dress buttons that leave the scene (p007_exits.cpp).
//
// A talk step's sound hands on to the next step when it ends. Every step first stops
// the dialog's actions and both talk sounds and counts a new talk, so the end of an
// earlier step's sound (or its minimum wait, for a key that plays nothing) never runs a
// step again. GL thread only.

#include <string>

#include "engine/base/ref.h"
#include "game/p_base.h"

namespace engine {
class Label;
class Node;
}  // namespace engine
class ZXLayer;
class ZXLayerJson;
class ZXScrollLayer;
class ZXTouchEvent;

class P007 : public PBase {
  public:
    static constexpr const char* kLayout = "game/json/p007_party.json";
    static constexpr int kShowButtonTag = 101;
    static constexpr int kDressButtonTag = 102;
    static constexpr int kPartnerCount = 4;
    // The chosen partner's local z while he stands in the middle.
    static constexpr int kChosenZ = 100;
    static constexpr float kChosenScale = 1.25f;
    static constexpr float kChosenMoveSeconds = 0.5f;
    // Below the window's middle, so that the dialog above him stays clear.
    static constexpr float kChosenDrop = 100;
    static constexpr float kPartnerBackSeconds = 0.2f;
    static constexpr float kHallSlideDelay = 0.5f;
    static constexpr float kHallSlideSeconds = 1.0f;
    static constexpr float kButtonPressScale = 0.95f;
    static constexpr float kButtonPressSeconds = 0.1f;
    // A talk step lasts at least this long, also when its key plays nothing.
    static constexpr float kTalkMinimumWait = 5.0f;
    // The dialog's user string in each talk step; empty while closed.
    static constexpr const char* kStepGreeting = "001";
    static constexpr const char* kStepTheme = "002";
    static constexpr const char* kStepChoice = "003";
    static constexpr const char* kAnalyticsEvent = "gameIn";
    static constexpr const char* kAnalyticsName = "P010Match";

    static engine::Node* createSceneNode(void* parameter);
    static void asyncLoadSceneResource();
    // The stars let the player leave for the show: more than nine.
    static bool checkEnterMatch();

    // ---- the talk's keys (p007_talk.cpp)
    // The greeting last used, 0 or 1; -1 before the first of the run.
    static int s_lastGreetingIndex;
    static void resetState();
    // The greeting's sound: "P010:male01" or "P010:male02"; the first without its voice
    // (the key + "NoVO") in English (language 0). "" outside 0..1.
    static std::string greetingSoundKey(int index, int language);
    // "npc:talk001" or "npc:talk002"; "" outside 0..1.
    static std::string greetingTextKey(int index);
    // The theme of task 1..3: "P010:male03".."P010:male05" and "npc:talk003".."npc:talk005";
    // "" outside 1..3.
    static std::string themeSoundKey(int task);
    static std::string themeTextKey(int task);
    // The partner's number from his layer's name ("partner003" is 3); 0 when it has none.
    static int getPartnerNumber(const std::string& name);

    ~P007() override;
    GameNumber getGameNumber() override { return GameNumberParty; }
    bool init() override;
    void initSceneJson(const std::string& path) override;
    void initPublicUI() override;
    void startGame() override;
    void onSnapshotBefore() override;
    void onSnapshotAfter() override;

    // ---- the hall (p007_hall.cpp)
    void initPartner();
    // A partner was tapped: he steps forward and talks when the level opens him.
    void doPeopleClick(engine::Node* node, ZXTouchEvent* event);

    // ---- the talk (p007_talk.cpp)
    void initDialog();
    // The step "001", "002" or "003" for the partner; any other text closes the dialog.
    void playFriendTalk(const std::string& step, int partner);

    // 0 when none, else 1..4.
    int getChosenPartner() const { return _chosenPartner; }
    // Null until built (and when the layout lacks them).
    ZXLayer* getDialog() const { return _dialog.get(); }
    ZXLayerJson* getHall() const { return _hall.get(); }
    ZXScrollLayer* getHallScroll() const { return _hallScroll.get(); }
    ZXLayer* getShowButton() const { return _showButton.get(); }
    ZXLayer* getDressButton() const { return _dressButton.get(); }
    // Partner 1..4's layer; null otherwise.
    ZXLayer* getPartner(int number) const;
    const std::string& getFirstTalkSound() const { return _firstTalkSound; }
    const std::string& getSecondTalkSound() const { return _secondTalkSound; }
    // The dialog's step, "" while closed.
    std::string getTalkStep() const;

  private:
    P007() = default;

    // ---- the hall (p007_hall.cpp)
    void initOnePartner(ZXLayer* partner, int number);
    bool isPartnerTouched(engine::Node* partner, ZXTouchEvent* event) const;
    // The hall was touched: the talk closes and the chosen partner goes back.
    bool onHallTouch();
    void setLevelMarkVisible(ZXLayer* partner, int number, bool visible);

    // ---- the talk (p007_talk.cpp)
    void onDialogClick();
    void stopTalkSounds();
    // The sound plays and the step `next` follows when it ends, unless another talk
    // began in between.
    void playTalkSound(const std::string& key, const std::string& next, int partner);
    engine::Label* dialogLabel(const std::string& name) const;
    engine::Node* dialogNode(const std::string& name) const;

    // ---- the exits (p007_exits.cpp)
    void initExitButton(ZXLayer* button, int tag);
    void onExitClick(engine::Node* button);

    // Children of the scene's layout: they go with it, so they are held weakly.
    engine::WeakRef<ZXLayer> _showButton;   // "layer002"
    engine::WeakRef<ZXLayer> _dressButton;  // "layer003"
    engine::WeakRef<ZXLayer> _dialog;       // "choice"
    engine::WeakRef<ZXLayerJson> _hall;     // the nested "partner"
    engine::WeakRef<ZXScrollLayer> _hallScroll;
    int _chosenPartner = 0;
    std::string _firstTalkSound;
    std::string _secondTalkSound;
    // Counts the talk steps begun; a step's sound only hands on while it is current.
    int _talkSerial = 0;
};
