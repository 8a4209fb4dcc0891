#pragma once
// P010Model: one contestant of the match, the player or the rival. It knows her nodes in
// the match's layout (her own nested layout with the skeleton, the score card with its
// name and score labels, the winner's light and banner, the column of round icons, the
// bar beside it with the crown, her partner), her look and her running total. The rounds
// score the look category by category, each icon pops in, the score label counts and the
// bar rises; at the end she is shown as the winner or not.
//
// A plain object owned by the scene; the nodes belong to the scene's tree and are held
// weakly, so a contestant whose nodes went (the scene is leaving) does nothing.
// GL thread only.

#include <functional>
#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "engine/math/vec2.h"
#include "game/records/model_info.h"

namespace engine {
class Label;
class Node;
class ProgressTimer;
class Sprite;
}  // namespace engine
class ZXLayer;
class ZXLayerJson;
class ZXSkeletonAnimation;
class ZXSprite;

class P010Model {
  public:
    // The round categories, round 1 first.
    static constexpr const char* kCategories[] = {"special", "shoe", "clothing", "deco", "hair"};
    static constexpr int kRounds = 5;
    static constexpr const char* kIconParticle = "particles/matchicon.plist";
    static constexpr const char* kProgressParticle = "particles/progress.plist";
    static constexpr const char* kProgressSound = "P010:progress";
    static constexpr const char* kWinnerParticle = "winner_particle";
    static constexpr float kOffStageY = 1500;
    static constexpr int kParticleZ = 100;

    // The draws of the match, a value from 0 to n - 1: ZXUtils::randomInt unless a test
    // scripts them. Cleared by the state reset.
    using Random = std::function<long(long n)>;
    static Random s_random;
    static long randomInt(long n);

    P010Model();

    // ---- nodes and flags
    ZXLayerJson* getModelJson() const { return _modelJson.get(); }
    void setModelJson(ZXLayerJson* layout);
    ZXSprite* getScoreSprite() const { return _scoreSprite.get(); }
    void setScoreSprite(ZXSprite* sprite);
    engine::Label* getName() const { return _name.get(); }
    void setName(engine::Label* label);
    engine::Label* getScore() const { return _score.get(); }
    void setScore(engine::Label* label);
    engine::Node* getWinnerLight() const { return _winnerLight.get(); }
    void setWinnerLight(engine::Node* node);
    engine::Node* getWinnerSprite() const { return _winnerSprite.get(); }
    void setWinnerSprite(engine::Node* node);
    ZXLayer* getMatchItemsLayer() const { return _matchItems.get(); }
    void setMatchItemsLayer(ZXLayer* layer);
    ZXLayer* getProgressLayer() const { return _progressLayer.get(); }
    void setProgressLayer(ZXLayer* layer);
    engine::ProgressTimer* getProgress() const { return _progress.get(); }
    void setProgress(engine::ProgressTimer* timer);
    bool getZazo() const { return _zazo; }
    void setZazo(bool zazo) { _zazo = zazo; }
    float getEffectTime() const { return _effectTime; }
    void setEffectTime(float seconds) { _effectTime = seconds; }
    engine::Node* getCrownSprite() const { return _crown.get(); }
    void setCrownSprite(engine::Node* node);

    const ModelInfo& getModelInfo() const { return _info; }
    ZXSkeletonAnimation* getModel() const { return _model.get(); }
    engine::Node* getPartner() const { return _partner.get(); }
    const std::vector<std::string>& getCategories() const { return _categories; }

    // ---- the contestant's look
    // Copies the look, rebuilds the skeleton "model" fresh from its files (its cache entry
    // and its two textures are dropped first, so the new node reads them again; a node
    // still drawing from the old entry keeps it) and dresses it.
    void setModelInfo(const ModelInfo& info);
    // Her partner's skeleton, by her look's partner index, in the placeholder's place.
    void setPartner(engine::Node* node);
    // Saves the places of what the rounds move and hides them; the labels show her name
    // and 0.
    void inited();

    // ---- the rounds
    // The points of a round (1 to 5) for the look; 0 for any other round.
    int getMatchItemScore(int round) const;
    void updateScore(int points);
    int getScoreNumber() const { return _total; }
    // The round's icon, or null for a round outside 1 to 5.
    engine::Node* getMatchItem(int round) const;
    void showMatchItem(int round);
    // The bar runs up to the round's icon, a little lower when she is behind.
    void updateProgress(int round, bool behind);
    // The score card slides in from above the window, or out and hides.
    void moveScore(bool in);
    void setIsWinner(bool winner);
    void setWinnerVisible(bool visible);
    void setCrownVisible(bool visible);

  private:
    engine::WeakRef<ZXLayerJson> _modelJson;
    engine::WeakRef<ZXSprite> _scoreSprite;
    engine::WeakRef<engine::Label> _name;
    engine::WeakRef<engine::Label> _score;
    engine::WeakRef<engine::Node> _winnerLight;
    engine::WeakRef<engine::Node> _winnerSprite;
    engine::WeakRef<ZXLayer> _matchItems;
    engine::WeakRef<ZXLayer> _progressLayer;
    engine::WeakRef<engine::ProgressTimer> _progress;
    engine::WeakRef<engine::Node> _crown;
    engine::WeakRef<ZXSkeletonAnimation> _model;
    engine::WeakRef<engine::Node> _partner;
    bool _zazo = false;
    float _effectTime = 0.5f;
    std::vector<std::string> _categories;
    ModelInfo _info;
    int _total = 0;
    engine::Vec2 _scorePosition;
};
