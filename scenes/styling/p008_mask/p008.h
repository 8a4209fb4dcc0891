#pragma once
// P008: the mask design scene. It runs twice: first the type choice (up to five mask
// shapes; a tap reopens the scene with the chosen type as its parameter), then the
// decorating instance on that shape: cut the outline with the laser, clear the scraps
// into the can with the arm, pick a base colour, paint a pattern with the pen (the
// eraser takes paint off), place stickers, and finish: the mask is captured, saved in
// the mask list and offered to be tried on in the dress-up scene.
//
// Flow by file: set-up, start and the type choice (p008.cpp); the tools, the hints and
// the laser and arm steps (p008_cut.cpp); the colour, pattern and sticker panels with
// the pen and eraser (p008_paint.cpp); the capture, the save and the prompt
// (p008_finish.cpp). GL thread only.

#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "engine/math/vec2.h"
#include "engine/render/texture2d.h"
#include "game/m_sprite_control.h"
#include "game/p_base.h"

class MDrawing;
class ZXLayer;
class ZXScrollLayer;
class ZXSprite;
class ZXTouchEvent;
namespace engine {
class Node;
class Sprite;
}  // namespace engine

class P008 : public PBase {
  public:
    static constexpr const char* kChoiceLayout = "game/json/P008_mask001.json";
    static constexpr const char* kMaskLayout = "game/json/P008_mask002.json";
    static constexpr const char* kStoryLayout = "game/json/story001.json";
    static constexpr const char* kBrush = "pen/solid_brush.png";
    static constexpr const char* kColourThumbs = "game/02_mask/mask_type/thumb/%03d_%03d.png";
    static constexpr const char* kPatternThumbs = "game/02_mask/mask_pattern/thumb/%03d_%03d.png";
    static constexpr const char* kStickerFolder = "game/02_mask/mask_deco/";
    static constexpr int kTypeCount = 5;
    static constexpr int kMaxListItems = 50;
    // The cut is done once no more than this many outline points are left.
    static constexpr int kCutDonePoints = 50;
    // The arm picks a scrap whose centre lies this close to its grip.
    static constexpr float kArmReach = 50;
    // The deco layer takes no sticker once it holds more than this many.
    static constexpr int kMaxStickers = 100;
    // Random sticker spots drawn before giving up on a base colour without opaque pixels.
    static constexpr int kRandomSpotDraws = 300;
    static constexpr float kHintSeconds = 4;
    static constexpr float kSlide = 500;
    static constexpr int kToolHintTag = 8090;
    static constexpr int kToolIdleTag = 8091;
    static constexpr const char* kTipsKey = "tips";

    // The chosen type between the two instances; -1 before a type is tapped.
    static int s_maskKey;
    static void resetState();

    static engine::Node* createSceneNode(void* data);
    static void asyncLoadSceneResource();

    // The capture offset (points, before the layer's scale) of a mask type; 0 for others.
    static float typeOffset(int type);
    // A sticker's anchor by its name; (0.5, 0.5) for the unlisted ones.
    static engine::Vec2 stickerAnchor(const std::string& name);
    // The pen-point picture variant of a pattern for the mask type (type 5 maps its own).
    static std::string penPattern(int type, const std::string& pattern);
    // The anchor of the mask's centre (offset by its type) in the capture rectangle.
    static engine::Vec2 captureAnchor(const engine::Rect& capture, const engine::Vec2& centre, int type,
                                      float layerScale);

    GameNumber getGameNumber() override { return GameNumberMask; }
    bool init() override;
    void initPublicUI() override;
    void startGame() override;
    void startGame2() override;
    void showGameAds() override {}
    void doNextEvent(ZXTouchEvent* event) override;
    void doFinishEvent() override;
    void hideTips() override;
    void onSnapshotBefore() override;
    void onSnapshotAfter() override;

    int getMaskKey() const { return _key; }
    const std::vector<engine::Vec2>& getOutlinePoints() const { return _outlinePoints; }
    float getIdleTime() const { return _idleTime; }
    int getTipsIndex() const { return _tipsIndex; }
    engine::Sprite* getTipsHand() const { return _hand.get(); }
    MDrawing* getOutlineDrawing() const { return _outlineDrawing.get(); }
    MDrawing* getTextureDrawing() const { return _textureDrawing.get(); }
    bool isCutDone() const { return _cutDone; }
    engine::Node* getActiveTool() const { return _activeTool.get(); }
    engine::Node* getTouchLayer() const { return _touchLayer.get(); }
    MSpriteControl* getSpriteControl() const { return _control.get(); }

