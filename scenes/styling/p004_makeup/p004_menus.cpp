// The makeup scene's paged tool menu, its tool hints and the thumbnail lists.
#include "engine/actions/actions.h"
#include "engine/particles/particle_system.h"
#include "engine/platform/file_utils.h"
#include "engine/scene/director.h"
#include "game/m_drawing.h"
#include "game/m_public_ui.h"
#include "game/m_scroll_layer.h"
#include "game/m_utils.h"
#include "scenes/styling/p004_makeup/p004.h"
#include "shell/common.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/nodes/zx_scroll_item.h"
#include "toolkit/nodes/zx_scroll_layer.h"
#include "toolkit/nodes/zx_sprite.h"
#include "toolkit/nodes/zx_track_bar.h"

// ---- tool hints

void P004ToolArray::insertTool(int page, engine::Node* tool) {
    // An entry blocks later tools for its page even after its weak reference has gone empty,
    // because the test looks at the key and not at the node.
    if (tool && !_tools.count(page)) _tools[page] = tool;
}

engine::Node* P004ToolArray::getTool(int page) const {
    auto found = _tools.find(page);
    return found == _tools.end() ? nullptr : found->second.get();
}

void P004ToolArray::playTipsAni(int page) {
    engine::Node* tool = getTool(page);
    ZXBase* base = ZXBase::convertToZXBase(tool);
    if (!tool || !base) return;
    engine::Vec2 rest = base->getSavedPosition();
    // Restarting must not stack a second hop on the first. The tool may be in mid-air, so it also
    // goes back to its rest position.
    if (tool->getActionByTag(actionTag)) {
        tool->stopActionByTag(actionTag);
        tool->setPosition(rest);
    }
    engine::Node* shadow = tool->getChildByName("shadow");
    // One round lasts 5.4 s: a 5 s wait, then 0.2 s up by 20 and 0.2 s down. Place sets the rest
    // position before each hop, so the relative moves cannot add up to a drift. The shadow is
    // hidden while the tool is in the air; it is captured as a raw pointer and must stay alive as
    // long as the hop runs.
    auto* hop = engine::RepeatForever::create(engine::Sequence::create(
        {engine::DelayTime::create(5), engine::Place::create(rest), engine::CallFunc::create([shadow] {
             if (shadow) shadow->setVisible(false);
         }),
         engine::MoveBy::create(0.2f, engine::Vec2(0, 20)),
         engine::MoveBy::create(0.2f, engine::Vec2(0, -20)), engine::CallFunc::create([shadow] {
             if (shadow) shadow->setVisible(true);
         })}));
    hop->setTag(actionTag);
    tool->runAction(hop);
}

void P004ToolArray::stopTipsAni(int page) {
    engine::Node* tool = getTool(page);
    // With no hop running nothing is touched, so a tool that stands elsewhere for another reason
    // is not pulled back.
    if (!tool || !tool->getActionByTag(actionTag)) return;
    tool->stopActionByTag(actionTag);
    if (ZXBase* base = ZXBase::convertToZXBase(tool)) tool->setPosition(base->getSavedPosition());
}

// ---- the menu

