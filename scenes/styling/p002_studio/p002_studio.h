#pragma once
// P002: the photo studio. The heroine in the player's look and an optional dance partner
// are posed by dragging (each touch-down mirrors the figure, the drag stays inside the
// visible area); the menu groups offer backgrounds, partners and cool-down effects; a
// small camera frame shows a live preview; each photo goes to the photo dialog and, cut to
// a 160-point-wide poster, into one of two poster files that the map shows.
// Files follow the scene's flow: registration, hooks and leaving (p002_studio.cpp), set-up
// of buttons, figures and camera (p002_studio_setup.cpp), posing (p002_studio_posing.cpp),
// the menus and their items (p002_studio_items.cpp), photos and posters
// (p002_studio_photo.cpp). GL thread only.

#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "engine/base/ref_vector.h"
#include "engine/render/image.h"
#include "game/p_base.h"

class ZXButton;
class ZXLayer;
class ZXLayerJson;
class ZXSkeletonAnimation;
class ZXTouchEvent;

class P002 : public PBase {
  public:
    static constexpr const char* kLayout = "game/json/p006_photostudio.json";
    static constexpr const char* kStoryLayout = "game/json/story003.json";
    static constexpr const char* kStoryEntry = "npc,dialog,P002:talk,P002:studio_talk";
    static constexpr const char* kPreviewTexture = "lastCapture";
    static constexpr const char* kPreviewSchedule = "camera";
    static constexpr const char* kPosterKey = "poster";
    static constexpr int kItemMoveTag = 5010;
    static constexpr int kEffectTimerTag = 5011;
    static constexpr int kPreviewMs = 200;
    static constexpr int kCameraMs = 2000;
    static constexpr float kEffectSeconds = 10;
    static constexpr float kPosterWidth = 160;

    static engine::Node* createSceneNode(void* parameter);
    static void asyncLoadSceneResource();

    // The poster number of the run: read once from "poster" (1 or 2 at random when absent),
    // then alternating. 0 until read.
    static int s_posterIndex;
    static void resetState() { s_posterIndex = 0; }

    // ---- hooks
    GameNumber getGameNumber() override { return GameNumberStudio; }
    bool init() override;
    void showGameAds() override {}
    void startGame() override;
    void startGame2() override;
    void doCameraEvent() override;
    void onSnapshotBefore() override;
    void onSnapshotAfter() override;
    void onSnapshotClosed() override;
    void doMapEvent() override;
    void onExit() override;

    // ---- handlers
    void onButtonClick(engine::Node* node, ZXTouchEvent* event);
    void onItemClick(engine::Node* node, ZXTouchEvent* event);
    void onItemSelected(engine::Node* node, bool selected);
    bool doPeopleLayerClick(engine::Node* node, ZXTouchEvent* event);
    void doPeopleLayerMoving(engine::Node* node, ZXTouchEvent* event);

    // Replaces the waiting poster (null clears it).
    void setPosterImage(engine::Image* image);
    // Writes the waiting poster, if any, into the poster file of the current number.
    void savePoster();

    // ---- state, for the map and for tests
    ZXLayerJson* getModelLayout() const { return _modelLayout.get(); }
    ZXLayer* getButtonLayer() const { return _buttonLayer.get(); }
    ZXSkeletonAnimation* getModelSkeleton() const { return _modelSkeleton.get(); }
    bool isPreviewPaused() const { return _previewPaused; }
    int getPartnerNumber() const { return _partnerNumber; }
    bool isDarkBackground() const { return _darkBackground; }
    bool hasNewPoster() const { return _newPoster; }
    engine::Image* getPosterImage() const { return _posterImage.get(); }
    // The path of poster 1 or 2 in the host's temporary folder.
    static std::string posterPath(int index);

  protected:
    P002() = default;

  private:
    void initButtons();
    void initModel();
    void initCamera();
    void updatePreview(float dt);
    // Menu items by kind.
    void clickEffect(engine::Node* item, const std::string& number);
    void clickBackground(engine::Node* item, const std::string& number);
    void clickPartner(engine::Node* item, int number);
    void putPartnerIn(int number);
    void deselectOthers(engine::Node* item);
    // Restarts the scene layout's particle of that file, or plays it there.
    void playSceneParticle(const std::string& file, const engine::Vec2& worldPoint, int z);
    void stopSceneParticle(const std::string& file);
    // The poster from the photo of the last screenshot; the photo stays the last screenshot.
    engine::RefPtr<engine::Image> makePoster();

    engine::WeakRef<ZXLayerJson> _modelLayout;
    engine::WeakRef<ZXLayer> _buttonLayer;
    engine::WeakRef<ZXSkeletonAnimation> _modelSkeleton;
    bool _previewPaused = false;
    int _partnerNumber = -1;
    int _itemMoveTag = kItemMoveTag;
    int _effectTimerTag = kEffectTimerTag;
    engine::RefVector<engine::Node> _photoHidden;
    std::vector<bool> _photoHiddenVisible;
    engine::RefPtr<engine::Image> _posterImage;
    bool _darkBackground = false;
    bool _newPoster = false;
};
