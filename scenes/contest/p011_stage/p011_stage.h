#pragma once
// P011: the stage design. The show's host speaks first; once the player taps him away a
// bottom panel slides in with five tabs (floor, frame, wall, light, music) of four items
// each. Every pick changes the stage at once and is stored in MUtils' StageInfo (memory
// only), which the voting show and the match draw again. Finish or skip leads on to the
// voting show; a skip keeps whatever was picked so far.
//
// Flow by file: set-up, the stage drawn from StageInfo, the public bar, finish, skip and
// the photo hooks (p011_stage.cpp); the host (p011_host.cpp); the bottom panel, its tabs
// and the selection mark (p011_panel.cpp); a tap on an item (p011_picks.cpp).
// GL thread only.

#include <string>

#include "engine/base/ref.h"
#include "engine/base/ref_vector.h"
#include "game/m_stage_manager.h"
#include "game/p_base.h"

class ZXSprite;
namespace engine {
class Node;
class Texture2D;
}  // namespace engine

class P011 : public PBase {
  public:
    static constexpr const char* kLayout = "game/json/p007_stage001.json";
    static constexpr const char* kSelectParticle = "particles/select.plist";
    static constexpr const char* kMusicPrefix = "BGM:bgm_show";
    static constexpr const char* kHostVoice = "P010:show_host01";
    static constexpr const char* kHostText = "P010:host001";
    static constexpr int kSelectParticleZ = 100;
    // The host's tag while a tap dismisses him.
    static constexpr int kHostWaiting = 1;
    static constexpr float kHostTextWidth = 435;
    static constexpr float kHostMinimumWait = 2.0f;
    static constexpr float kSlideSeconds = 0.3f;
    static constexpr float kSlideDistance = 500;
    // The tabs in their order; each names its tab sprite (+ "for"), item layer and items.
    static const char* const kTabs[5];

    static engine::Node* createSceneNode(void* data);
    static void asyncLoadSceneResource();

    ~P011() override;
    GameNumber getGameNumber() override { return GameNumberStage; }
    bool init() override;
    void initSceneJson(const std::string& path) override;
    void initPublicUI() override;
    void startGame() override;
    void doFinishEvent() override;
    void doSkipEvent() override;
    void onSnapshotBefore() override;
    void onSnapshotAfter() override;

    void initBottomUI();
    void initStage();
    void initNPC();
    // Opens the tab's item layer and marks its tab sprite; the open one closes.
    void showUI(const std::string& tab);
    // Moves the selection mark of the tab from the previous id's item to the id's.
    void setSelectedEffect(const std::string& tab, const std::string& id, const std::string& previous);
    // A pick: the stage and StageInfo change at once. Ignored while the panel is disabled.
    void onItemClick(engine::Node* item, ZXTouchEvent* event);

    MStageManager& getStageManager() { return _stageManager; }
    ZXSprite* getPanel() const { return _panel.get(); }
    engine::Node* getHost() const;
    const std::string& getCurrentTab() const { return _currentTab; }
    const std::string& getCurrentMusicId() const { return _currentMusicId; }
    // The stage's other picture variants, decoded off the GL thread while the switch
    // still covers the scene and kept for its life, so that a pick re-images its part
    // without a stall.
    const engine::RefVector<engine::Texture2D>& getStageVariants() const { return _stageVariants; }

  private:
    P011() = default;

    void onHostTap();
    void onTabClick(engine::Node* tab);
    void wireItem(ZXSprite* item);
    void showSelection(engine::Node* item, bool selected);
    // Restarts the pick bursts named after the tab, with a sound for each.
    void playPickBursts(const std::string& tab);
    // Disables the public button and slides it out, then opens the voting show.
    void leaveWith(int buttonTag);
    void preloadStageVariants();

    MStageManager _stageManager;
    engine::WeakRef<ZXSprite> _panel;
    engine::WeakRef<engine::Node> _particleLayer;  // null when the layout has none
    std::string _currentTab;
    std::string _currentMusicId;
    bool _panelVisibleBeforePhoto = false;
    engine::RefVector<engine::Texture2D> _stageVariants;
};