void P004::initMenu() {
    ZXLayerJson* layout = getSceneJson();
    if (!layout) return;
    _menuLayer = layout->getSubLayer("scroll_layer");
    _thumbLayer = layout->getSubLayer("scroll_thumb_layer");
    _pageScroll = layout->getSubScrollLayer("scroll");
    _particleLayer = layout->getSubNode("particle_layer");
    ZXLayer* menu = _menuLayer.get();
    ZXLayer* thumbs = _thumbLayer.get();
    ZXScrollLayer* pages = _pageScroll.get();
    engine::Director* director = engine::Director::getInstance();
    engine::Vec2 origin = director->getVisibleOrigin();
    engine::Size visible = director->getVisibleSize();
    if (menu) {
        menu->setAnchorPoint(engine::Vec2(0, 0));
        // A node's position is measured in its parent's space, so the visible corner is converted
        // before it is used.
        engine::Vec2 corner = menu->getParent() ? menu->getParent()->convertToNodeSpace(origin) : origin;
        menu->setPosition(corner);
        // The order matters: the saved position is the shown place that startGame2 slides to, and
        // only then is the menu dropped. With the corner at y 0 the menu waits at y -300.
        menu->saveCurrentPosition();
        menu->setPosition(corner - engine::Vec2(0, kMenuDrop));
    }
    if (thumbs) {
        // Saves the shown place first, then parks the list 200 to the right. moveInThumbMenu and
        // hideThumbMenu both work from this saved position.
        thumbs->saveCurrentPosition();
        thumbs->setPosition(thumbs->getSavedPosition() + engine::Vec2(kThumbAway, 0));
        thumbs->setEnabled(false);
    }
    if (pages && menu) {
        pages->setPagedMode(true);
        ZXTrackBar* dots = ZXTrackBar::create();
        dots->setSpriteFile("dotGray.png", "dotWhite.png", 0.6f, 10);
        dots->setPosition(visible.width / 2, 10);
        // The dots belong to the menu and not to the pages, so they stay put while the pages
        // scroll.
        menu->addChild(dots, 100);
        pages->setPageChangedTrackbar(dots);
        pages->setOnPageChange(
            [this](engine::Node*, int newPage, int oldPage) { onPageChange(newPage, oldPage); });
    }
    for (int page = 0; page < 9; ++page) {
        engine::Node* layoutPage = getPage(page);
        if (!layoutPage) continue;
        if (engine::Node* bar = layoutPage->getChildByName("bottomBar")) bar->removeFromParent();
        initPageTools(page);
    }
    // Reads _thumbLayer, so it has to follow the lookups above.
    initThumbLists();
}

// Leaves the old page tidy before the new one takes over: the thumbnails go away, the chosen tool
// is forgotten, open boxes are closed and the hint moves to the new page. A call with equal
// indexes does nothing, so the chosen tool survives it.
void P004::onPageChange(int newPage, int oldPage) {
    if (newPage == oldPage) return;
    hideThumbMenu();
    // Otherwise a tool of the page being left would still count as the one chosen for the face.
    _touchLayerTool = nullptr;
    if (ZXBase* old = ZXBase::convertToZXBase(getPage(oldPage))) old->setEnabled(false, true);
    if (ZXBase* now = ZXBase::convertToZXBase(getPage(newPage))) now->setEnabled(true, true);
    engine::Node* old = getPage(oldPage);
    if (oldPage == 0) closeBox(old, "powderBox");
    if (oldPage == 1) {
        closeBox(old, "eyeBox");
        closeBox(old, "eyeBrowBox");
    }
    if (oldPage == 2) closeBox(old, "eyeShadowBox");
    if (oldPage == 8) stopPasteBlink();
    // Nothing in this method hides the button again, so it stays on show after the player leaves
    // this page.
    if (newPage == 8)
        if (MPublicUI* bar = getPublicUI()) bar->setButtonVisible(507, true);
    _toolArray.stopTipsAni(oldPage);
    _toolArray.playTipsAni(newPage);
    _currentPage = newPage;
    _toolInHand = false;
}

namespace {
// Changes the first match of one name part and reloads the picture: "x_close.png" becomes
// "x_open.png". A file name without that part is left alone, so opening an open box or closing a
// closed one does nothing. Both pictures must therefore differ in that part only.
void swapBoxPicture(ZXSprite* box, const std::string& from, const std::string& to) {
    if (!box) return;
    std::string file = box->getSpriteFileName();
    size_t at = file.find(from);
    if (at == std::string::npos) return;
    file.replace(at, from.size(), to);
    box->loadSpriteTexture(file, false, true);
}
}  // namespace

