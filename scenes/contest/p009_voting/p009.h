#pragma once
// P009: the voting show, between the stage design and the match. On the stored stage the
// host opens the show; five rivals, each in a random look with a dance partner, then walk
// in one after another and the player gives each one to three stars. Every vote flies 5
// experience points into the level bar; after the fifth rival walks off the match opens.
// The votes decide nothing and nothing else is stored.
//
// Flow by file: set-up, preloading, the scene hooks and the start (p009.cpp); the stage
// and the host (p009_host.cpp); the contestants walking in and off and their looks
// (p009_contestants.cpp); the voting panel, the votes, skip and the way to the match
// (p009_voting.cpp).
//
// Voting is off while a contestant walks, so a contestant cannot be voted twice; a vote
// turns it off again until the next one has walked in. GL thread only.

#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "game/p_base.h"
#include "game/records/model_info.h"

namespace engine {
class Node;
}
class ZXLayerJson;
class ZXTouchEvent;

class P009 : public PBase {
  public:
    static constexpr const char* kLayout = "game/json/p007_match001.json";
    static constexpr int kPropCount = 30;
    static constexpr int kCloakCount = 10;
    static constexpr int kBoyCount = 4;
    static constexpr int kStarCount = 3;
    // Five contestants walk in; the next call after the fifth opens the match.
    static constexpr int kContestants = 5;
    static constexpr float kWalkSeconds = 0.5f;
    static constexpr float kStarStepSeconds = 0.2f;
    static constexpr float kNextContestantSeconds = 0.5f;
    static constexpr float kStarPopSeconds = 0.2f;
    static constexpr float kStarPopScale = 1.1f;
    static constexpr float kPressScale = 0.95f;
    static constexpr float kPressSeconds = 0.1f;
    static constexpr float kPanelSeconds = 0.3f;
    static constexpr float kVoteBgDrop = 800;
    static constexpr float kVoteBgTopMargin = 15;
    static constexpr float kProgressDrop = 500;
    static constexpr float kSkipSlide = 500;
    static constexpr float kHostVoiceMinimum = 2.0f;
    static constexpr float kContinueFadeSeconds = 2.0f;
    static constexpr float kHostTextWidth = 435;
    static constexpr int kLevelExPerVote = 5;
    static constexpr int kHostIntroIndex = -1;
    static constexpr int kContinueActionTag = 901;

    // The registry's creator and loader.
    static engine::Node* createSceneNode(void* parameter);
    static void asyncLoadSceneResource();
    // The skeleton base names the loader queues (each as ".json" and ".atlas"): both parts
    // of every prop's resource string that are not empty, the cloaks and the partners.
    static std::vector<std::string> getPreloadSkeletons();
    // The non-empty parts of a prop's resource string: the text before the first comma
    // and the text after the last one (both the whole text without a comma).
    static std::vector<std::string> getResourceParts(const std::string& resource);

    // The last rival's look, kept for the run: a copy of the player's at its first use,
    // so the first rival differs from her. Each new rival differs part by part from it.
    static ModelInfo& getLastModelInfo();
    static void resetState();

    ~P009() override;
    GameNumber getGameNumber() override { return GameNumberVoting; }
    bool init() override;
    void initSceneJson(const std::string& path) override;
    void initPublicUI() override;
    void startGame() override;
    // No banner in the show.
    void showGameAds() override {}
    void doSkipEvent() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void onSnapshotBefore() override;
    void onSnapshotAfter() override;

    // ---- the stage and the host (p009_host.cpp)
    void initStage();
    void initNPC();
    // The host shows and speaks the text; when the voice ends doNPCTalkEnded(index) runs.
    void setNPCTalkStr(const std::string& text, int index);
    // After the introduction (index -1) the host waits for a tap, which starts the voting.
    void doNPCTalkEnded(int index);

    // ---- the contestants (p009_contestants.cpp)
    void initModel();
    // Calls 1 to 5 bring in a contestant (the one on stage walks off first); the sixth
    // walks the fifth off and opens the match.
    void moveModel();
    // A new rival's look on the contestant and a new partner beside her.
    void changeModelDress();
    void playMoveSound();

    // ---- voting (p009_voting.cpp)
    void initVoting();
    void startVoting();
    void enableVoting(bool enabled);
    void onVoteClick(engine::Node* node, ZXTouchEvent* event);
    // Opens the match; a second call is dropped by the scene switch.
    void finishVoting();

    // ---- state for tests and the benchmark
    int getModelCount() const { return _modelCount; }
    int getVoteCount() const { return _voteCount; }
    bool isVotingEnabled() const { return _votingEnabled; }
    ZXLayerJson* getHost() const { return _npc.get(); }
    ZXLayerJson* getModel() const { return _model.get(); }
    engine::Node* getPartner() const { return _partner.get(); }
    engine::Node* getVoteButton(int i) const;
    engine::Node* getVoteStar(int i) const;

  private:
    int _modelCount = 0;
    int _voteCount = 0;
    bool _votingEnabled = false;
    // The level experience when the scene was built; onExit adds what a vote's fly-in had
    // not delivered yet, so leaving early loses no vote.
    int _levelExAtStart = 0;
    engine::WeakRef<ZXLayerJson> _npc;
    engine::WeakRef<ZXLayerJson> _model;
    engine::WeakRef<engine::Node> _partner;
    engine::WeakRef<engine::Node> _voteBg;
    engine::WeakRef<engine::Node> _progressLayer;
    engine::WeakRef<engine::Node> _voteButtons[kStarCount];
    engine::WeakRef<engine::Node> _voteStars[kStarCount];
};
