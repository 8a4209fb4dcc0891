// Styling: the side panel's three lists (hair styles, colours, bows), the perm that sets
// the chosen style, the dye brush and the next button that leads from list to list and
// unlocks the custom hair combination.
#include <cstdio>

#include "engine/actions/actions.h"
#include "engine/events/touch.h"
#include "engine/particles/particle_system.h"
#include "engine/platform/file_utils.h"
#include "game/m_public_ui.h"
#include "game/m_scroll_layer.h"
#include "game/m_utils.h"
#include "game/records/diy_hair_info.h"
#include "scenes/styling/p003_hair/p003.h"
#include "shell/common.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/nodes/zx_action.h"
#include "toolkit/nodes/zx_button.h"
#include "toolkit/nodes/zx_scroll_item.h"
#include "toolkit/nodes/zx_scroll_layer.h"
#include "toolkit/nodes/zx_sprite.h"
#include "toolkit/nodes/zx_touch_event.h"

namespace {

// Leads the player through the side panel's lists in the order hair, color, deco. initScroll fills
// a list from numbered pictures, and each item's name serves as its id; a tap stores that id in
// _hairIdText or _colorIdText. The model changes later, when the perm has finished or enough brush
// strokes have landed, and that also brings the next button. The panel's user string holds the
// list on show, and doNextEvent picks the following step from it. Work that waits for an animation
// holds weak references, since the nodes may be gone by then.
std::string listPicture(const std::string& list, int index) {
    char file[96] = "";
    // Hair pictures vary the number before the underscore, colour pictures the one after it: index
    // 3 gives 003_001.png for "hair" and 001_003.png for "color". An unknown list name leaves the
    // path empty, which initScroll takes as the end of the list.
    if (list == "hair") {
        std::snprintf(file, sizeof file, "game/03_hairsalon/hair/%03d_001.png", index);
    } else if (list == "color") {
        std::snprintf(file, sizeof file, "game/03_hairsalon/hair/001_%03d.png", index);
    } else if (list == "deco") {
        if (index == 0) return "base/001.png";
        std::snprintf(file, sizeof file, "game/03_hairsalon/thumb/%03d.png", index);
    }
    return file;
}

// Leading zeros drop out, so "007" gives 7; text without a leading number gives 0.
int numberOf(const std::string& text) {
    return std::atoi(text.c_str());
}

}  // namespace

// Takes the short list name: "hair" looks up the node "hairScroll".
ZXScrollLayer* P003::getScroll(const std::string& listName) const {
    ZXLayerJson* layout = getSceneJson();
    return layout ? layout->getSubScrollLayer(listName + "Scroll") : nullptr;
}

