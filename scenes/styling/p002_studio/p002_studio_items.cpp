// The menus: a button opens or closes its item group; items are effects (cool-down
// buttons that fire particles), backgrounds and dance partners.
#include "engine/actions/actions.h"
#include "engine/particles/particle_system.h"
#include "engine/scene/director.h"
#include "game/m_cd_button.h"
#include "game/m_utils.h"
#include "game/records/partner_info.h"
#include "scenes/styling/p002_studio/p002_studio.h"
#include "shell/common.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/nodes/zx_button.h"
#include "toolkit/nodes/zx_layer.h"
#include "toolkit/nodes/zx_sprite.h"
#include "toolkit/skeleton/zx_skeleton_animation.h"

namespace {

// The path doubles as the child name under which onItemSelected finds an item's particle again, so
// a new file changes both at once.
const char* const kSelectParticle = "particles/p009_001.plist";
const char* const kBackgroundParticle = "particles/photobg.plist";
// Shared by the item groups and the partner's slides. The lock on a menu button in onButtonClick
// is a separate 0.2 literal, so a longer slide here would let the button be clicked while its
// items still move.
constexpr float kSlideSeconds = 0.2f;

engine::Rect visibleRect() {
    engine::Director* director = engine::Director::getInstance();
    return engine::Rect(director->getVisibleOrigin(), director->getVisibleSize());
}

// One full window width and no height; clickPartner and putPartnerIn use the same offset for the
// partner's way out and way in.
engine::Vec2 slideOffset() {
    return engine::Vec2(engine::Director::getInstance()->getWinSize().width, 0);
}

// "frame" and "layer" names of a menu button: "Button" replaced.
std::string partName(const std::string& buttonName, const std::string& part) {
    // Only the first "Button" is replaced, and 6 is its length: a button named "bgButton" would
    // give "bgFrame" and "bgLayer". The layout must keep this naming, because onButtonClick gives
    // up when either the frame or the group is not found.
    std::string name = buttonName;
    std::size_t at = name.find("Button");
    if (at == std::string::npos) return "";
    return name.replace(at, 6, part);
}

// "004" gives "particles/shoot004.plist". The same string starts the effect in clickEffect and
// finds it again for stopping in onItemSelected, so both must build it here.
std::string effectParticle(const std::string& number) {
    return "particles/shoot" + number + ".plist";
}
const char* const kEffect004Extra = "particles/shoot004_1.plist";

}  // namespace

// ---- menu buttons

