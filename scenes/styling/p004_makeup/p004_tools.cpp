// The makeup scene's canvases and tools: grabbing a tool (hold, upward drag or touching
// the face), painting its canvases, the cotton that erases, the release and the tap tools.
#include "engine/actions/actions.h"
#include "engine/events/touch.h"
#include "engine/particles/particle_system.h"
#include "game/m_drawing.h"
#include "game/m_utils.h"
#include "scenes/styling/p004_makeup/p004.h"
#include "shell/common.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/nodes/zx_layer.h"
#include "toolkit/nodes/zx_scroll_layer.h"
#include "toolkit/nodes/zx_sprite.h"
#include "toolkit/nodes/zx_touch_event.h"

namespace {

// The key is what getDrawKey returns for a tool and what _canvases is indexed by. The target and
// initial names are sub-nodes of the girl layout.
struct CanvasRow {
    const char* key;
    const char* target;
    const char* initial;  // "" for none
    const char* sound;    // "" for a silent canvas
};
// Both blusher canvases are built on the blusherMatte picture. doToolHandup later gives each its
// own stamp, taken from the node named like the key.
const CanvasRow kCanvases[] = {
    {"facial", "facial", "", "Common:wipe"},
    {"eyebrow", "eyeBrow_01", "eyebrow", "Common:wipe"},
    {"eyeliner", "eyeLiner_01", "", "Common:wipe"},
    {"eyeshadow", "eyeShadow", "", "Common:wipe"},
    {"mascara", "mascara", "", "Common:wipe"},
    {"blusherMatte", "blusherMatte", "", "Common:wipe"},
    {"blusherBlink", "blusherMatte", "", "Common:wipe"},
    {"lip", "lipBlik", "", ""},
    {"paste", "paste_01", "", "Common:wipe"},
};

// A Tap tool gets only a click handler. A Drag tool gets the touch handlers that grab, move and
// release it.
enum class ToolKind { Tap, Drag };
// The user string names the canvases a tool works on, in the form getDrawKey reads, with a colon
// between two of them.
struct ToolRow {
    const char* name;
    ToolKind kind;
    const char* userString;
    const char* box;  // "" for none
};
// Per page; numbered tools ("brush_%02d" and the like) repeat over `count` numbers.
struct PageRow {
    std::vector<ToolRow> tools;
    const char* numberedTool;
    int count;
    const char* numberedString;
    const char* numberedBox;  // "" for none
};
// The index is the page number, so the order of rows must match the pages and kHintTools.
// initPageTools also relies on the mascara brushes being at index 3.
const std::vector<PageRow>& pageRows() {
    static const std::vector<PageRow> rows = {
        {{{"cotton", ToolKind::Drag, "facial", "cleanBottle"},
          {"sponge", ToolKind::Tap, "", "foundationBox"},
          {"powderBrush", ToolKind::Drag, "facial", "powderBox"}},
         "",
         0,
         "",
         ""},
        {{{"cotton", ToolKind::Drag, "eyebrow", "cleanBottle"},
          {"eyeBox", ToolKind::Tap, "", ""},
          {"eyeBrowBrush", ToolKind::Drag, "eyebrow", "eyeBrowBox"}},
         "",
         0,
         "",
         ""},
        {{{"cotton", ToolKind::Drag, "eyeliner:eyeshadow", "cleanBottle"},
          {"eyeLinerBrush", ToolKind::Drag, "eyeliner", "eyeLinerBox"},
          {"eyeShadowBrush", ToolKind::Drag, "eyeshadow", "eyeShadowBox"}},
         "",
         0,
         "",
         ""},
        {{{"cotton", ToolKind::Drag, "mascara", "cleanBottle"}},
         "brush_",
         4,
         "makeup:mascaraBox",
         "mascaraBox_"},
        {{{"cotton", ToolKind::Drag, "blusherMatte:blusherBlink", "cleanBottle"}},
         "brush_",
         5,
         "makeup:blusherMatte",
         "blusherMatte_"},
        {{{"cotton", ToolKind::Drag, "blusherMatte:blusherBlink", "cleanBottle"}},
         "brush_",
         5,
         "makeup:blusherBlink",
         "blusherBlink_"},
        {{{"cotton", ToolKind::Drag, "lip", "cleanBottle"}}, "lipMatte_", 8, "makeup:lipMatte", ""},
        {{{"cotton", ToolKind::Drag, "lip", "cleanBottle"}}, "lipBlink_", 8, "makeup:lipBlink", ""},
        {{{"pasteBrush", ToolKind::Drag, "paste", "pasteBox"}, {"comb", ToolKind::Tap, "", ""}},
         "",
         0,
         "",
         ""},
    };
    return rows;
}
// The hint tool of each page.
const char* const kHintTools[] = {"sponge",   "eyeBrowBrush", "eyeLinerBrush", "brush_01",  "brush_01",
                                  "brush_01", "lipMatte_01",  "lipBlink_01",   "pasteBrush"};

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// Without a node the world position is returned unchanged.
engine::Vec2 touchIn(engine::Node* node, engine::Touch* touch) {
    engine::Vec2 world = touch->getLocation();
    return node ? node->convertToNodeSpace(world) : world;
}

// "brush_03" with "brush_" gives "03". An empty result means the prefix did not match, which the
// lip branch of doToolHandup uses to tell its two tool families apart.
std::string numberOf(const std::string& name, const std::string& prefix) {
    return startsWith(name, prefix) ? name.substr(prefix.size()) : "";
}

}  // namespace

