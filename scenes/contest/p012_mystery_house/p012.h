#pragma once
// P012: the mystery house, the shop of the game's own economy. Three areas of the house
// (canes, ground props, special props) each open a list of ten props priced in the three
// kinds of candy. A prop that the player can afford is bought at once (owned flag and
// balances saved) and presented, with an offer to try it on in the dress-up scene.
//
// Flow by file: set-up, start and the shopkeeper's voice (p012.cpp); the areas
// (p012_areas.cpp); an area's list (p012_store.cpp); affordability, buying and the try-on
// (p012_buying.cpp); the calls into the scene base's tips dialogs (p012_services.cpp).
// GL thread only.

#include <map>
#include <string>

#include "engine/base/ref.h"
#include "engine/math/vec2.h"
#include "game/p_base.h"
#include "game/records/other_lock_item.h"

class QVModalDialog;
class ZXScrollLayer;
namespace engine {
class Label;
class Node;
}  // namespace engine

class P012 : public PBase {
  public:
    static constexpr const char* kLayout = "game/json/p009_mysteryHouse.json";
    static constexpr const char* kStoreLayout = "game/json/p009_mystery002.json";
    static constexpr const char* kItemLayout = "game/json/p009_template.json";
    static constexpr int kItemsPerArea = 10;
    static constexpr int kVoiceActionTag = 74;
    static constexpr float kVoiceInterval = 10.0f;
    static constexpr int kStoreZ = 1000;
    // A list whose scroll range exceeds this gets end spaces and the first-showing slide.
    static constexpr float kLongListRange = 10;

    static engine::Node* createSceneNode(void* data);
    static void asyncLoadSceneResource();

    // Area name -> the position type of its props, filled on the first initEvents of the run.
    static std::map<std::string, MPositionType> s_positions;
    static void resetState();

    // The offset of a prop's picture in the item prompt, by prop id ("014").
    static engine::Vec2 presentOffset(const std::string& propId);

    ~P012() override;
    GameNumber getGameNumber() override { return GameNumberMysteryHouse; }
    bool init() override;
    void startGame() override;
    void startGame2() override;

    void initEvents();
    // Opens the list of one area; returns the dialog, null when the layout is missing.
    QVModalDialog* showMysteryStore(const std::string& area, MPositionType position);
    // All three balances cover the prop's three prices.
    bool isUnlockEnable(const std::string& key);
    // Buys the prop of key when affordable (the exchange button of its item), else says so.
    void checkUnlockItem(engine::Node* button, const std::string& key);
    // The prompt's "tryit": hands the prop to the dress-up scene and goes there.
    void tryItOn(const std::string& propId);

    // The open list's dialog and its three balance labels; null until a list opens.
    QVModalDialog* getStoreDialog() const { return _storeDialog.get(); }
    engine::Label* getBalanceLabel(int kind) const;

  private:
    void fillItem(engine::Node* item, const std::string& key);
    void refreshBalances();
    void placeListAtStart(ZXScrollLayer* list, const std::string& area);
    // Scene-base services, each called from one place (p012_services.cpp).
    void showNotEnough();
    void presentProp(const OtherLockItem& item);

    engine::WeakRef<QVModalDialog> _storeDialog;
    engine::WeakRef<engine::Label> _balance[3];
};