void P002::onButtonClick(engine::Node* node, ZXTouchEvent*) {
    Common::sound.play("Common:button");
    ZXLayerJson* layout = getSceneJson();
    auto* button = dynamic_cast<ZXButton*>(node);
    if (!layout || !button) return;
    ZXSprite* frame = layout->getSubSprite(partName(node->getName(), "Frame"));
    ZXLayer* group = layout->getSubLayer(partName(node->getName(), "Layer"));
    if (!frame || !group) return;
    engine::RefVector<engine::Node> items = group->getChildren();
    // The open state lives in the frame's user string, which initButtons sets to "closed";
    // anything other than "opened" takes the opening branch. The string changes at once, before
    // the animation ends.
    if (frame->getUserString() == "opened") {
        frame->setUserString("closed");
        frame->stopAllActions();
        frame->runAction(engine::Sequence::create(
            engine::DelayTime::create(0.1f), engine::ScaleTo::create(0.1f, 0, 1), engine::Hide::create()));
        // The frame sits on its group's corner, so the frame's space is the items' too.
        engine::Vec2 home =
            frame->convertToNodeSpace(button->getParent()->convertToWorldSpace(button->getPosition()));
        for (engine::Node* item : items) {
            // Stopping by tag ends only an earlier slide, so two moves never pull at the same
            // item. An effect button's cool-down timer runs on the same node under another tag and
            // must go on.
            item->stopActionByTag(_itemMoveTag);
            auto* base = dynamic_cast<ZXBase*>(item);
            // The item is disabled before it starts to move and hidden only on arrival at the
            // button, so it takes no clicks on the way.
            engine::Action* move = engine::Sequence::create(
                engine::CallFunc::create([base] {
                    if (base) base->setEnabled(false);
                }),
                engine::EaseBackIn::create(engine::MoveTo::create(kSlideSeconds, home)),
                engine::Hide::create());
            move->setTag(_itemMoveTag);
            item->runAction(move);
        }
    } else {
        frame->setUserString("opened");
        frame->stopAllActions();
        frame->setVisible(true);
        frame->runAction(engine::ScaleTo::create(0.1f, 1, 1));
        for (engine::Node* item : items) {
            item->stopActionByTag(_itemMoveTag);
            auto* base = dynamic_cast<ZXBase*>(item);
            if (!base) continue;
            // The target is the position initButtons saved before it moved the item to x 0. The
            // item becomes clickable only once it has arrived.
            engine::Action* move = engine::Sequence::create(
                engine::Show::create(),
                engine::EaseBackOut::create(engine::MoveTo::create(kSlideSeconds, base->getSavedPosition())),
                engine::CallFunc::create([base, item] {
                    // bg001 stays disabled while it is the chosen background.
                    if (!(item->getName().compare(0, 2, "bg") == 0 && base->isSelected()))
                        base->setEnabled(true);
                }));
            move->setTag(_itemMoveTag);
            item->runAction(move);
        }
    }
    // The lock covers the 0.2 seconds the items need, so a second tap cannot reverse a slide
    // halfway. The weak reference lets the callback do nothing if the button is gone by then.
    button->setEnabled(false);
    engine::WeakRef<ZXButton> weak(button);
    button->runAction(
        engine::Sequence::create(engine::DelayTime::create(0.2f), engine::CallFunc::create([weak] {
                                     if (weak) weak->setEnabled(true);
                                 })));
}

// ---- items

void P002::onItemClick(engine::Node* node, ZXTouchEvent*) {
    Common::sound.play("Common:click");
    const std::string& name = node->getName();
    if (name.size() < 3) return;
    // The last three characters are the item's number: "bg004" gives "004", and "partner012" gives
    // "012", which becomes 12. The length check above matters because size() - 3 would wrap around
    // on a shorter name and substr would throw.
    std::string number = name.substr(name.size() - 3);
    // Effects are told by type, since initButtons put cool-down buttons in place of their sprites;
    // the other two kinds are told by the start of their name.
    if (dynamic_cast<MCDButton*>(node))
        clickEffect(node, number);
    else if (name.compare(0, 7, "partner") == 0)
        clickPartner(node, std::atoi(number.c_str()));
    else if (name.compare(0, 2, "bg") == 0)
        clickBackground(node, number);
}

void P002::clickEffect(engine::Node* item, const std::string& number) {
    auto* button = dynamic_cast<MCDButton*>(item);
    button->setIsSelected(true);
    button->startCD(kEffectSeconds);
    // A timer left from an earlier click would otherwise end the new effect too early.
    item->stopActionByTag(_effectTimerTag);
    engine::WeakRef<MCDButton> weak(button);
    engine::Action* timer =
        engine::Sequence::create(engine::DelayTime::create(kEffectSeconds), engine::CallFunc::create([weak] {
                                     if (weak) weak->setIsSelected(false);
                                 }));
    // Deselecting the button when the timer ends is what leads to onItemSelected, where the scene
    // particle is stopped.
    timer->setTag(_effectTimerTag);
    item->runAction(timer);

    engine::Rect visible = visibleRect();
    // The start point depends on the effect. With a visible area from y 0 to 640, effects 001, 003
    // and 004 start at 660, just above the screen, 002 at 320 in the middle, and any other number
    // at -20, just below.
    engine::Vec2 point(visible.getMidX(), visible.getMinY() - 20);
    if (number == "001" || number == "003" || number == "004")
        point.y = visible.getMaxY() + 20;
    else if (number == "002")
        point.y = visible.getMidY();
    // One step above the model, so the effect is drawn in front of it.
    int z = _modelLayout ? _modelLayout->getLocalZOrder() + 1 : 1;
    playSceneParticle(effectParticle(number), point, z);
    if (number == "004") playSceneParticle(kEffect004Extra, point, z);
}