// ---- set-up

void P004::initFace() {
    // Old entries go first, so without a girl layout the map is left empty rather than holding
    // canvases of an earlier face.
    _canvases.clear();
    auto* girl = dynamic_cast<ZXLayerJson*>(getGirlLayout());
    if (!girl) return;
    if (ZXBase* base = ZXBase::convertToZXBase(girl)) {
        base->saveCurrentPosition();
        base->saveCurrentScale();
    }
    // Some of these hidden nodes still serve as stamp sources: doToolHandup clones blusherBlink,
    // lipBlik and lipMatte and makes the clone visible.
    for (const char* name : {"face", "blusherBlink", "lipBlik", "lipMatte", "paste"})
        if (engine::Node* node = girl->getSubNode(name)) node->setVisible(false);
    for (const CanvasRow& row : kCanvases) {
        initMakeupDrawing(row.key, row.target, row.initial);
        if (MDrawing* canvas = getCanvas(row.key)) canvas->setSoundFile(row.sound);
    }
    ModelInfo& look = MUtils::getModelInfo();
    setSkin(look.skin, look.eyes);
    engine::Node* modelHair = girl->getSubNode("modelHair");
    auto* hair = dynamic_cast<ZXSprite*>(girl->getSubNode("hair"));
    // An empty hair id means the model's own hair. Exactly one of the two hair nodes should show,
    // so each branch sets both.
    if (look.hair.empty()) {
        if (modelHair) modelHair->setVisible(true);
        if (hair) hair->setVisible(false);
    } else {
        if (hair) {
            hair->loadSpriteTexture(MUtils::newImageFilePath(hair->getSpriteFileName(), look.hair), false,
                                    true);
            hair->setVisible(true);
        }
        if (modelHair) modelHair->setVisible(false);
    }
    if (engine::Node* face = girl->getSubNode("face")) {
        // An empty layer the size of the face lets a touch there pick up the last used tool at
        // once, without going back to the page list.
        ZXLayer* layer = ZXLayer::create();
        layer->setAnchorPoint(face->getAnchorPoint());
        layer->setIgnoreAnchorPointForPosition(false);
        layer->setContentSize(face->getContentSize());
        // The face's position is in its parent's space, so it goes through world space to reach
        // the space of this scene, where the layer is added.
        layer->setPosition(convertToNodeSpace(face->getParent()->convertToWorldSpace(face->getPosition())));
        layer->setName("touchLayer");
        addChild(layer, -1);
        layer->saveCurrentPosition();
        layer->setTouchSwallowsTouches(false);
        _touchLayer = layer;
        layer->setOnTouchAble([this](engine::Node*, ZXTouchEvent* event) {
            auto* tool = dynamic_cast<ZXSprite*>(_touchLayerTool.get());
            // The touch is claimed only when a remembered tool is resting visibly on its page. A
            // tool in hand is hidden, and a paused page list means a grab or a return is still
            // running.
            ZXScrollLayer* pages = _pageScroll.get();
            if (!tool || !tool->isVisible() || _toolInHand || (pages && pages->isScrollPaused()))
                return false;
            _toolInHand = true;
            _toolArray.stopTipsAni(_currentPage);
            doToolHandup(tool, event->touch);
            return true;
        });
        layer->setOnWillMoveTo([this](engine::Node*, ZXTouchEvent* event) {
            auto* tool = dynamic_cast<ZXSprite*>(_touchLayerTool.get());
            if (tool && _toolInHand) {
                // The tool itself is moved although it is hidden, because the visible clone made
                // in doToolHandup follows it.
                tool->setPosition(touchIn(tool->getParent(), event->touch));
                doToolMoving(tool, event->touch);
            }
            return false;
        });
        // Ending and cancelling share this handler, so an interrupted touch also returns the tool.
        // It passes grabbed as true because this layer has no tap or hold phase.
        auto ended = [this, layer](engine::Node*, ZXTouchEvent* event) {
            auto* tool = dynamic_cast<ZXSprite*>(_touchLayerTool.get());
            if (tool && _toolInHand) releaseTool(tool, event->touch, true, event);
            // The layer goes back on every end, with or without a tool, so that it covers the face
            // for the next touch.
            layer->restoreSavedPosition();
        };
        layer->setOnTouchEnded(ended);
        layer->setOnTouchCancelled(ended);
    }
    if (engine::Node* particles = _particleLayer.get()) {
        for (engine::Node* child : particles->getChildren()) {
            if (auto* system = dynamic_cast<engine::ParticleSystem*>(child)) {
                // Automatic removal is switched off before stopping, so the systems stay in the
                // layer after their last particle.
                system->setAutoRemoveOnFinish(false);
                system->stopSystem();
            }
        }
    }
}

