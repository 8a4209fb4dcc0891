#pragma once
// MGirl: the heroine's side of the training run: coins, level, reward, lives, and the
// timed effects (the magnet's halo, the smoke over the screen, the monsters that jump
// around her after a hit). Every node it holds is the scene layout's (not owned). The
// effects end themselves through delayed actions on their own nodes, so nothing is left
// to clean when the scene goes. GL thread only.

#include <string>

namespace engine {
class Node;
class ProgressTimer;
}  // namespace engine
class MPropsManager;
class ZXBase;
class ZXLayerJson;
class ZXSprite;

class MGirl {
  public:
    static constexpr const char* kStarFile = "game/ui/bg/star002.png";
    static constexpr const char* kCoinParticle = "particles/coin.plist";
    static constexpr const char* kProgressParticle = "particles/progress.plist";
    static constexpr const char* kStarParticle = "particles/star.plist";
    static constexpr const char* kHaloParticle = "particles/halo.plist";
    static constexpr const char* kMonsterParticle = "particles/monster.plist";
    static constexpr float kHaloSeconds = 5;
    static constexpr float kSmokeHoldSeconds = 3;
    static constexpr float kMonsterSeconds = 3;
    static constexpr float kMonsterFallbackSeconds = 0.5f;

    // The run's speed, level and bar for a coin count.
    struct CoinStage {
        float acceleration;
        int level;
        float rate;  // percent of the bar
    };
    static CoinStage stageForCoins(int coins);
    // Experience promised by a level (0 for level 0), and where its star sits on the bar.
    static int rewardForLevel(int level);
    static float rateForLevel(int level);

    MGirl() = default;
    virtual ~MGirl() = default;

    virtual int getLife() const { return _life; }
    virtual void setLife(int life) { _life = life; }
    virtual int getCoins() const { return _coins; }
    virtual void setCoins(int coins) { _coins = coins; }
    virtual int getLevel() const { return _level; }
    virtual void setLevel(int level) { _level = level; }
    virtual int getRewardNumber() const { return _rewardNumber; }
    virtual bool isLevelUp() const { return _levelUp; }
    virtual void setLevelUp(bool levelUp) { _levelUp = levelUp; }
    virtual ZXSprite* getSprite() const { return _sprite; }
    virtual void setSprite(ZXSprite* sprite) { _sprite = sprite; }
    virtual ZXSprite* getHaloSprite() const { return _halo; }
    virtual void setHaloSprite(ZXSprite* halo) { _halo = halo; }
    virtual ZXSprite* getMonster01() const { return _monster01; }
    virtual void setMonster01(ZXSprite* monster) { _monster01 = monster; }
    virtual ZXSprite* getMonster02() const { return _monster02; }
    virtual void setMonster02(ZXSprite* monster) { _monster02 = monster; }
    virtual ZXBase* getAreaLayer() const { return _area; }
    virtual void setAreaLayer(ZXBase* area) { _area = area; }
    virtual engine::Node* getSmokeLayer() const { return _smoke; }
    virtual void setSmokeLayer(engine::Node* smoke) { _smoke = smoke; }
    virtual engine::ProgressTimer* getRateBar() const { return _rateBar; }
    virtual void setRateBar(engine::ProgressTimer* bar) { _rateBar = bar; }
    virtual MPropsManager* getPropsManager() const { return _manager; }
    virtual void setPropsManager(MPropsManager* manager) { _manager = manager; }
    virtual ZXLayerJson* getParentJson() const { return _layout; }
    virtual void setParentJson(ZXLayerJson* layout) { _layout = layout; }

    void addCoins(int count);
    void loseLife();
    void setHaloEnable(bool on);
    void setSmokeEnable(bool on);
    void setMonsterEnable(bool on);
    void initRateBar();
    void pause();
    void resume();

  private:
    void showLevelStar(int level);

    int _life = 0;
    int _coins = 0;
    int _level = 0;
    int _rewardNumber = 0;
    ZXSprite* _sprite = nullptr;
    ZXSprite* _halo = nullptr;
    ZXSprite* _monster01 = nullptr;
    ZXSprite* _monster02 = nullptr;
    ZXBase* _area = nullptr;
    engine::Node* _smoke = nullptr;
    engine::ProgressTimer* _rateBar = nullptr;
    MPropsManager* _manager = nullptr;
    ZXLayerJson* _layout = nullptr;
    bool _levelUp = false;
};