void P002::clickBackground(engine::Node* item, const std::string& number) {
    // The former background is released first and becomes clickable again; then the new one is
    // selected and disabled, so the background in use cannot be picked twice.
    deselectOthers(item);
    if (auto* base = dynamic_cast<ZXBase*>(item)) {
        base->setIsSelected(true);
        base->setEnabled(false, true);
    }
    ZXLayerJson* layout = getSceneJson();
    // The new path is made from the file the sprite shows now, with the number exchanged, so the
    // images must follow one naming pattern.
    if (ZXSprite* bg = layout->getSubSprite("bg"))
        bg->loadSpriteTexture(MUtils::newImageFilePath(bg->getSpriteFileName(), number), false, true);
    // Backgrounds 002, 004 and 006 are the dark ones and hide the light; 004 also shows the
    // animated node. For 003, for example, the light is on and the animation off.
    _darkBackground = number == "002" || number == "004" || number == "006";
    if (engine::Node* bgAni = layout->getSubNode("bg_ani")) bgAni->setVisible(number == "004");
    if (engine::Node* light = layout->getSubNode("light")) light->setVisible(!_darkBackground);
    engine::Rect visible = visibleRect();
    engine::Node* bg = layout->getSubNode("bg");
    playSceneParticle(kBackgroundParticle, engine::Vec2(visible.getMidX(), visible.getMaxY()),
                      bg ? bg->getLocalZOrder() + 1 : 1);
    Common::sound.play("Common:done");
}

void P002::deselectOthers(engine::Node* item) {
    engine::Node* group = item->getParent();
    if (!group) return;
    for (engine::Node* other : group->getChildren()) {
        if (other == item) continue;
        auto* base = dynamic_cast<ZXBase*>(other);
        if (!base || !base->isSelected()) continue;
        base->setIsSelected(false);
        // A background that was chosen becomes clickable again.
        if (other->isVisible() || other->getActionByTag(_itemMoveTag)) base->setEnabled(true, true);
    }
}

void P002::clickPartner(engine::Node* item, int number) {
    // A partner's number is also the level it needs: at level 2, partner 3 only brings up the
    // prompt, and the current partner and selection stay as they are.
    if (MUtils::getLevel() < number) {
        showCharmsNotEnough();
        return;
    }
    deselectOthers(item);
    auto* base = dynamic_cast<ZXBase*>(item);
    ZXLayerJson* layout = getSceneJson();
    ZXLayer* partner = layout->getSubLayer("partner");
    ZXLayerJson* model = _modelLayout.get();
    ZXLayer* rect = model ? model->getSubLayer("modelRect") : nullptr;
    // A click on the partner already present sends it away. _partnerNumber is -1 until the first
    // choice, 0 after a dismissal and otherwise the partner's number.
    if (number == _partnerNumber) {
        if (base) base->setIsSelected(false);
        if (partner) {
            engine::WeakRef<ZXLayer> weak(partner);
            MUtils::moveOutTool(partner, kSlideSeconds, slideOffset(), [weak] {
                if (weak) weak->setEnabled(false, true);
            });
        }
        _partnerNumber = 0;
        if (model) {
            // Alone, the model stands at the layout's origin; with a partner it moves to the
            // position saved in initModel.
            model->stopAllActions();
            model->runAction(engine::MoveTo::create(0.1f, engine::Vec2()));
        }
        if (rect) {
            // Returning to the saved scale and position undoes the player's mirroring and dragging
            // of the figure.
            rect->stopAllActions();
            rect->restoreSavedScale();
            rect->runAction(engine::MoveTo::create(0.1f, rect->getSavedPosition()));
        }
        return;
    }
    if (base) base->setIsSelected(true);
    if (partner) {
        partner->stopAllActions();
        // The partner cannot be touched during the exchange; putPartnerIn enables it again once it
        // has slid in.
        partner->setEnabled(false, true);
        // Only after a dismissal is there no slide out to wait for. Otherwise the new figure is
        // put in when moveOutTool calls back, so the skeleton is not swapped in plain view.
        if (_partnerNumber != 0) {
            engine::WeakRef<P002> self(this);
            MUtils::moveOutTool(partner, kSlideSeconds, slideOffset(), [self, number] {
                if (self) self->putPartnerIn(number);
            });
        } else {
            putPartnerIn(number);
        }
    }
    // Set before the slides finish, so a second click on the same item during the exchange already
    // counts as a dismissal.
    _partnerNumber = number;
    if (model) {
        model->stopAllActions();
        model->runAction(engine::MoveTo::create(0.1f, model->getSavedPosition()));
    }
    if (rect) {
        rect->stopAllActions();
        rect->restoreSavedScale();
        rect->runAction(engine::MoveTo::create(0.1f, rect->getSavedPosition()));
    }
    // The remark is skipped while it or the studio tip is still playing, so the voices do not
    // overlap.
    if (!Common::sound.isPlaying("P002:closer") && !Common::sound.isPlaying("P002:studio_tip"))
        Common::sound.play("P002:closer");
}