// Builds one canvas over a picture of the girl and files it under its key. When no canvas can be
// made the key is simply not registered, which is why callers check getCanvas for null.
void P004::initMakeupDrawing(const std::string& key, const std::string& target, const std::string& initial) {
    auto* girl = dynamic_cast<ZXLayerJson*>(getGirlLayout());
    auto* sprite = girl ? dynamic_cast<engine::Sprite*>(girl->getSubNode(target)) : nullptr;
    MDrawing* canvas = MDrawing::createWithSprite(sprite);
    if (!canvas) return;
    auto* initialSprite =
        initial.empty() ? nullptr : dynamic_cast<engine::Sprite*>(girl->getSubNode(initial));
    canvas->initMakeupRender(key, initialSprite);
    canvas->mergeOnTouchEnd = false;
    // One step above the target, so the paint covers the picture it belongs to.
    girl->addChild(canvas, sprite->getLocalZOrder() + 1);
    canvas->setEnabled(false, true);
    _canvases[key] = canvas;
}

// Merges the page's fixed and numbered tools into parallel lists, then sets up every sprite found
// under those names. Index i must mean the same tool in names, boxes, strings and taps.
void P004::initPageTools(int page) {
    engine::Node* layoutPage = getPage(page);
    if (!layoutPage || page >= static_cast<int>(pageRows().size())) return;
    const PageRow& row = pageRows()[page];
    std::vector<ToolRow> tools = row.tools;
    std::vector<std::string> names, boxes, strings;
    for (const ToolRow& tool : row.tools) {
        names.push_back(tool.name);
        boxes.push_back(tool.box);
        strings.push_back(tool.userString);
    }
    std::vector<bool> taps;
    for (const ToolRow& tool : row.tools)
        taps.push_back(tool.kind == ToolKind::Tap);
    // Numbers start at 1 with two digits: a count of 4 with "brush_" gives brush_01 to brush_04,
    // paired with mascaraBox_01 to mascaraBox_04.
    for (int i = 1; i <= row.count; ++i) {
        char number[12];
        std::snprintf(number, sizeof number, "%02d", i);
        names.push_back(std::string(row.numberedTool) + number);
        boxes.push_back(*row.numberedBox ? std::string(row.numberedBox) + number : "");
        strings.push_back(row.numberedString);
        taps.push_back(false);
    }
    // One remembered choice for each of the four brushes, stored at the brush number minus one.
    // Setting up the page again forgets them.
    if (page == 3) _mascaraIds = {"", "", "", ""};
    for (size_t i = 0; i < names.size(); ++i) {
        ZXSprite* tool = getPageSprite(layoutPage, names[i]);
        if (!tool) continue;
        tool->setUserString(strings[i]);
        if (ZXSprite* box = boxes[i].empty() ? nullptr : getPageSprite(layoutPage, boxes[i])) {
            tool->setUserObject(box);
            MUtils::setSpriteTouchRect(tool);
        }
        setToolEvent(tool, taps[i]);
    }
    _toolArray.insertTool(page, getPageSprite(layoutPage, kHintTools[page]));
}