    // A sticker at a point of "bcolor"'s space; true when placed.
    bool addDecoByPoint(const std::string& name, const engine::Vec2& point);
    // A sticker at a random opaque spot of "bcolor"; false when none was found.
    bool addDecoRandom(const std::string& name);

    // ---- hints (p008_cut.cpp)
    void updateTips();
    void stopTips();
    void showTipsEffect();
    void hideTipsEffect();

  private:
    P008() = default;

    // ---- type choice (p008.cpp)
    void initMaskType();
    void onTypeClick(engine::Node* node);

    // ---- set-up, tools and the first two steps (p008_cut.cpp)
    void initMask();
    void initTools();
    void prepareTool(engine::Node* node);
    bool pickUpTool(engine::Node* tool, ZXTouchEvent* event, float turn);
    void dropTool(engine::Node* tool, bool idle, std::function<void()> after = {});
    void playIdle(engine::Node* tool);
    void stopIdle(engine::Node* tool);
    void playTipsAction(const engine::Vec2& from, const engine::Vec2& to);
    bool onLaserWillMoveTo(engine::Node* node, ZXTouchEvent* event);
    void onLaserTouchEnded(engine::Node* node, ZXTouchEvent* event);
    bool onArmWillMoveTo(engine::Node* node, ZXTouchEvent* event);
    void onArmTouchEnded(engine::Node* node, ZXTouchEvent* event);

    // ---- panels, pen, eraser and stickers (p008_paint.cpp)
    void initLists();
    void initList(const std::string& panel, const std::string& listName, int kind);
    void preloadVariants();
    void showPanel(const std::string& panel, std::function<void()> after);
    void onColourClick(engine::Node* item);
    void onPatternClick(engine::Node* item);
    // A sticker dragged out of its list to the left leaves a clone following the finger
    // (the list paused) and is dropped where it is let go, by the pixel tests of
    // addDecoByPoint; beside the mask it flies back into the list.
    bool onDecoItemWillMoveTo(engine::Node* item, ZXTouchEvent* event);
    void onDecoItemTouchEnded(engine::Node* item, ZXTouchEvent* event);
    bool onPenTouchAble(engine::Node* node, ZXTouchEvent* event);
    bool onPenWillMoveTo(engine::Node* node, ZXTouchEvent* event);
    void onPenTouchEnded(engine::Node* node, ZXTouchEvent* event);
    bool onEraserTouchAble(engine::Node* node, ZXTouchEvent* event);
    bool onEraserWillMoveTo(engine::Node* node, ZXTouchEvent* event);
    void onEraserTouchEnded(engine::Node* node, ZXTouchEvent* event);
    void onMoveItemMoveEnded(engine::Node* node, ZXTouchEvent* event);
    // Over the mask, under everything else: a drag there moves the active tool (the pen
    // or the eraser) and paints or erases with it.
    void initTouchLayer();
    bool onLayerTouchAble(engine::Node* layer, ZXTouchEvent* event);
    bool onLayerWillMoveTo(engine::Node* layer, ZXTouchEvent* event);
    void onLayerTouchEnded(engine::Node* layer, ZXTouchEvent* event);
    void showNextButton();
    void initSpriteControl();
    void showSpriteControl(engine::Node* sticker);

    // ---- finish (p008_finish.cpp)
    void showNewMask(engine::Texture2D* texture, const engine::Vec2& anchor);

    engine::Node* sub(const std::string& name) const;
    ZXSprite* subSprite(const std::string& name) const;
    ZXScrollLayer* list(const std::string& panel, const std::string& name) const;

    int _key = -1;
    int _tipsIndex = -1;
    engine::WeakRef<engine::Sprite> _hand;
    float _idleTime = 0;
    std::vector<engine::WeakRef<engine::Node>> _types;
    std::vector<engine::Vec2> _outlinePoints;
    engine::WeakRef<MDrawing> _outlineDrawing;
    engine::WeakRef<MDrawing> _textureDrawing;
    engine::WeakRef<engine::Node> _activeTool;
    engine::WeakRef<engine::Node> _touchLayer;
    // The tool a drag on the touch layer took at its touch-down.
    engine::WeakRef<engine::Node> _layerTool;
    engine::WeakRef<MSpriteControl> _control;
    std::vector<engine::WeakRef<engine::Node>> _captureHide;
    std::vector<engine::RefPtr<engine::Texture2D>> _preloaded;
    std::vector<bool> _captureVisible;
    bool _cutDone = false;
};