void P002::putPartnerIn(int number) {
    ZXLayerJson* layout = getSceneJson();
    ZXLayer* partner = layout->getSubLayer("partner");
    if (!partner) return;
    PartnerInfo* info = MUtils::getPartnerInfo(number);
    // The record's y is lowered by 100, so 150 becomes 50. Without a record the former figure
    // stays in the layer, which still slides in.
    engine::Vec2 position = info ? engine::Vec2(info->x, info->y - 100) : engine::Vec2();
    float scale = info ? info->scale : 1;
    if (info) {
        ZXSkeletonAnimation* boy =
            ZXSkeletonAnimation::createWithFile(info->skeleton + ".json", info->skeleton + ".atlas");
        if (boy) {
            layout->replaceSubNode("boy", boy);
            if (position != engine::Vec2()) boy->setPosition(position);
            boy->setScale(scale);
            MUtils::playDefaultAnimation(boy, true);
        }
    }
    // The layer starts again from its place saved in initModel, so a drag of the former partner
    // does not carry over.
    partner->setPosition(partner->getSavedPosition());
    engine::WeakRef<ZXLayer> weak(partner);
    MUtils::moveInTool(
        partner, kSlideSeconds, slideOffset(),
        [weak] {
            if (weak) weak->setEnabled(true, true);
        },
        0.1f);
}

// ---- selection

void P002::onItemSelected(engine::Node* node, bool selected) {
    auto* particle = dynamic_cast<engine::ParticleSystem*>(node->getChildByName(kSelectParticle));
    if (selected) {
        if (particle)
            particle->resetSystem();
        else
            ZXUtils::playParticle(kSelectParticle, node, 100, true, true);
        if (auto* base = dynamic_cast<ZXBase*>(node)) {
            base->setColorAndChildren(engine::Color3B::WHITE);
            base->setOpacityAndChildren(255);
        }
        return;
    }
    // The particle is stopped but not removed here, so that a later selection can restart it if it
    // is still attached.
    if (particle) particle->stopSystem();
    if (dynamic_cast<MCDButton*>(node)) {
        const std::string& name = node->getName();
        std::string number = name.substr(name.size() - 3);
        stopSceneParticle(effectParticle(number));
        if (number == "004") stopSceneParticle(kEffect004Extra);
    }
}

void P002::playSceneParticle(const std::string& file, const engine::Vec2& worldPoint, int z) {
    ZXLayerJson* layout = getSceneJson();
    if (!layout) return;
    // A particle already in the layout is only restarted: the point and z given now are ignored,
    // and those of the call that created it stay in force.
    if (auto* particle = dynamic_cast<engine::ParticleSystem*>(layout->getChildByName(file))) {
        particle->resetSystem();
        return;
    }
    ZXUtils::playParticle(file, layout, z, true, false, layout->convertToNodeSpace(worldPoint));
}

void P002::stopSceneParticle(const std::string& file) {
    ZXLayerJson* layout = getSceneJson();
    if (!layout) return;
    if (auto* particle = dynamic_cast<engine::ParticleSystem*>(layout->getChildByName(file)))
        particle->stopSystem();
}