void P004::setToolEvent(ZXSprite* tool, bool isTap) {
    // A negative order draws the shadow behind the tool that owns it.
    if (engine::Node* shadow = tool->getChildByName("shadow")) shadow->setLocalZOrder(-1);
    // The "draw" child marks the point of the tool that paints, which getToolDrawPos reads. A tool
    // without one paints from its centre.
    if (!tool->getChildByName("draw")) {
        engine::Node* draw = engine::Node::create();
        draw->setName("draw");
        draw->setPosition(tool->getContentSize().width / 2, tool->getContentSize().height / 2);
        tool->addChild(draw);
    }
    // Must happen while the tool rests in its place: doToolHandup tilts from the saved rotation,
    // and retractTool returns to the saved position and rotation.
    tool->saveCurrentProperties();
    tool->noClickMoveEffect();
    // The touch is passed on so that the page list can still scroll when a drag starts on a tool.
    tool->setTouchSwallowsTouches(false);
    if (isTap) {
        tool->setOnClick([this](engine::Node* node, ZXTouchEvent* event) { onToolClick(node, event); });
        return;
    }
    tool->setOnTouchAble(
        [this](engine::Node* node, ZXTouchEvent* event) { return onToolTouchAble(node, event); });
    tool->setOnWillMoveTo(
        [this](engine::Node* node, ZXTouchEvent* event) { return onToolWillMoveTo(node, event); });
    tool->setOnTouchEnded([this](engine::Node* node, ZXTouchEvent* event) { onToolTouchEnded(node, event); });
    // A cancelled touch runs the same clean-up as a finished one; otherwise _toolInHand would stay
    // set and block every later grab.
    tool->setOnTouchCancelled(
        [this](engine::Node* node, ZXTouchEvent* event) { onToolTouchEnded(node, event); });
}

// ---- grab

bool P004::onToolTouchAble(engine::Node* node, ZXTouchEvent* event) {
    auto* tool = dynamic_cast<ZXSprite*>(node);
    ZXLayer* menu = _menuLayer.get();
    ZXScrollLayer* pages = _pageScroll.get();
    // A paused page list means a tool is in use or still returning, so no other may start.
    if (!tool || !menu || !pages || !menu->isEnabled() || !pages->isEnabled() || pages->isScrollPaused() ||
        _toolInHand)
        return false;
    // Set at touch-down and not at the grab, so a second finger cannot start another tool during
    // the hold. Every way the touch can end has to clear it.
    _toolInHand = true;
    // The delayed grab needs the touch later, so it is parked in the user reference. After the
    // grab the same slot holds the clone, and readers tell the two apart by a cast.
    tool->setUserRef(event->touch);
    // Holding still for kGrabSeconds lifts the tool. The tag lets a drag or the end of the touch
    // cancel this wait.
    auto* grab = engine::Sequence::create(engine::DelayTime::create(kGrabSeconds),
                                          engine::CallFunc::create([this, tool] {
                                              auto* touch = dynamic_cast<engine::Touch*>(tool->getUserRef());
                                              if (touch && !isLocked(tool)) doToolHandup(tool, touch);
                                          }));
    grab->setTag(kGrabActionTag);
    tool->runAction(grab);
    _toolArray.stopTipsAni(_currentPage);
    return true;
}

bool P004::onToolWillMoveTo(engine::Node* node, ZXTouchEvent* event) {
    auto* tool = dynamic_cast<ZXSprite*>(node);
    ZXScrollLayer* pages = _pageScroll.get();
    if (!tool || !pages) return false;
    // doToolHandup pauses the page list, so a paused list here means the tool is in hand and each
    // move paints.
    if (pages->isScrollPaused()) {
        doToolMoving(tool, event->touch);
        return true;
    }
    if (!event->isDragOut(30, 50, 10)) return false;
    if (event->isDragOutUp(30, 50, 10)) {
        // The pending hold action is the proof that the tool has not been grabbed and the hold has
        // not been cancelled. An upward drag then lifts the tool at once instead of waiting.
        if (tool->getActionByTag(kGrabActionTag) && !isLocked(tool)) {
            tool->stopActionByTag(kGrabActionTag);
            doToolHandup(tool, event->touch);
        }
    } else {
        // A drag in another direction belongs to the page list, so the hold must not lift the tool
        // halfway through a scroll.
        tool->stopActionByTag(kGrabActionTag);
    }
    return false;
}