void P004::openBox(engine::Node* page, const std::string& name) {
    swapBoxPicture(getPageSprite(page, name), "_close", "_open");
}

void P004::closeBox(engine::Node* page, const std::string& name) {
    swapBoxPicture(getPageSprite(page, name), "_open", "_close");
}

// ---- thumbnail lists

void P004::initThumbLists() {
    ZXLayer* thumbs = _thumbLayer.get();
    if (!thumbs) return;
    engine::FileUtils& files = engine::FileUtils::getInstance();
    for (engine::Node* child : thumbs->getChildren()) {
        auto* list = dynamic_cast<ZXScrollLayer*>(child);
        std::string key;
        // A child that is no scroll layer, is the slide bar or has a name too short to parse gets
        // no thumbnails.
        if (!list || child->getName() == "slide_bar" || !parseThumbListName(child->getName(), &key, nullptr))
            continue;
        list->setUserString(key);
        list->setItemSpacing(g_scrollSpace);
        float side = list->getContentSize().width;
        std::string folder = getFolderPath(key);
        // Pictures are numbered from 1 without gaps: with 001, 002 and 004 present the list ends
        // at 002. An empty folder, which getFolderPath gives for an unknown key, adds no items.
        for (int i = 1; i <= kMaxThumbs && !folder.empty(); ++i) {
            std::string file = folder + ZXUtils::createFileName("", i, 3, ".png");
            if (!files.isFileExist(file)) break;
            ZXSprite* item = ZXSprite::create(file, true);
            if (!item) break;
            item->setName(ZXUtils::createFileName("", i, 3, ""));
            // onThumbClick takes the part after the colon as the key and the item's name as the
            // style number, so both must keep this form.
            item->setUserString(key == "hair" ? "dressup:hair" : "makeup:" + key);
            // Records the scale that the press and release handlers below return to.
            item->saveCurrentProperties();
            item->noClickMoveEffect();
            // Lets the touch travel on, so that a drag begun on a thumbnail can still scroll the
            // list.
            item->setTouchSwallowsTouches(false);
            item->setOnTouchAble([list, item](engine::Node*, ZXTouchEvent* event) {
                if (!MUtils::isScrollTouchEnabel(list, event)) return false;
                // Shrinks from the saved scale, not the current one, so quick repeated presses do
                // not make the item smaller and smaller.
                item->runAction(engine::ScaleTo::create(0.1f, item->getSavedScale() * 0.95f));
                return true;
            });
            item->setOnTouchEnded([item](engine::Node*, ZXTouchEvent*) {
                item->runAction(engine::ScaleTo::create(0.1f, item->getSavedScale()));
            });
            item->setOnClick([this, list](engine::Node* node, ZXTouchEvent*) { onThumbClick(list, node); });
            item->setOnSelected([item](engine::Node*, bool selected) {
                // The glow is made on the first selection and afterwards only shown or hidden. An
                // item that was never selected carries no particle system.
                engine::Node* glow = item->getChildByName("particles/select.plist");
                if (!glow && selected) {
                    const engine::Size& size = item->getContentSize();
                    float scale = item->getScale();
                    // The particle system inherits the item's scale, so the inverse is passed to
                    // cancel it: an item at 0.5 gets 2. A zero scale falls back to 1 to avoid the
                    // division.
                    if (engine::ParticleSystem* system = ZXUtils::playParticle(
                            "particles/select.plist", item, 100, false, false,
                            engine::Vec2(size.width / 2, size.height / 2), scale != 0 ? 1 / scale : 1)) {
                        // Grouped particles move along with their emitter, so the glow stays on
                        // the item while the list scrolls.
                        system->setPositionType(engine::ParticleSystem::PositionType::GROUPED);
                        glow = system;
                    }
                }
                if (glow) glow->setVisible(selected);
            });
            MVScrollLayer::my_addItem(list, ZXScrollItem::create(item, side, side));
        }
        // The distance the list can scroll: content length less window height. Only when it
        // exceeds the item spacing does the list get free room at its end; otherwise scrolling is
        // limited.
        float range = list->getContentLengthY() - list->getScrollRect().size.height;
        if (range > g_scrollSpace)
            list->setScrollFirstLastSpace(0, g_scrollSpace);
        else
            list->setLimitScroll(true);
    }
}