void P003::initScroll(const std::string& nodeName) {
    ZXLayerJson* layout = getSceneJson();
    ZXScrollLayer* list = layout ? layout->getSubScrollLayer(nodeName) : nullptr;
    if (!list) return;
    // Cuts off the six letters of "Scroll", so "decoScroll" becomes "deco"; the node name has to
    // end that way. The short name is kept as the list's user string, from where the click handler
    // passes it on.
    const std::string name = nodeName.substr(0, nodeName.size() - 6);
    list->setUserString(name);
    list->setItemSpacing(g_scrollSpace);
    list->setScrollFirstLastSpace(0, g_scrollSpace);
    const float side = list->getContentSize().width;
    // Only "deco" has an entry 0, the one that takes the decorations off. made counts entries
    // apart from the picture number, so the limit is the same for every list.
    for (int i = name == "deco" ? 0 : 1, made = 0; made < kMaxItems; ++i, ++made) {
        const std::string file = listPicture(name, i);
        // A missing picture ends the list quietly.
        if (file.empty() || !engine::FileUtils::getInstance().isFileExist(file)) break;
        ZXSprite* sprite = ZXSprite::create(file);
        if (!sprite) break;
        // The name is the item's id from here on: clicks store it, numberOf turns it back into a
        // number and the colour list builds file names from it.
        sprite->setName(ZXUtils::stringAddInt("", i, 3));
        sprite->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        sprite->setPosition(side / 2, side / 2);
        if (name == "deco") {
            const engine::Size& size = sprite->getContentSize();
            // Fits the picture into the cell less 30, keeping its proportions. With a side of 150
            // a 240 x 120 picture gets min(0.5, 1) = 0.5 and shows as 120 x 60. The size test
            // above keeps a zero from being divided by.
            if (size.width > 0 && size.height > 0)
                sprite->setScale(std::min((side - 30) / size.width, (side - 30) / size.height));
        }
        ZXScrollItem* item = ZXScrollItem::create(sprite, side, side);
        if (!item) break;
        MVScrollLayer::my_addItem(list, item);
        // Has to follow the scaling and placing, because the press effect in wireListItem works
        // from the saved scale.
        sprite->saveCurrentProperties();
        sprite->noClickMoveEffect();
        sprite->setTouchSwallowsTouches(false);
        if (name == "deco" && i > 0) {
            // The handlers below take the tap too; no click callback makes it touch-able.
            sprite->setClickAble(true);
            // Real decorations are dragged off the list, so they get their own handlers, and a
            // cancelled touch ends like a normal one. Entry 0 is only tapped and goes through
            // wireListItem with the hair and colour items.
            sprite->setOnTouchAble(
                [this](engine::Node* node, ZXTouchEvent* event) { return onDecoItemTouchAble(node, event); });
            sprite->setOnWillMoveTo([this](engine::Node* node, ZXTouchEvent* event) {
                return onDecoItemWillMoveTo(node, event);
            });
            sprite->setOnTouchEnded(
                [this](engine::Node* node, ZXTouchEvent* event) { onDecoItemTouchEnded(node, event); });
            sprite->setOnTouchCancelled(
                [this](engine::Node* node, ZXTouchEvent* event) { onDecoItemTouchEnded(node, event); });
        } else {
            wireListItem(sprite, list);
        }
    }
}

// The handlers keep plain pointers to the list and the scene, so the item must not outlive either.
// Press and release both scale from the saved value, which keeps quick taps from shrinking the
// item bit by bit.
void P003::wireListItem(ZXSprite* item, ZXScrollLayer* list) {
    item->setOnTouchAble([list](engine::Node* touched, ZXTouchEvent* event) {
        if (!MUtils::isScrollTouchEnabel(list, event)) return false;
        auto* sprite = static_cast<ZXSprite*>(touched);
        touched->runAction(engine::ScaleTo::create(0.1f, 0.95f * sprite->getSavedScale()));
        return true;
    });
    item->setOnTouchEnded([](engine::Node* touched, ZXTouchEvent*) {
        auto* sprite = static_cast<ZXSprite*>(touched);
        touched->runAction(engine::ScaleTo::create(0.1f, sprite->getSavedScale()));
    });
    item->setOnClick([this, list](engine::Node* touched, ZXTouchEvent*) {
        // A tap that isStoreEvent claims stops here: no click sound and no change of style or
        // colour.
        if (isStoreEvent(touched)) return;
        Common::sound.play("Common:click");
        onScrollItemClick(touched, list->getUserString());
    });
    item->setOnSelected([this](engine::Node* touched, bool selected) { showSelection(touched, selected); });
}

// The particle is made the first time an item is selected and afterwards only shown or hidden.
// Deselecting an item that never had one does nothing.
void P003::showSelection(engine::Node* item, bool selected) {
    engine::Node* particle = item->getChildByName(kSelectParticle);
    if (!particle && selected) {
        // The particle inherits the item's scale, so it gets the inverse: an item at 0.5 passes 2,
        // and 0.5 x 2 brings the effect back to full size. A scale of zero or less counts as 1 to
        // keep the division valid.
        float scale = item->getScale() > 0 ? item->getScale() : 1;
        engine::Vec2 centre(item->getContentSize().width / 2, item->getContentSize().height / 2);
        if (engine::ParticleSystem* system =
                ZXUtils::playParticle(kSelectParticle, item, 100, false, false, centre, 1 / scale)) {
            // Grouped particles move with their node, so the effect stays on the item while the
            // list scrolls.
            system->setPositionType(engine::ParticleSystem::PositionType::GROUPED);
            particle = system;
        }
    }
    if (particle) particle->setVisible(selected);
}