// The touch kept for the pending grab is dropped at every end of the touch, so a tap or
// a sideways drag leaves nothing retained.
void P004::dropHeldTouch(ZXSprite* tool) {
    tool->stopActionByTag(kGrabActionTag);
    // The cast leaves a clone in place, since retractTool still has to remove it.
    if (dynamic_cast<engine::Touch*>(tool->getUserRef())) tool->setUserRef(nullptr);
}

void P004::onToolTouchEnded(engine::Node* node, ZXTouchEvent* event) {
    auto* tool = dynamic_cast<ZXSprite*>(node);
    if (!tool) return;
    dropHeldTouch(tool);
    ZXScrollLayer* pages = _pageScroll.get();
    // doToolHandup both pauses the list and hides the tool, so the two together show that this
    // tool was really lifted.
    bool grabbed = pages && pages->isScrollPaused() && !tool->isVisible();
    if (!grabbed && !event->isClick()) {
        // A sideways drag: the page list had it.
        _toolInHand = false;
        _toolArray.playTipsAni(_currentPage);
        return;
    }
    // Reached by a lifted tool or by a plain tap; the grabbed flag tells releaseTool which one.
    releaseTool(tool, event->touch, grabbed, event);
}

// Lifts the tool: pauses the pages, moves and tilts it to the finger, prepares and starts its
// canvas, then hides it behind a clone in the scene. The hold, the upward drag and the face layer
// all end up here.
void P004::doToolHandup(ZXSprite* tool, engine::Touch* touch) {
    if (engine::Node* badge = tool->getChildByName("new")) {
        if (ZXBase* base = ZXBase::convertToZXBase(badge)) MUtils::setNewSprite(base->getUserString(), false);
        badge->removeFromParent();
    }
    // The parked touch has done its work, and the slot is needed for the clone below.
    if (dynamic_cast<engine::Touch*>(tool->getUserRef())) tool->setUserRef(nullptr);
    tool->setIsClick(false);
    if (ZXScrollLayer* pages = _pageScroll.get()) pages->pauseScroll();
    // Clears a pending hold before the new actions start; called any later, it would stop the move
    // and the tilt too.
    tool->stopAllActions();

    engine::Node* parent = tool->getParent();
    // The distance from the tool's position to its painting point, in the parent's space. It is
    // measured while the tool is still at rest, before the move and the tilt change it.
    engine::Vec2 offset = getToolDrawPos(tool, parent) - tool->getPosition();
    tool->runAction(engine::MoveTo::create(0.1f, touchIn(parent, touch)));
    Common::sound.play("Common:choose01");

    Pen pen = getPen(tool->getName(), parent ? parent->getName() : "");
    if (pen.tilt != 0) {
        // The painting point swings with the tool, so the offset is turned by the same angle. An
        // eyeLinerBrush tilts by 60 degrees and its offset turns with it.
        offset = tiltOffset(offset, pen.tilt);
        // The target is based on the saved rotation, so repeated grabs do not add up their tilts.
        tool->runAction(engine::RotateTo::create(0.1f, tool->getSavedRotation() + pen.tilt));
    }

    const std::string& name = tool->getName();
    std::vector<std::string> keys = getDrawKey(tool->getUserString());
    engine::Node* page = getPage(_currentPage);
    if (name == "cotton") {
        for (size_t i = 0; i < keys.size(); ++i) {
            MDrawing* canvas = getCanvas(keys[i]);
            if (!canvas) continue;
            canvas->eraseMode = true;
            // With two canvases under the cotton only the first gets the particle file, so the
            // effect is not shown twice.
            canvas->setParticleFile(i == 0 ? "particles/makeup_004.plist" : "");
            canvas->setCanvasPen(kPen, offset, pen.size);
            canvas->doCanvasTouchBegan(touch);
        }
    } else if (!tool->getUserString().empty()) {
        const std::string& key = keys[0];
        std::string stampId = "001";
        engine::Node* stampPicture = nullptr;  // null: the target's own picture
        std::string particle = "particles/finger.plist";
        // An empty id means nothing was chosen yet and leaves the default "001".
        auto chosen = [&stampId](const std::string& id) {
            if (!id.empty()) stampId = id;
        };
        auto* girl = dynamic_cast<ZXLayerJson*>(getGirlLayout());
        std::string stampFile;
        if (key == "eyebrow") {
            chosen(_eyebrowId);
            openBox(page, "eyeBrowBox");
            closeBox(page, "eyeBox");
            moveInThumbMenu(2, stampId);
        } else if (key == "eyeliner") {
            chosen(_eyelinerId);
            closeBox(page, "eyeShadowBox");
            moveInThumbMenu(3, stampId);
        } else if (key == "eyeshadow") {
            chosen(_eyeshadowId);
            openBox(page, "eyeShadowBox");
            moveInThumbMenu(4, stampId);
        } else if (key == "mascara") {
            _mascaraBox = numberOf(name, "brush_");
            int box = std::atoi(_mascaraBox.c_str());
            // "brush_02" gives "02", so box 2 reads _mascaraIds[1]. A number outside 1 to 4 keeps
            // the default stamp.
            if (box >= 1 && box <= 4) chosen(_mascaraIds[box - 1]);
            if (auto* mascara = dynamic_cast<ZXSprite*>(girl ? girl->getSubNode("mascara") : nullptr)) {
                std::string file = mascara->getSpriteFileName();
                // Keeps the folder of the mascara picture and changes the file: for brush_02 it
                // ends in "02facail_001.png". Without a slash, rfind's npos plus one wraps to 0
                // and the folder part is empty.
                stampFile = file.substr(0, file.rfind('/') + 1) + _mascaraBox + "facail_001.png";
            }
            moveInThumbMenu(5, stampId);
        } else if (key == "blusherMatte" || key == "blusherBlink") {
            // The two-digit tool number becomes a three-digit picture id: brush_03 gives "003".
            stampId = "0" + numberOf(name, "brush_");
            stampPicture = girl ? girl->getSubNode(key) : nullptr;
            particle = "particles/makeup_003.plist";
        } else if (key == "lip") {
            std::string number = numberOf(name, "lipMatte_");
            std::string source = "lipMatte";
            // Matte is tried first, and an empty number means the tool belongs to the other lip
            // family. "lipBlink_05" gives stamp "005" from the lipBlik node.
            if (number.empty()) {
                number = numberOf(name, "lipBlink_");
                source = "lipBlik";
            }
            stampId = "0" + number;
            stampPicture = girl ? girl->getSubNode(source) : nullptr;
        } else if (key == "paste") {
            chosen(_pasteId);
            moveInThumbMenu(7, stampId);
        } else if (key == "facial") {
            chosen(MUtils::getModelInfo().skin);
            particle = "particles/makeup_002.plist";
            openBox(page, "powderBox");
            hideThumbMenu();
        }
        if (MDrawing* canvas = getCanvas(key)) {
            canvas->eraseMode = false;
            canvas->setParticleFile(particle);
            ZXSprite* stamp = nullptr;
            // The blusher and lip stamps are copied from a node of the girl, so the original keeps
            // its own texture. Other tools use a clone supplied by the canvas.
            if (auto* source = dynamic_cast<ZXSprite*>(stampPicture)) {
                if (ZXBase* copy = source->clone(false, true))
                    stamp = dynamic_cast<ZXSprite*>(copy->nodeInstance());
                if (stamp) {
                    // The copied node may be one that initFace has hidden.
                    stamp->setVisible(true);
                    stamp->saveCurrentPosition();
                }
            } else {
                stamp = canvas->getSpriteClone();
            }
            if (stamp) {
                std::string file = stampFile.empty() ? stamp->getSpriteFileName() : stampFile;
                stamp->loadSpriteTexture(MUtils::newImageFilePath(file, stampId), false, true);
                canvas->setCurSpriteImage(stamp);
            }
            // The pen and stamp are set before the touch begins, so the first dab already uses
            // them.
            canvas->setCanvasPen(kPen, offset, pen.size);
            canvas->doCanvasTouchBegan(touch);
        }
    } else if (startsWith(name, "powder")) {
        openBox(page, "powderBox");
        hideThumbMenu();
    }
    if (name != "cotton") collectStarsAndGifts(1, true);

    // A clone left from an earlier grab is removed before the reference to it is overwritten.
    if (auto* clone = dynamic_cast<engine::Node*>(tool->getUserRef())) clone->removeFromParent();
    if (engine::Node* shadow = tool->getChildByName("shadow")) shadow->setVisible(false);
    // The shadow is hidden just above, so the lifted copy is made without it. The copy lives in
    // the scene layout and not on the page.
    ZXBase* copy = getSceneJson() ? tool->cloneToNode(getSceneJson(), kCloneZ, false, true) : nullptr;
    if (copy) {
        // From here the hidden tool remains the one that is moved and released, and the copy only
        // mirrors it.
        copy->followNode(tool, engine::Vec2(), true, true);
        tool->setUserRef(copy->nodeInstance());
    }
    tool->setVisible(false);
    // Remembered so that the next touch on the face can lift this tool again.
    _touchLayerTool = tool;
    playRandomSound();
}

