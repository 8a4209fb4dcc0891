#pragma once
// P006: the dress-up scene. The heroine stands as a skeleton character; two levels of
// menu bars open thumbnail lists by category, a tap on a thumbnail puts the item on her
// (through MModelManager, into the player's look) and a second tap on a worn accessory
// takes it off. Put-on items earn stars, except in party mode: the party opens the scene
// with a parameter, and finish then leads on to the stage design. The mask design and
// the mystery house hand an item over to be tried on (setTryItOn) just before they
// switch here.
//
// Flow by file: set-up, start, reset and finish (p006.cpp); the bars, tabs, the close-up
// and the "new" badges (p006_bars.cpp); the thumbnail lists (p006_lists.cpp); a tap on a
// thumbnail (p006_items.cpp) with its clothing rules (p006_rules.h); the calls into the
// scene base's star, tips and lock services and the list append (p006_services.cpp).
// GL thread only.

#include <map>
#include <string>

#include "engine/base/ref.h"
#include "game/p_base.h"

class ZXScrollLayer;
class ZXSkeletonAnimation;
namespace engine {
class Node;
}

class P006 : public PBase {
  public:
    static constexpr const char* kLayout = "game/json/03_dressUp.json";
    static constexpr const char* kBadgeLayout = "game/json/newImg.json";
    static constexpr const char* kLightPicture = "game/ui/icon/dressUp/dressLight.png";
    static constexpr const char* kSelectParticle = "particles/select.plist";
    static constexpr const char* kPropParticle = "particles/dressup_003.plist";
    static constexpr const char* kAddFolder = "game/ui/icon/dressUp/";
    static constexpr const char* kDecoThumbs = "game/03_hairsalon/thumb/%03d.png";
    static constexpr int kMaxItems = 50;
    static constexpr int kBadgeZ = 1000;
    static constexpr int kPropParticleZ = 900;
    // A list longer than its view by more than this starts at its end on its first show.
    static constexpr float kLongListRange = 10;

    static engine::Node* createSceneNode(void* data);
    static void asyncLoadSceneResource();

    // The item handed over to be tried on: "mask" with the new mask's 3-digit number, or
    // "prop" with the prop id. Kept in MUtils (s_tryItOnKey, s_tryItOnName), so that the
    // handing scenes need not name this one; cleared when the next dress-up scene starts.
    static void setTryItOn(std::string key, std::string name);
    // Category key -> thumbnail folder, in key order.
    static std::map<std::string, std::string> s_floderPaths;
    static void initFolderPath();
    // "" for a key that is not a category.
    static std::string getFolderPath(const std::string& key);
    static void resetState();

    ~P006() override;
    GameNumber getGameNumber() override { return GameNumberDressUp; }
    bool init() override;
    void initPublicUI() override;
    void startGame() override;
    void startGame2() override;
    void resetGame() override;
    void doFinishEvent() override;
    void onSnapshotBefore() override;
    void onSnapshotAfter() override;

    void initMainButton();
    // The flag has no effect.
    void initScroll(const std::string& key, bool flag = false);
    void addNewIcon(engine::Node* node, const std::string& key);
    void initModel();
    void showScroll(const std::string& key, float delay);
    void moveModel(bool closeUp);
    void resetModelAnimation() {}
    void onItemClik(ZXScrollLayer* list, const std::string& name, int index);

    bool isPartyMode() const { return _partyMode; }
    bool isCloseUp() const { return _closeUp; }
    const std::string& getShownKey() const { return _shownKey; }
    ZXSkeletonAnimation* getModel() const { return _model.get(); }
    // The list of a category, or null.
    ZXScrollLayer* getScroll(const std::string& key) const;

  private:
    P006() = default;

    // The two bars trade places (opening the second level) or return to their own.
    void swapBars(bool open);
    void onBarClick(engine::Node* button);
    void onBackClick();
    // One thumbnail of a list, wired; null when its picture is missing (the list ends).
    bool addThumb(ZXScrollLayer* list, const std::string& key, int index);
    void wireThumb(engine::Node* node, ZXScrollLayer* list);
    void showSelection(engine::Node* item, bool selected);
    // Resets the particle systems of "particle_layer" named after the key; true when any was.
    bool resetParticles(const std::string& key);
    void cleanUpLater();

    // ---- the scene base's services (p006_services.cpp)
    engine::Vec2 appendThumb(ZXScrollLayer* list, engine::Node* content, float side, bool keepY);
    void markLockable(engine::Node* node, const std::string& key);
    bool takesStoreTouch(engine::Node* node);
    void startLockMarks();
    void collectStar();
    void playVoice();
    void showMaskTip(const std::string& textKey);

    bool _closeUp = false;
    std::string _shownKey;
    engine::WeakRef<ZXSkeletonAnimation> _model;
    engine::WeakRef<engine::Node> _particleLayer;  // may be null
    bool _partyMode = false;
};