void P003::showScroll(const std::string& listName) {
    ZXSprite* slide = _slideBar.get();
    if (!slide) return;
    for (engine::Node* child : slide->getChildren())
        child->setVisible(false);
    // Set before the list is looked up, because doNextEvent reads it to know which step the player
    // is on.
    slide->setUserString(listName);
    ZXScrollLayer* list = getScroll(listName);
    if (!list) return;
    list->setVisible(true);
    const std::string firstKey = getGameName() + listName + "Scroll";
    bool first = MUtils::isScrollThumbFirstRun(firstKey);
    // The first time a list is shown, and only if it can scroll further than one spacing, it opens
    // at its last page and glides to the first to show that there is more. The first-run flag is
    // cleared even when the list is too short for that.
    bool fromEnd = first && list->getMaxPosition() - list->getMinPosition() > g_scrollSpace;
    if (first) MUtils::setScrollThumbFirstRun(firstKey, false);
    // An earlier opening run could still be waiting to move the list. The new one keeps touches
    // off, waits until the panel has had time to slide in, and lifts the scroll limit while it
    // starts from the far end; limit and touches come back at its end.
    list->stopAllActions();
    list->setPosition(fromEnd ? list->getLastPagePosition() : list->getFirstPagePosition());
    list->setLimitScroll(!fromEnd);
    engine::WeakRef<ZXScrollLayer> weak(list);
    list->runAction(engine::Sequence::create(
        ZXActionSetEnabled::create(false, true), engine::DelayTime::create(_toolDuration + 0.2f),
        engine::MoveTo::create(fromEnd ? 1.0f : 0.0f, list->getFirstPagePosition()),
        engine::CallFunc::create([weak] {
            if (ZXScrollLayer* scroll = weak.get()) scroll->setLimitScroll(true);
        }),
        ZXActionSetEnabled::create(true, true)));
    // Repaints the colour items with the chosen style: style "004" and item "002" load
    // 004_002.png. Where that picture doesn't exist, the item keeps the one it has.
    if (listName == "color") {
        for (ZXScrollItem* entry : list->getItems()) {
            auto* sprite = dynamic_cast<ZXSprite*>(entry->getContentNode());
            if (!sprite) continue;
            const std::string file =
                "game/03_hairsalon/hair/" + _hairIdText + "_" + sprite->getName() + ".png";
            if (engine::FileUtils::getInstance().isFileExist(file))
                sprite->loadSpriteTexture(file, false, true);
        }
    }
}

// Touches come on only after the panel has arrived. Callers switch it off beforehand and choose
// the list first, so that nothing changes in view.
void P003::slideBarIn(float delay, const std::string& sound) {
    engine::WeakRef<ZXSprite> weak = _slideBar;
    MUtils::moveInTool(
        _slideBar.get(), _toolDuration, engine::Vec2(500, 0),
        [weak] {
            if (ZXSprite* slide = weak.get()) slide->setEnabled(true);
        },
        delay, sound);
}

void P003::showNextButton() {
    MPublicUI* bar = getPublicUI();
    ZXButton* next = bar ? bar->getButtonByTag(509) : nullptr;
    // A visible button is left as it is, so several dyed colours in a row don't disturb it.
    if (!next || next->isVisible()) return;
    bar->setButtonVisible(509, true);
    bar->setButtonEnabled(509, true);
}

void P003::hideNextButton() {
    if (MPublicUI* bar = getPublicUI()) {
        bar->setButtonEnabled(509, false);
        bar->setButtonVisible(509, false);
    }
}

void P003::showFinishButton() {
    MPublicUI* bar = getPublicUI();
    ZXButton* finish = bar ? bar->getButtonByTag(507) : nullptr;
    if (!finish || finish->isVisible()) return;
    bar->setButtonVisible(507, true);
    bar->setButtonEnabled(507, true);
}