void P004::doToolMoving(ZXSprite* tool, engine::Touch* touch) {
    std::vector<std::string> keys = getDrawKey(tool->getUserString());
    if (tool->getName() == "cotton" && keys.size() == 2) {
        // The flag flips on every move, so the two canvases take turns being enabled: one move
        // enables the first, the next move the second. Both still receive every move.
        _cottonTurn = !_cottonTurn;
        MDrawing* first = getCanvas(keys[0]);
        MDrawing* second = getCanvas(keys[1]);
        if (first) first->setEnabled(_cottonTurn, true);
        if (second) second->setEnabled(!_cottonTurn, true);
        if (first) first->doCanvasTouchMoved(touch);
        if (second) second->doCanvasTouchMoved(touch);
        return;
    }
    if (tool->getUserString().empty()) return;
    if (MDrawing* canvas = getCanvas(keys[0])) canvas->doCanvasTouchMoved(touch);
}

// ---- release

void P004::releaseTool(ZXSprite* tool, engine::Touch* touch, bool grabbed, ZXTouchEvent* event) {
    // Cleared first, so both the drag and the tap path, including the early returns, free the hand
    // for the next tool.
    _toolInHand = false;
    const std::string& name = tool->getName();
    std::vector<std::string> keys = getDrawKey(tool->getUserString());
    engine::Node* page = getPage(_currentPage);
    if (grabbed) {
        if (name == "cotton") {
            // The cotton was started on every canvas it names, so the touch has to be ended on
            // each of them.
            for (const std::string& key : keys)
                if (MDrawing* canvas = getCanvas(key)) canvas->doCanvasTouchEnded(touch);
        } else if (!tool->getUserString().empty()) {
            if (MDrawing* canvas = getCanvas(keys[0])) {
                // Asked before the touch end is passed on, while the canvas still has the current
                // stroke.
                if (canvas->isEffectiveDrawing()) {
                    Common::sound.play("Common:finish");
                    if (keys[0] == "paste") stopPasteBlink();
                }
                canvas->doCanvasTouchEnded(touch);
            }
        }
        retractTool(tool);
        return;
    }
    // A tap that the store handles ends here, without opening a list or remembering the tool.
    if (isStoreEvent(tool)) return;
    (void)event;
    // A tap opens the same list and boxes as a grab would, but starts no canvas.
    if (name != "cotton") {
        const std::string& key = keys[0];
        if (tool->getUserString().empty()) {
            if (startsWith(name, "powder")) {
                openBox(page, "powderBox");
                hideThumbMenu();
            }
        } else if (key == "eyebrow") {
            openBox(page, "eyeBrowBox");
            closeBox(page, "eyeBox");
            // An eyebrow without a choice is shown as "001" here, while the other lists are passed
            // their empty id.
            moveInThumbMenu(2, _eyebrowId.empty() ? "001" : _eyebrowId);
        } else if (key == "eyeliner") {
            closeBox(page, "eyeShadowBox");
            moveInThumbMenu(3, _eyelinerId);
        } else if (key == "eyeshadow") {
            openBox(page, "eyeShadowBox");
            moveInThumbMenu(4, _eyeshadowId);
        } else if (key == "mascara") {
            _mascaraBox = numberOf(name, "brush_");
            int box = std::atoi(_mascaraBox.c_str());
            moveInThumbMenu(5, box >= 1 && box <= 4 ? _mascaraIds[box - 1] : "");
        } else if (key == "paste") {
            // The paste brush, like the others, hands over its last choice so that the list can
            // open on it.
            moveInThumbMenu(7, _pasteId);
        } else if (startsWith(name, "powder")) {
            // powderBrush carries the user string "facial", so it arrives here and not in the
            // branch for empty strings.
            openBox(page, "powderBox");
            hideThumbMenu();
        }
    }
    tool->stopAllActions();
    tool->restoreSavedPosition();
    MUtils::runActionJump(tool, 1, 0);
    Common::sound.play("Common:click");
    // A tapped tool also becomes the one that a touch on the face lifts.
    _touchLayerTool = tool;
    _toolArray.playTipsAni(_currentPage);
}