// Brings in the list whose name ends in the given number and marks the item given by id, or none
// if id is empty. If the layer is already in place the lists are swapped without a slide.
void P004::moveInThumbMenu(int number, const std::string& id) {
    ZXLayer* thumbs = _thumbLayer.get();
    if (!thumbs) return;
    bool changed = number != _thumbIndex;
    float lead = 0;
    engine::Vec2 home = thumbs->getSavedPosition();
    if (thumbs->getPosition() != home) {
        thumbs->stopAllActions();
        thumbs->setEnabled(false);
        Common::sound.play("Common:menu");
        engine::FiniteTimeAction* slide = nullptr;
        if (changed) {
            // For a different list the layer first goes out for 0.2 s and then comes back for 0.2
            // s, so the waits below start from 0.4 s. The same list only needs the way in.
            lead = 0.4f;
            slide = engine::Sequence::create(engine::MoveTo::create(0.2f, home + engine::Vec2(kThumbAway, 0)),
                                             engine::MoveTo::create(0.2f, home));
        } else {
            lead = 0.2f;
            slide = engine::MoveTo::create(0.2f, home);
        }
        thumbs->runAction(engine::Sequence::create(
            slide, engine::CallFunc::create([thumbs] { thumbs->setEnabled(true); })));
    }
    _thumbIndex = number;
    std::string suffix = ZXUtils::createFileName("", number, 3, "");
    for (engine::Node* child : thumbs->getChildren()) {
        auto* list = dynamic_cast<ZXScrollLayer*>(child);
        if (!list || child->getName() == "slide_bar") continue;
        const std::string& name = child->getName();
        bool match = name.size() >= 3 && name.compare(name.size() - 3, 3, suffix) == 0;
        if (!match) {
            // Half the lead is the moment the layer is fully out, so the old list vanishes out of
            // sight. Without a slide it is hidden at once.
            if (changed && lead > 0)
                list->runAction(
                    engine::Sequence::create(engine::DelayTime::create(lead / 2), engine::Hide::create()));
            else
                list->setVisible(false);
            continue;
        }
        std::string key;
        parseThumbListName(name, &key, nullptr);
        float range = list->getContentLengthY() - list->getScrollRect().size.height;
        bool firstRun = MUtils::isScrollThumbFirstRun(getGameName() + name);
        // The scroll hint needs a list longer than its window and is asked for by game and list
        // name, so each list has its own first time.
        bool hint = firstRun && range > g_scrollSpace;
        list->setLimitScroll(!hint);
        // Ids count from 1 and items from 0: "003" selects index 2. An empty id, one that is no
        // number, or one past the end selects nothing.
        int index = id.empty() ? -1 : std::atoi(id.c_str()) - 1;
        list->setSelectedItem(index >= 0 && index < list->getItemCount() ? index : -1);
        // Cancels a delayed Hide left by an earlier call, which would otherwise make this list
        // vanish again.
        list->stopAllActions();
        list->setEnabled(false);
        list->setVisible(true);
        // A newly chosen list starts from its first page, or from its last when the hint is to
        // scroll it back. The list already in use keeps its scroll position.
        if (changed) {
            if (hint)
                list->showLast(false, false);
            else
                list->showPage(0, false, false);
            // Touches come back 0.2 s after the slide: 0.6 s after the start for a changed list,
            // 0.2 s if the layer never moved.
            list->runAction(engine::Sequence::create(engine::DelayTime::create(lead + 0.2f),
                                                     engine::CallFunc::create([list, hint] {
                                                         if (hint) list->showPage(0);
                                                         list->setEnabled(true);
                                                     })));
        } else {
            list->runAction(
                engine::Sequence::create(engine::DelayTime::create(lead + 0.2f),
                                         engine::CallFunc::create([list] { list->setEnabled(true); })));
        }
    }
}

