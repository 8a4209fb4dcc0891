#pragma once
// P003: the hair salon. The heroine's hair is washed (a shampoo bottle drags foam bubbles
// onto it), rinsed with the shower, dried with the blower, then the hood goes on; a
// custom hair style is chosen and set with the perm, dyed with the brush in one of five
// colours and decorated with bows at fixed places. The style and colour make a custom
// hair combination that is unlocked for good and worn as the player's custom hair.
//
// Flow by file: set-up, start, finish and the photo hooks (p003.cpp); washing and
// rinsing (p003_wash.cpp); drying and the hood (p003_dry.cpp); the side lists, the perm,
// the dye brush and the next button (p003_style.cpp); the bows (p003_deco.cpp); the
// heroine's looks (hair_model.h). GL thread only.

#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "game/p_base.h"
#include "scenes/styling/p003_hair/hair_model.h"

class ZXLayer;
class ZXScrollLayer;
class ZXSprite;
class ZXTouchEvent;
namespace engine {
class Node;
class ParticleSystem;
}  // namespace engine

class P003 : public PBase {
  public:
    static constexpr const char* kLayout = "game/json/P003_hair.json";
    static constexpr const char* kStoryLayout = "game/json/story001.json";
    static constexpr const char* kBubbleFile = "game/03_hairsalon/bubble";
    static constexpr const char* kShowerParticle = "particles/spa_shower.plist";
    static constexpr const char* kBubbleParticle = "particles/paopao.plist";
    static constexpr const char* kTowelParticle = "particles/towel.plist";
    static constexpr const char* kShowParticle = "particles/hairshow.plist";
    static constexpr const char* kSelectParticle = "particles/select.plist";
    static constexpr const char* kHatParticle = "particles/hairhat.plist";
    static constexpr const char* kSwitchParticle = "particles/hairon.plist";
    static constexpr const char* kDecoParticle = "particles/dressup_003.plist";
    static constexpr int kTipSoundTag = 74;
    static constexpr int kDragMoveTag = 1;
    static constexpr int kMaxBubbles = 300;  // more children on the foam hair stop new bubbles
    static constexpr int kShowerBubbles = 50;
    static constexpr float kRinseRadius = 150;
    static constexpr float kHoodDistance = 80;
    static constexpr float kDecoDistance = 50;
    static constexpr int kDyeStrokes = 5;
    static constexpr int kMaxItems = 50;

    static engine::Node* createSceneNode(void* data);
    static void asyncLoadSceneResource();

    ~P003() override;
    GameNumber getGameNumber() override { return GameNumberHair; }
    bool init() override;
    void initPublicUI() override;
    void startGame() override;
    void startGame2() override;
    void doNextEvent(ZXTouchEvent* event) override;
    void doFinishEvent() override;
    void onSnapshotBefore() override;
    void onSnapshotAfter() override;

    // ---- set-up
    void initModel();
    void initTools();
    // ---- washing and rinsing (p003_wash.cpp)
    bool onWashTouchAble(engine::Node* node, ZXTouchEvent* event);
    bool onWashWillMoveTo(engine::Node* node, ZXTouchEvent* event);
    void onWashTouchEnded(engine::Node* node, ZXTouchEvent* event);
    bool onShowerTouchAble(engine::Node* node, ZXTouchEvent* event);
    bool onShowerWillMoveTo(engine::Node* node, ZXTouchEvent* event);
    void onShowerTouchEnded(engine::Node* node, ZXTouchEvent* event);
    void pickUpShampoo(int number);
    void putBackShampoo(int number);
    // ---- drying and the hood (p003_dry.cpp)
    bool onHoodTouchAble(ZXTouchEvent* event);
    bool onHoodWillMoveTo(ZXTouchEvent* event);
    void onHoodTouchEnded(ZXTouchEvent* event);
    // ---- styling (p003_style.cpp)
    void initScroll(const std::string& listName);
    void showScroll(const std::string& listName);
    void onScrollItemClick(engine::Node* item, const std::string& listName);
    void onPermClick();
    bool onBrushTouchAble(engine::Node* node, ZXTouchEvent* event);
    bool onBrushWillMoveTo(engine::Node* node, ZXTouchEvent* event);
    void onBrushTouchEnded(engine::Node* node, ZXTouchEvent* event);
    // The 3-digit brush picture number of a style and colour: five colours per style.
    static int brushVariant(int hair, int colour) { return hair * 5 + colour - 5; }
    // ---- bows (p003_deco.cpp)
    bool onDecoItemTouchAble(engine::Node* node, ZXTouchEvent* event);
    bool onDecoItemWillMoveTo(engine::Node* node, ZXTouchEvent* event);
    void onDecoItemTouchEnded(engine::Node* node, ZXTouchEvent* event);
    bool addDecoByPoint(const std::string& decoName, const engine::Vec2& worldPoint);
    bool addDecoRandom(const std::string& decoName, const std::string& boneName);
    void clearDecos();

    HairModel& getModel() { return _model; }
    int getActiveShampoo() const { return _activeShampoo; }
    const std::string& getHairIdText() const { return _hairIdText; }
    const std::string& getColorIdText() const { return _colorIdText; }
    // The phase of the wash layer: "shampoo", "hood" or "".
    std::string getPhase() const;
    ZXScrollLayer* getScroll(const std::string& listName) const;
    // The custom-hair key of the style and colour on the model.
    std::string diyKey() const;

  private:
    P003() = default;
    ZXSprite* bottleOf(int number) const;
    ZXSprite* barChild(const std::string& name) const;
    ZXSprite* currentBlower() const;
    void slideBarIn(float delay, const std::string& sound);
    void collectStar();
    void showNextButton();
    void hideNextButton();
    void showFinishButton();
    void wireListItem(ZXSprite* item, ZXScrollLayer* list);
    void showSelection(engine::Node* item, bool selected);

    float _toolDuration = 0.3f;
    HairModel _model;
    int _activeShampoo = 0;
    engine::WeakRef<ZXLayer> _washLayer;
    engine::WeakRef<ZXSprite> _bottomBar;
    engine::WeakRef<ZXSprite> _slideBar;
    engine::WeakRef<ZXSprite> _shower;
    engine::WeakRef<ZXSprite> _hairbrush;
    engine::WeakRef<ZXSprite> _hand;
    engine::WeakRef<ZXSprite> _permButton;
    engine::WeakRef<ZXSprite> _permCap;
    engine::WeakRef<engine::ParticleSystem> _spray;
    std::vector<engine::WeakRef<engine::Node>> _tools;
    std::vector<bool> _toolsVisible;
    std::string _hairIdText;
    std::string _colorIdText;
    // The hood or the blower while the finger drags it.
    engine::WeakRef<ZXSprite> _dragged;
    bool _draggedIsBlower = false;
    // The copy of a bow item that follows the finger while it is dragged out.
    engine::WeakRef<engine::Node> _decoClone;
};