// Sends the hidden tool back to its saved place, with the clone following, and swaps the two once
// it has arrived.
void P004::retractTool(ZXSprite* tool) {
    tool->stopAllActions();
    tool->runAction(engine::Spawn::create(engine::MoveTo::create(0.2f, tool->getSavedPosition()),
                                          engine::RotateTo::create(0.2f, tool->getSavedRotation())));
    // The delay equals the 0.2 seconds of the move above; if one changes, the other must too, or
    // the swap shows the tool away from its place.
    tool->runAction(
        engine::Sequence::create(engine::DelayTime::create(0.2f), engine::CallFunc::create([this, tool] {
                                     if (auto* clone = dynamic_cast<engine::Node*>(tool->getUserRef()))
                                         clone->removeFromParent();
                                     tool->setUserRef(nullptr);
                                     tool->setVisible(true);
                                     if (engine::Node* shadow = tool->getChildByName("shadow"))
                                         shadow->setVisible(true);
                                     if (ZXScrollLayer* pages = _pageScroll.get()) {
                                         // The list resumes only now. While it is paused,
                                         // onToolTouchAble and the face layer refuse a new grab,
                                         // so the return cannot be interrupted by one.
                                         pages->resumeScroll();
                                         pages->updateScrollPosition(0, 0);
                                     }
                                     _toolArray.playTipsAni(_currentPage);
                                 })));
}

