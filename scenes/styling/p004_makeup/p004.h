#pragma once
// P004: the makeup scene. The heroine's face fills the upper screen; a paged tool menu at
// the bottom holds nine pages of tools, and a side list of thumbnails offers the colours
// or styles of the tool in use. Tools paint nine drawing surfaces (MDrawing) laid over the
// face parts, keyed by draw key; the cotton erases. Skin, eyes and hair go into the look
// at once; the painted face is captured into the shared makeup texture when the scene is
// left, so that the other scenes can put it on her head.
//
// Flow by file: set-up, start, reset, photo and leaving (p004.cpp); the paged menu, the
// tool hints and the thumbnail lists with their clicks (p004_menus.cpp); the canvases
// and the tools: grab, painting, release and the tap tools (p004_tools.cpp); the pure
// rules (names, folders, draw keys, pens) in p004_rules.cpp.
// GL thread only.

#include <array>
#include <map>
#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "engine/math/vec2.h"
#include "game/p_base.h"

class MDrawing;
class ZXLayer;
class ZXScrollLayer;
class ZXSprite;
class ZXTouchEvent;
namespace engine {
class Node;
class Touch;
}  // namespace engine

// The tool that hints on each menu page (a hop every 5 s while the page shows).
class P004ToolArray {
  public:
    int actionTag = 8090;
    // The first tool of a page wins.
    void insertTool(int page, engine::Node* tool);
    void playTipsAni(int page);
    void stopTipsAni(int page);
    engine::Node* getTool(int page) const;

  private:
    std::map<int, engine::WeakRef<engine::Node>> _tools;
};

class P004 : public PBase {
  public:
    static constexpr const char* kLayout = "game/json/02_makeup.json";
    static constexpr const char* kPen = "pen/solid_brush.png";
    static constexpr int kGrabActionTag = 601;
    static constexpr int kBlinkActionTag = 12;
    static constexpr float kGrabSeconds = 0.2f;
    static constexpr int kCloneZ = 999;
    static constexpr float kMenuDrop = 300;
    static constexpr float kThumbAway = 200;
    static constexpr int kMaxThumbs = 50;
    // The rectangle of the girl layout captured as the makeup texture.
    static constexpr float kCaptureX = 150, kCaptureY = 651, kCaptureWidth = 457.5f, kCaptureHeight = 602.5f;

    // The tool menu's first-showing hint plays once per run.
    static bool s_isFirstRun;
    static void resetState();

    static engine::Node* createSceneNode(void* data);
    static void asyncLoadSceneResource();

    // ---- rules (p004_rules.cpp)
    // A thumbnail list's key and 3-digit menu number: the name less its last nine
    // characters, and the last three. False for a name too short to carry them.
    static bool parseThumbListName(const std::string& name, std::string* key, int* number);
    // The picture folder of a list key; "" for any other key.
    static std::string getFolderPath(const std::string& key);
    // The canvas keys of a tool's user string: one or two.
    static std::vector<std::string> getDrawKey(const std::string& text);
    struct Pen {
        float size;
        float tilt;  // degrees
    };
    static Pen getPen(const std::string& toolName, const std::string& parentName);
    // The pen offset turned by minus the tilt.
    static engine::Vec2 tiltOffset(const engine::Vec2& offset, float tilt);

    ~P004() override;
    GameNumber getGameNumber() override { return GameNumberMakeup; }
    bool init() override;
    void initPublicUI() override;
    void startGame() override;
    void startGame2() override;
    void resetGame() override;
    void doFinishEvent() override;
    void onSnapshotBefore() override;
    void onSnapshotAfter() override;
    void onExitTransitionDidStart() override;

    // ---- menus (p004_menus.cpp)
    void moveInThumbMenu(int number, const std::string& id);
    void hideThumbMenu();
    void openBox(engine::Node* page, const std::string& name);
    void closeBox(engine::Node* page, const std::string& name);
    void setSkin(const std::string& skin, const std::string& eyes);
    void onPageChange(int newPage, int oldPage);
    void onThumbClick(ZXScrollLayer* list, engine::Node* item);

    // ---- tools (p004_tools.cpp)
    void initMakeupDrawing(const std::string& key, const std::string& target, const std::string& initial);
    void setToolEvent(ZXSprite* tool, bool isTap);
    bool onToolTouchAble(engine::Node* node, ZXTouchEvent* event);
    bool onToolWillMoveTo(engine::Node* node, ZXTouchEvent* event);
    void onToolTouchEnded(engine::Node* node, ZXTouchEvent* event);
    void onToolClick(engine::Node* node, ZXTouchEvent* event);
    void doToolHandup(ZXSprite* tool, engine::Touch* touch);
    void doToolMoving(ZXSprite* tool, engine::Touch* touch);
    engine::Vec2 getToolDrawPos(engine::Node* tool, engine::Node* node);

    // ---- state, for the tools and the tests
    MDrawing* getCanvas(const std::string& key) const;
    ZXLayer* getMenuLayer() const { return _menuLayer.get(); }
    ZXLayer* getThumbLayer() const { return _thumbLayer.get(); }
    ZXScrollLayer* getPageScroll() const { return _pageScroll.get(); }
    ZXLayer* getTouchLayer() const { return _touchLayer.get(); }
    engine::Node* getTouchLayerTool() const { return _touchLayerTool.get(); }
    engine::Node* getGirlLayout() const;
    engine::Node* getPage(int index) const;
    // The tool (or box) of a page by name; null when absent.
    ZXSprite* getPageSprite(engine::Node* page, const std::string& name) const;
    int getCurrentPage() const { return _currentPage; }
    int getThumbIndex() const { return _thumbIndex; }
    bool isToolInHand() const { return _toolInHand; }
    const std::string& getEyebrowId() const { return _eyebrowId; }
    const std::string& getEyelinerId() const { return _eyelinerId; }
    const std::string& getEyeshadowId() const { return _eyeshadowId; }
    const std::string& getPasteId() const { return _pasteId; }
    const std::string& getMascaraBox() const { return _mascaraBox; }
    P004ToolArray& getToolArray() { return _toolArray; }

  private:
    P004() = default;

    void initMenu();
    void initThumbLists();
    void initFace();
    void initPageTools(int page);
    engine::Node* girlSprite(const std::string& name) const;
    void stopPasteBlink();
    void releaseTool(ZXSprite* tool, engine::Touch* touch, bool grabbed, ZXTouchEvent* event);
    void retractTool(ZXSprite* tool);
    void dropHeldTouch(ZXSprite* tool);

    engine::WeakRef<ZXLayer> _menuLayer;
    engine::WeakRef<ZXLayer> _thumbLayer;
    engine::WeakRef<ZXScrollLayer> _pageScroll;
    engine::WeakRef<ZXLayer> _touchLayer;
    engine::WeakRef<engine::Node> _touchLayerTool;  // the tool chosen for the face; may be null
    engine::WeakRef<engine::Node> _particleLayer;
    std::map<std::string, engine::RefPtr<MDrawing>> _canvases;
    int _thumbIndex = -1;
    int _currentPage = 0;
    std::string _eyebrowId, _eyelinerId, _eyeshadowId, _pasteId;
    std::array<std::string, 4> _mascaraIds;
    std::string _mascaraBox;
    P004ToolArray _toolArray;
    bool _toolInHand = false;
    bool _cottonTurn = true;  // which of the cotton's two canvases composites this step
    bool _hairVisible = false, _modelHairVisible = false;
    bool _thumbVisible = false, _pasteVisible = false;
};
