#pragma once
// MPublicUI: the public button bar on top of every scene but the welcome scene. One
// layout holds seven sets ("001" to "007"); a scene's number picks one button set, and the
// bar set "005" adds the level badge, the gift ring and the star bar. Every click goes to
// one callback; the scene base dispatches by the button's tag.
//
// Wiring can run again (a scene may switch sets): the badges' progress timers replace
// their ring sprites once and are reused by later wirings, and the map button's back key
// is made once per bar. Children of a set whose name has no row in the button table are
// not wired. The fly-ins (candies, experience, stars) run on this layer's actions.
// File layout: wiring and buttons (m_public_ui.cpp), badges and their percentages
// (m_public_ui_badges.cpp), fly-ins and the level-up dialog (m_public_ui_fly_ins.cpp).
// GL thread only.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "engine/base/ref_vector.h"
#include "shell/game_number.h"
#include "toolkit/nodes/zx_layer.h"

namespace engine {
class ParticleSystem;
class ProgressTimer;
class Sprite;
}  // namespace engine
class QVToolbar;
class ZXButton;
class ZXLayerJson;

struct UIButtonInfo {
    std::string name;
    int tag = 0;
    std::string image;  // may be empty
    std::string title;  // a message key without "Button:", may be empty
};

class MPublicUI : public ZXLayer {
  public:
    enum UITag {
        UITagMap = 501,
        UITagGift = 502,
        UITagLevel = 503,
        UITagStars = 504,
        UITagCamera = 505,
        UITagReset = 506,
        UITagFinish = 507,
        UITagSkip = 508,
        UITagNext = 509,
        UITagPause = 510,
        UITagHand = 511,
        UITagApply = 512,
        UITagFans = 513,
        UITagPhone = 514,
        UITagLetter = 515,
        UITagDecoration = 516,
    };
    static constexpr float kRingRadius = 35;
    static constexpr float kLeftColumnX = 150;
    static constexpr float kLeftColumnY = 1160;
    static constexpr const char* kBarSet = "005";
    static constexpr const char* kLevelUpLayout = "game/json/levelUp.json";
    // The level-up dialog's layout; kLevelUpLayout unless a test points it elsewhere.
    static std::string s_levelUpLayout;

    // Name -> row, filled on the first look-up.
    static const std::map<std::string, UIButtonInfo>& getButtonInfos();
    // The set of a scene number.
    static std::string getSetName(int number);
    // Set by the map: told the achievements a level-up in a fly-in reached. May be empty.
    static std::function<void(const std::vector<std::string>& achievements)> s_onNewAchievements;
    static void resetState();

    // Null for a null layout or a failed set-up.
    static MPublicUI* create(ZXLayerJson* layout);
    ~MPublicUI() override;

    ZXLayerJson* getLayout() const { return _layout.get(); }

    // Hides every set, forgets the wired buttons, then wires the set and the bar set.
    void setGameUI(GameNumber number);
    void setGameUI(const std::string& setName);
    void setButtonCallback(ZXTouchCallback callback) { _callback = std::move(callback); }
    void onButtonClick(engine::Node* node, ZXTouchEvent* event);

    ZXButton* getButtonByTag(int tag) const;
    void setButtonVisible(int tag, bool visible);
    void setButtonEnabled(int tag, bool enabled);
    // The left-column buttons that hideGift raises.
    const engine::RefVector<ZXButton>& getButtonList() const { return _buttonList; }
    // The bar's own back key (clicks the map button), or null.
    QVToolbar* getBackKey() const { return _backKey.get(); }

    // ---- badges
    void setGiftVisible(bool visible);
    void setStarVisible(bool visible);
    virtual int getGiftPercent() const { return _giftPercent; }
    virtual int getStarPercent() const { return _starPercent; }
    virtual int getLevelPercent() const { return _levelPercent; }
    // The value, or old + value with add; at most 100.
    void setGiftPercent(int value, bool add);
    void hideGift(bool animate);
    void showGiftTips();
    void setStarPercent(int percent);
    void setLevelPercent(int percent, bool animate);
    void refreshLevel();
    // The point of a percentage on a badge's ring, in the badge's parent space.
    static engine::Vec2 ringPoint(engine::Node* badge, float percent);

    engine::Node* getGiftBadge() const { return _giftBadge.get(); }
    engine::ProgressTimer* getGiftTimer() const { return _giftTimer.get(); }
    engine::Node* getStarBar() const { return _starBar.get(); }
    engine::ProgressTimer* getStarTimer() const { return _starTimer.get(); }
    engine::Node* getLevelBadge() const { return _levelBadge.get(); }
    engine::ProgressTimer* getLevelTimer() const { return _levelTimer.get(); }
    engine::ParticleSystem* getStarFullParticle() const { return _starFull.get(); }
    int getBadgeLevel() const { return _level; }

    // ---- fly-ins
    // The icon numbers a candy fly-in of `count` shows.
    static std::vector<int> rewardIcons(int count);
    // Flies candies of the kind to target (layer space); the callback runs once, when the
    // last icon arrives, or at once for a count of 0 or less.
    void moveRewardIn(int kind, int count, const engine::Vec2& target, std::function<void()> callback);
    // Flies three icons into the level badge, then adds the experience; on a level-up the
    // level-up dialog shows and the callback runs when it closes, otherwise at once.
    void moveLevelExIn(int levelEx, std::function<void()> callback = {});
    void showLevelUp(std::function<void()> callback);
    static std::string getUIText(const std::string& name) { return name == "apply" ? "applyall" : name; }

  protected:
    MPublicUI() = default;
    bool init(ZXLayerJson* layout);
    using ZXLayer::init;

  private:
    void wireButtonSet(const std::string& setName);
    void wireButton(ZXButton* button, const UIButtonInfo& info);
    void wireBarSet();
    void wireBadge(ZXBase* badge, int tag);
    void flyStar();
    // An icon for a fly-in: the picture, or an empty node when it cannot load.
    engine::Node* makeIcon(const std::string& file);

    engine::RefPtr<ZXLayerJson> _layout;
    int _giftPercent = 0;
    int _starPercent = 0;
    int _levelPercent = 0;
    std::map<int, engine::RefPtr<ZXButton>> _buttons;
    engine::RefVector<ZXButton> _buttonList;
    ZXTouchCallback _callback;
    engine::WeakRef<engine::Node> _giftBadge;
    engine::RefPtr<engine::ProgressTimer> _giftTimer;
    engine::WeakRef<engine::Node> _starBar;
    engine::RefPtr<engine::ProgressTimer> _starTimer;
    engine::WeakRef<engine::Node> _levelBadge;
    engine::RefPtr<engine::ProgressTimer> _levelTimer;
    engine::RefPtr<engine::ParticleSystem> _starFull;
    engine::RefPtr<QVToolbar> _backKey;
    int _level = 1;
};