void P004::hideThumbMenu() {
    ZXLayer* thumbs = _thumbLayer.get();
    if (!thumbs) return;
    engine::Vec2 away = thumbs->getSavedPosition() + engine::Vec2(kThumbAway, 0);
    // Silent when the list is already away, since resetGame and page changes call this whether it
    // is open or not.
    if (thumbs->getPosition() != away) Common::sound.play("Common:menu");
    // Also drops the callback of a slide still coming in, which would enable the list again while
    // it leaves.
    thumbs->stopAllActions();
    thumbs->setEnabled(false);
    thumbs->runAction(engine::MoveTo::create(0.2f, away));
    // With no number remembered, the next moveInThumbMenu treats any list as changed.
    _thumbIndex = -1;
}

// Dresses the face parts in one skin. A non-empty eyes id keeps the chosen eyes on show, while an
// empty one brings back the eyes that belong to the skin; the two eye nodes are never left visible
// together.
void P004::setSkin(const std::string& skin, const std::string& eyes) {
    auto variant = [this](const std::string& name, const std::string& id) {
        auto* sprite = dynamic_cast<ZXSprite*>(girlSprite(name));
        if (sprite)
            sprite->loadSpriteTexture(MUtils::newImageFilePath(sprite->getSpriteFileName(), id), false, true);
        return sprite;
    };
    for (const char* name : {"model", "face", "facial", "lip"})
        variant(name, skin);
    engine::Node* eye = girlSprite("eye");
    engine::Node* eye01 = girlSprite("eye_01");
    if (!eyes.empty()) {
        if (eye) eye->setVisible(false);
        // variant looks up the same node, so a non-null result means eye01 can be used without its
        // own test. The same holds for eye below.
        if (variant("eye_01", eyes)) eye01->setVisible(true);
    } else {
        if (variant("eye", skin)) eye->setVisible(true);
        if (eye01) eye01->setVisible(false);
    }
    variant("eyeLiner", skin);
    variant("eyebrow", skin);
}