void P003::onScrollItemClick(engine::Node* item, const std::string& listName) {
    ZXScrollLayer* list = getScroll(listName);
    const std::string& name = item->getName();
    if (listName == "hair") {
        // Tapping the style already chosen would only send the player through the same perm again.
        if (name == _hairIdText) return;
        _hairIdText = name;
        // The next step stays closed until the perm has set the new style; onPermClick brings the
        // button back.
        hideNextButton();
        if (list) list->setSelectedItem(item->getTag());
        ZXSprite* slide = _slideBar.get();
        if (!slide) return;
        slide->setEnabled(false, true);
        engine::WeakRef<P003> self(this);
        MUtils::moveOutTool(
            slide, _toolDuration, engine::Vec2(500, 0),
            [self] {
                P003* scene = self.get();
                if (!scene) return;
                scene->_model.setDisplayMode(HairModel::DisplayModeHood);
                ZXLayerJson* layout = scene->getSceneJson();
                if (ZXSprite* perm = scene->_permButton.get()) {
                    // Undoes the disabling and the fade-out that the last perm left on this
                    // button.
                    perm->setEnabled(true, true);
                    perm->runActionFadeIn(scene->_toolDuration);
                }
                if (ZXSprite* cap = scene->_permCap.get()) cap->runActionFadeIn(scene->_toolDuration);
                ZXUtils::playParticle(kHatParticle, layout, 1000, true, false, engine::Vec2(405, 1135));
                if (engine::Node* tips = layout ? layout->getSubNode("tips") : nullptr) {
                    engine::WeakRef<engine::Node> weakTips(tips);
                    // The hint waits a second as an action on its own node, which lets onPermClick
                    // cancel it by stopping that node's actions.
                    tips->runAction(engine::Sequence::create(
                        engine::DelayTime::create(1.0f), engine::CallFunc::create([weakTips] {
                            if (engine::Node* node = weakTips.get()) {
                                node->setVisible(true);
                                MUtils::runActionBreathing(node, 0.5f, 1.1f);
                            }
                        })));
                }
            },
            0.1f);
    } else if (listName == "color") {
        // Only the choice is stored here; the hair keeps its colour until the brush has made
        // enough strokes.
        _colorIdText = name;
        if (ZXSprite* brush = _hairbrush.get()) {
            // An enabled brush is already in place and just hops. Otherwise it slides in and can
            // be grabbed only after it has arrived.
            if (brush->isEnabled()) {
                MUtils::runActionJump(brush, 1, 0);
            } else {
                engine::WeakRef<ZXSprite> weak(brush);
                MUtils::moveInTool(brush, _toolDuration, engine::Vec2(500, 0), [weak] {
                    if (ZXSprite* node = weak.get()) node->setEnabled(true);
                });
            }
            // The brush picture depends on style and colour together, so it is worked out anew at
            // each colour tap.
            const std::string variant =
                ZXUtils::stringAddInt("", brushVariant(numberOf(_hairIdText), numberOf(name)), 3);
            const std::string file = MUtils::newImageFilePath(brush->getSpriteFileName(), variant);
            if (file != brush->getSpriteFileName()) brush->loadSpriteTexture(file, false, true);
        }
        if (list) list->setSelectedItem(item->getTag());
    } else if (listName == "deco" && name == "000") {
        // The other decorations do nothing on this path, since they are dragged and have handlers
        // of their own.
        clearDecos();
    }
}