// ---- tap tools

void P004::onToolClick(engine::Node* node, ZXTouchEvent*) {
    auto* tool = dynamic_cast<ZXSprite*>(node);
    if (!tool) return;
    Common::sound.play("Common:click");
    engine::Node* page = tool->getParent();
    // Climbs to the nearest ancestor whose name starts with "page"; the result is null when there
    // is none.
    while (page && page->getName().compare(0, 4, "page") != 0)
        page = page->getParent();
    ModelInfo& look = MUtils::getModelInfo();
    const std::string& name = tool->getName();
    if (name == "eyeBox") {
        // No tool is remembered after this, so a touch on the face does not lift the previous one
        // while this list is in use.
        _touchLayerTool = nullptr;
        // The box's state is read from its picture: a file name without "_close" means it is open,
        // so this tap closes it.
        if (tool->getSpriteFileName().find("_close") == std::string::npos) {
            hideThumbMenu();
            closeBox(page, "eyeBox");
        } else {
            moveInThumbMenu(1, look.eyes);
            openBox(page, "eyeBox");
            closeBox(page, "eyeBrowBox");
        }
    } else if (name == "sponge") {
        _touchLayerTool = nullptr;
        MUtils::runActionJump(tool, 1, 0);
        // List 8 is the one this tool opens, so a second tap closes it again.
        if (_thumbIndex == 8) {
            hideThumbMenu();
        } else {
            moveInThumbMenu(8, look.skin);
            closeBox(page, "powderBox");
        }
    } else if (name == "comb") {
        MUtils::runActionJump(tool, 1, 0);
        moveInThumbMenu(6, look.hair);
        stopPasteBlink();
    }
    _toolArray.stopTipsAni(_currentPage);
}

// Gives the tool's painting point in the space of the given node, or of the scene layout when the
// node is null. With neither, the world position is returned.
engine::Vec2 P004::getToolDrawPos(engine::Node* tool, engine::Node* node) {
    engine::Node* space = node ? node : static_cast<engine::Node*>(getSceneJson());
    engine::Node* draw = tool->getChildByName("draw");
    // The "draw" position is relative to the tool, so the tool converts it. Without that child the
    // tool's own position is used, which is relative to its parent.
    engine::Vec2 world =
        draw ? tool->convertToWorldSpace(draw->getPosition())
             : (tool->getParent() ? tool->getParent()->convertToWorldSpace(tool->getPosition())
                                  : tool->getPosition());
    return space ? space->convertToNodeSpace(world) : world;
}