void P004::onThumbClick(ZXScrollLayer* list, engine::Node* item) {
    auto* base = ZXBase::convertToZXBase(item);
    // A click that isStoreEvent claims ends here, before any sound or change to the look.
    if (!list || !base || isStoreEvent(item)) return;
    const std::string& text = base->getUserString();
    // "makeup:eye" gives "eye". Without a colon rfind returns npos, adding 1 wraps to 0 and the
    // whole text is the key.
    std::string key = text.substr(text.rfind(':') + 1);
    std::string id = item->getName();
    Common::sound.play("Common:click");
    ModelInfo& look = MUtils::getModelInfo();
    auto variant = [this](const std::string& name, const std::string& id) {
        auto* sprite = dynamic_cast<ZXSprite*>(girlSprite(name));
        if (sprite)
            sprite->loadSpriteTexture(MUtils::newImageFilePath(sprite->getSpriteFileName(), id), false, true);
        return sprite;
    };
    bool lookChanged = true;
    if (key == "eye") {
        if (ZXSprite* eyes = variant("eye_01", id)) eyes->setVisible(true);
        if (engine::Node* eye = girlSprite("eye")) eye->setVisible(false);
        look.eyes = id;
    } else if (key == "hair") {
        look.hair = id;
        if (ZXSprite* hair = variant("hair", id)) hair->setVisible(true);
        if (engine::Node* own = girlSprite("modelHair")) own->setVisible(false);
    } else if (key == "skin") {
        look.skin = id;
        // The new skin brings its own eyes, so an earlier choice is dropped from the look, in step
        // with the empty eyes argument below.
        look.eyes.clear();
        setSkin(id, "");
        stopPasteBlink();
        // These two canvases hold paint laid over the old skin's pictures, so they start afresh
        // with the new one.
        if (MDrawing* canvas = getCanvas("eyebrow")) canvas->reset();
        if (MDrawing* canvas = getCanvas("facial")) canvas->reset();
    } else {
        lookChanged = false;
    }
    // Only eyes, hair and skin are rewarded here, as they take effect at once. The other keys
    // merely load a tool that still has to be used.
    if (lookChanged) {
        collectStarsAndGifts(1, true);
        playRandomSound();
    }
    ZXSprite* tool = nullptr;
    if (key == "eyeBrow") {
        _eyebrowId = id;
        tool = getPageSprite(getPage(1), "eyeBrowBrush");
    } else if (key == "eyeLiner") {
        _eyelinerId = id;
        tool = getPageSprite(getPage(2), "eyeLinerBrush");
    } else if (key == "eyeShadow") {
        _eyeshadowId = id;
        tool = getPageSprite(getPage(2), "eyeShadowBrush");
    } else if (key == "mascara") {
        if (_mascaraBox.empty()) _mascaraBox = "01";
        int box = std::atoi(_mascaraBox.c_str());
        // Box "01" stores into slot 0. The range test keeps a text that is no number, which atoi
        // turns into 0, from indexing before the array.
        if (box >= 1 && box <= 4) _mascaraIds[box - 1] = id;
        tool = getPageSprite(getPage(3), "brush_" + _mascaraBox);
    } else if (key == "paste") {
        _pasteId = id;
        tool = getPageSprite(getPage(8), "pasteBrush");
        if (ZXSprite* paste = variant("paste", id)) {
            // Choosing another style restarts the blink; without this a second endless action
            // would fight over the same opacity.
            paste->stopActionByTag(kBlinkActionTag);
            paste->setOpacity(0);
            paste->setVisible(true);
            // The preview fades from 0 to 180 and back in 3 s, never fully opaque. The tag lets
            // stopPasteBlink find it.
            auto* blink = engine::RepeatForever::create(
                engine::Sequence::create(engine::FadeTo::create(1.5f, 180), engine::FadeTo::create(1.5f, 0)));
            blink->setTag(kBlinkActionTag);
            paste->runAction(blink);
        }
    }
    if (tool) {
        // Tool pictures carry the last two characters of the id, so "003" becomes "03"; an id of
        // two or fewer is used whole.
        tool->loadSpriteTexture(
            MUtils::newImageFilePath(tool->getSpriteFileName(), id.substr(id.size() > 2 ? id.size() - 2 : 0)),
            false, true);
        // A copy of the tool may still be on screen from an earlier grab. It is taken off before
        // the reference is cleared, as the tool is then the only one to show.
        if (auto* clone = dynamic_cast<engine::Node*>(tool->getUserRef())) clone->removeFromParent();
        tool->setUserRef(nullptr);
        // Comes before the restores, since a running action such as the page hint would move the
        // tool away from its saved place again.
        tool->stopAllActions();
        tool->setEnabled(true);
        tool->setVisible(true);
        tool->restoreSavedPosition();
        tool->restoreSavedRotation();
        MUtils::runActionJump(tool, 1, 0);
        _touchLayerTool = tool;
    }
    list->setSelectedItem(list->getItemIndex(item));
    bool restarted = false;
    if (engine::Node* particles = _particleLayer.get()) {
        for (engine::Node* child : particles->getChildren()) {
            auto* system = dynamic_cast<engine::ParticleSystem*>(child);
            // Matches the start of the name, so one key can restart several particle systems. The
            // sound is played once after the loop, however many there were.
            if (system && child->getName().compare(0, key.size(), key) == 0) {
                system->resetSystem();
                restarted = true;
            }
        }
    }
    if (restarted) Common::sound.play(key == "eye" ? "Common:change" : "Common:done");
}