// The visible "permOff" node doubles as the lock: it is hidden at once, so a second tap returns
// early, and it comes back only at the end of the sequence, ready for the next style.
void P003::onPermClick() {
    ZXLayerJson* layout = getSceneJson();
    if (!layout) return;
    ZXSprite* perm = _permButton.get();
    engine::Node* off = layout->getSubNode("permOff");
    if (!perm || !off || !off->isVisible()) return;
    off->setVisible(false);
    if (engine::Node* tips = layout->getSubNode("tips")) {
        // Stopping the actions also cancels a hint that is still in its one-second wait and would
        // otherwise pop up during the perm.
        tips->stopAllActions();
        tips->setVisible(false);
    }
    if (engine::Node* on = layout->getSubNode("permOn")) on->setVisible(true);
    Common::sound.play("P003:switch");
    ZXUtils::playParticle(kSwitchParticle, layout, 1000, true, false, MUtils::getWorldPosition(off));
    engine::ParticleSystem* steam = layout->getSubParticle("permParticle");
    if (steam) steam->resetSystem();
    Common::sound.play("Common:straight");
    perm->setEnabled(false, true);
    engine::WeakRef<P003> self(this);
    float fade = _toolDuration;
    // Steam and sound run for two seconds, then the button fades and hides, and only after that
    // does the model take the style from _hairIdText. The panel and the next button come last, so
    // no other style can be picked in between.
    perm->runAction(engine::Sequence::create(
        engine::DelayTime::create(2.0f), engine::CallFunc::create([self] {
            P003* scene = self.get();
            if (!scene) return;
            Common::sound.stop("Common:straight");
            if (ZXLayerJson* json = scene->getSceneJson())
                if (engine::ParticleSystem* system = json->getSubParticle("permParticle"))
                    system->stopSystem();
        }),
        engine::FadeOut::create(fade), engine::Hide::create(), engine::CallFunc::create([self] {
            P003* scene = self.get();
            if (!scene) return;
            ZXLayerJson* json = scene->getSceneJson();
            if (engine::Node* on = json->getSubNode("permOn")) on->setVisible(false);
            if (engine::Node* off = json->getSubNode("permOff")) off->setVisible(true);
            scene->_model.setDisplayMode(HairModel::DisplayModeStyled);
            scene->_model.setHairId(numberOf(scene->_hairIdText));
            ZXUtils::playParticle(kShowParticle, json, 1000, true, false, engine::Vec2(400, 940));
            Common::sound.play("Common:done");
            scene->slideBarIn(0.1f, "Common:menu");
            scene->collectStar();
            scene->showNextButton();
        })));
    // Runs on the same times as the button, two seconds and then the fade, so the cap is gone when
    // the styled hair appears.
    if (ZXSprite* cap = _permCap.get())
        cap->runAction(engine::Sequence::create(engine::DelayTime::create(2.0f),
                                                engine::FadeOut::create(fade), engine::Hide::create()));
}

bool P003::onBrushTouchAble(engine::Node* node, ZXTouchEvent* event) {
    auto* brush = static_cast<ZXSprite*>(node);
    if (brush->getParent() && event->touch)
        brush->runActionMoveTo(0.1f, brush->getParent()->convertToNodeSpace(event->touch->getLocation()));
    // Tilts from the saved rotation, not the current one, so repeated grabs don't add up.
    brush->setRotation(brush->getSavedRotation() + 20);
    return true;
}

// The brush's user tag counts the strokes of the current drag. A stroke counts when the "draw"
// child, or the finger if there is none, is on the hood sprite; at kDyeStrokes the colour goes
// onto the model.
bool P003::onBrushWillMoveTo(engine::Node* node, ZXTouchEvent* event) {
    auto* brush = static_cast<ZXSprite*>(node);
    ZXLayerJson* layout = getSceneJson();
    engine::ParticleSystem* sparkle = layout ? layout->getSubParticle("hairbrushParticle") : nullptr;
    const int colour = numberOf(_colorIdText);
    if (brush->getUserTag() < kDyeStrokes) {
        // A colour the model already wears earns no strokes, so brushing it again gives no star.
        if (colour != _model.getColorId() && ZXUtils::canClick("onBrushWillMoveTo_dye", 50)) {
            engine::Node* draw = brush->getChildByName("draw");
            const engine::Vec2 tip = draw ? MUtils::getWorldPosition(draw)
                                          : (event->touch ? event->touch->getLocation() : engine::Vec2());
            ZXSprite* hood = _model.getHood();
            if (hood && MUtils::isSpriteInSpriteByPixel(hood->convertToNodeSpace(tip), hood, 20, 20)) {
                brush->setUserTag(brush->getUserTag() + 1);
                // Restarting a running effect at every stroke would make it flicker back to its
                // beginning.
                if (sparkle && !sparkle->isActive()) sparkle->resetSystem();
                if (!Common::sound.isPlaying("Common:brush")) Common::sound.play("Common:brush");
            }
        }
    }
    // The count stays at the limit for the rest of the drag, so each further move gets here again;
    // the result of setColorId decides whether the star and the sound are given.
    if (brush->getUserTag() >= kDyeStrokes && _model.setColorId(colour)) {
        if (sparkle) sparkle->stopSystem();
        ZXUtils::playParticle(kShowParticle, layout, 1000, true, false, engine::Vec2(400, 940));
        Common::sound.play("Common:done");
        collectStar();
        showNextButton();
    }
    return true;
}

void P003::onBrushTouchEnded(engine::Node* node, ZXTouchEvent*) {
    auto* brush = static_cast<ZXSprite*>(node);
    ZXLayerJson* layout = getSceneJson();
    if (engine::ParticleSystem* sparkle = layout ? layout->getSubParticle("hairbrushParticle") : nullptr)
        sparkle->stopSystem();
    brush->stopAllActions();
    // The brush can't be grabbed on its way back. On arrival it is enabled and the count returns
    // to 0, so strokes don't carry over and a colour has to be finished within one drag.
    brush->setEnabled(false);
    engine::WeakRef<ZXSprite> weak(brush);
    brush->runAction(engine::RotateTo::create(0.2f, brush->getSavedRotation()));
    brush->runAction(engine::Sequence::create(engine::MoveTo::create(0.2f, brush->getSavedPosition()),
                                              engine::CallFunc::create([weak] {
                                                  if (ZXSprite* sprite = weak.get()) {
                                                      sprite->setEnabled(true);
                                                      sprite->setUserTag(0);
                                                  }
                                              })));
}

std::string P003::diyKey() const {
    // The colour on the model, not the last colour clicked: a clicked colour that was
    // never brushed on is not what she wears.
    const std::string colour = ZXUtils::stringAddInt("", _model.getColorId(), 3);
    return MUtils::getDiyHairKey(_hairIdText, colour);
}

// The button leaves whatever list is on show. "hair" leads to "color" and "color" to "deco"; with
// any other list nothing further happens.
void P003::doNextEvent(ZXTouchEvent*) {
    MPublicUI* bar = getPublicUI();
    if (ZXButton* next = bar ? bar->getButtonByTag(509) : nullptr) {
        next->setEnabled(false);
        MUtils::moveOutTool(next, _toolDuration, engine::Vec2(500, 0));
    }
    ZXSprite* slide = _slideBar.get();
    if (!slide) return;
    const std::string shown = slide->getUserString();
    engine::WeakRef<P003> self(this);
    if (shown == "hair") {
        slide->setEnabled(false, true);
        MUtils::moveOutTool(
            slide, _toolDuration, engine::Vec2(500, 0),
            [self] {
                if (P003* scene = self.get()) {
                    scene->showScroll("color");
                    scene->slideBarIn(0.1f, "Common:menu");
                }
            },
            0.1f);
    } else if (shown == "color") {
        slide->setEnabled(false, true);
        if (ZXSprite* brush = _hairbrush.get()) {
            brush->setEnabled(false);
            MUtils::moveOutTool(brush, _toolDuration, engine::Vec2(500, 0));
        }
        // Worked out once and copied into the callback, so the unlocked combination and the
        // decoration hints shown later belong to the same hair.
        const std::string key = diyKey();
        if (!key.empty()) {
            if (!MUtils::isDiyHairUnlocked(key)) MUtils::setDiyHairUnlocked(key, true);
            MUtils::getModelInfo().diyHair = key;
        }
        MUtils::moveOutTool(
            slide, _toolDuration, engine::Vec2(500, 0),
            [self, key] {
                P003* scene = self.get();
                if (!scene) return;
                scene->showScroll("deco");
                scene->slideBarIn(0.1f, "Common:menu");
                // Only a combination with a record has hints; each bone named there gets one.
                if (DiyHairInfo* hair = MUtils::getDiyHairInfo(key))
                    for (const std::string& bone : hair->decoNames)
                        scene->_model.showDecoTips(bone);
            },
            0.1f);
    }
}
