// The partner hall: its set-up, a tap on a partner (he steps forward when the level opens
// him) and a tap on the hall, which puts him back among the others.
#include <algorithm>
#include <cctype>

#include "engine/actions/actions.h"
#include "engine/base/log.h"
#include "engine/events/touch.h"
#include "engine/particles/particle_system.h"
#include "engine/scene/director.h"
#include "game/m_utils.h"
#include "game/records/partner_info.h"
#include "scenes/contest/p007_party/p007_party.h"
#include "shell/design_scale.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/nodes/zx_layer.h"
#include "toolkit/nodes/zx_scroll_layer.h"
#include "toolkit/nodes/zx_touch_event.h"
#include "toolkit/skeleton/zx_skeleton_animation.h"

namespace {

// Builds the partner hall from the nested layout and moves the partners between their row and the
// middle of the window. Set-up prepares the scrolling, then each partner layer it finds, and saves
// the place and scale that both tap handlers later return him to. A tap on a partner the level has
// opened records him in _chosenPartner, disables all the partner layers and starts the talk. A
// touch on the hall closes the talk, undoes the step forward and sets _chosenPartner back to 0.
constexpr const char* kLogTag = "P007";
constexpr const char* kPartnerPrefix = "partner";

}  // namespace

// Accepts the prefix followed by one to three digits: "partner003" gives 3, while "partner",
// "partner0003" and "partner1a" give 0. The length limit and the digit test come first, so
// std::stoi can neither throw nor overflow.
int P007::getPartnerNumber(const std::string& name) {
    std::size_t prefix = std::char_traits<char>::length(kPartnerPrefix);
    if (name.size() <= prefix || name.compare(0, prefix, kPartnerPrefix) != 0) return 0;
    std::string digits = name.substr(prefix);
    if (digits.size() > 3 ||
        !std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); }))
        return 0;
    return std::stoi(digits);
}

// Null before the hall is set and for numbers outside 1 to kPartnerCount, so the loops over the
// partners can ask and skip.
ZXLayer* P007::getPartner(int number) const {
    ZXLayerJson* hall = _hall.get();
    if (!hall || number < 1 || number > kPartnerCount) return nullptr;
    return hall->getSubLayer(ZXUtils::stringAddInt(kPartnerPrefix, number, 3));
}

void P007::initPartner() {
    ZXLayerJson* layout = getSceneJson();
    ZXLayerJson* hall = layout ? layout->getSubLayerJson("partner") : nullptr;
    if (!hall) {
        engine::log(engine::LogPriority::Error, kLogTag, "P007::initPartner: %s has no hall \"partner\"",
                    kLayout);
        return;
    }
    _hall = hall;
    hall->setPosition(MUtils::getNodeSpace(hall, engine::Director::getInstance()->getVisibleOrigin()));

    ZXLayer* layer = hall->getSubLayer("layer");
    if (layer) layer->setScale(TO_SCALE_HEIGHT);
    if (ZXScrollLayer* scroll = hall->getSubScrollLayer("scroll")) {
        _hallScroll = scroll;
        // The layer was scaled above, so its width needs the same factor: 2000 wide at a scale of
        // 1.2 scrolls over 2400. Without the layer the length is 0.
        scroll->setScrollContentLength((layer ? layer->getContentSize().width : 0) * TO_SCALE_HEIGHT);
        scroll->setLimitScroll(true, 0, 0);
        scroll->setFirstPageLoaded(true);
        // The hall waits on its last page; startGame slides it to the first.
        scroll->setPosition(scroll->getLastPagePosition());
        engine::WeakRef<P007> self(this);
        scroll->setOnTouchAble([self](engine::Node*, ZXTouchEvent*) {
            if (P007* scene = self.get()) scene->onHallTouch();
            return true;
        });
    }
    // The room's lights move with the hall when it scrolls.
    if (engine::Node* background = hall->getSubNode("bg001"))
        for (engine::Node* child : background->getChildren())
            if (auto* particles = dynamic_cast<engine::ParticleSystem*>(child))
                particles->setPositionType(engine::ParticleSystem::PositionType::RELATIVE);

    for (int number = 1; number <= kPartnerCount; ++number)
        if (ZXLayer* partner = getPartner(number)) initOnePartner(partner, number);
}

void P007::initOnePartner(ZXLayer* partner, int number) {
    partner->noClickMoveEffect();
    // Touches also go on to the layers beneath, so a drag that begins on a partner can still
    // scroll the hall.
    partner->setTouchSwallowsTouches(false);
    partner->setCustomizeTouchRect(engine::Rect(engine::Vec2(), partner->getContentSize()), true);
    engine::WeakRef<P007> self(this);
    partner->setOnTouchAble([self](engine::Node* node, ZXTouchEvent* event) {
        P007* scene = self.get();
        return scene && scene->isPartnerTouched(node, event);
    });
    partner->setOnClick([self](engine::Node* node, ZXTouchEvent* event) {
        if (P007* scene = self.get()) scene->doPeopleClick(node, event);
    });
    if (partner->hasProtectedNode()) partner->getProtectedNode()->removeAllChildren();

    ZXLayerJson* hall = _hall.get();
    const std::string boyName = ZXUtils::stringAddInt("boy", number, 3);
    const PartnerInfo* info = MUtils::getPartnerInfo(number);
    ZXSkeletonAnimation* boy = hall ? hall->getSubSkeleton(boyName) : nullptr;
    if (info && boy) {
        const engine::Vec2 place(info->x, info->y);
        // The record's skeleton path has no extension. When the layout already loaded that
        // skeleton it is only placed, scaled and played; otherwise a fresh one replaces it. If
        // creating that fails, the layout's node stays as it was.
        if (boy->getSkeletonDataFile() == info->skeleton + ".json") {
            MUtils::playDefaultAnimation(boy, true);
            boy->setScale(info->scale);
            boy->setPosition(place);
        } else if (ZXSkeletonAnimation* fresh = ZXSkeletonAnimation::createWithFile(info->skeleton)) {
            // The file names are set by hand because the comparison above reads them from the
            // node.
            fresh->setSkeletonDataFile(info->skeleton + ".json");
            fresh->setAtlasFile(info->skeleton + ".atlas");
            fresh->setPosition(place);
            fresh->setScale(info->scale);
            MUtils::playDefaultAnimation(fresh, true);
            // Takes the old node's name, parent, z order and tag; the old node leaves.
            hall->replaceSubNode(boyName, fresh, false);
        }
    }
    // Comes after the set-up, as doPeopleClick and onHallTouch take his home position and scale
    // from here.
    partner->saveCurrentProperties();
}

// A disabled scroll layer also blocks the partners, so no one can be tapped while the hall slides
// in at the start. The bounding box lies in the parent's space, so the touch point is converted
// before the test.
bool P007::isPartnerTouched(engine::Node* partner, ZXTouchEvent* event) const {
    ZXScrollLayer* scroll = _hallScroll.get();
    if (!scroll || !scroll->isEnabled() || !event || !event->touch) return false;
    engine::Vec2 point = MUtils::getNodeSpace(partner, event->touch->getLocation());
    return partner->getBoundingBox().containsPoint(point);
}

void P007::setLevelMarkVisible(ZXLayer* partner, int number, bool visible) {
    if (engine::Node* frame = partner->getChildByName("lvFrame")) frame->setVisible(visible);
    if (engine::Node* mark = partner->getChildByName(ZXUtils::stringAddInt("lv", number, 3)))
        mark->setVisible(visible);
}

void P007::doPeopleClick(engine::Node* node, ZXTouchEvent*) {
    int number = node ? getPartnerNumber(node->getName()) : 0;
    if (number < 1 || number > kPartnerCount) return;
    // Partner n needs level n: at level 2 a tap on partner 3 only shows the message, and the hall
    // and the current choice stay unchanged.
    if (MUtils::getLevel() < number) {
        showCharmsNotEnough();
        return;
    }
    for (int other = 1; other <= kPartnerCount; ++other) {
        ZXLayer* partner = getPartner(other);
        if (!partner || other == number) continue;
        // An unfinished move from an earlier tap is stopped first, or it would compete with the
        // new one. The others head for their saved places as they fade, in case they were still on
        // the way back.
        partner->stopAllActions();
        partner->setEnabled(false);
        partner->runAction(
            engine::Spawn::create(engine::MoveTo::create(kPartnerBackSeconds, partner->getSavedPosition()),
                                  engine::ScaleTo::create(kPartnerBackSeconds, partner->getSavedScaleX(),
                                                          partner->getSavedScaleY())));
        partner->runActionFadeOut(kPartnerBackSeconds);
        partner->restoreSavedZOrder();
    }
    if (ZXLayer* chosen = getPartner(number)) {
        chosen->stopAllActions();
        // Disabled while in the middle, so a further tap on him is not a new choice and is left to
        // the hall.
        chosen->setEnabled(false);
        chosen->setLocalZOrder(kChosenZ);
        engine::Size window = engine::Director::getInstance()->getWinSize();
        // Converted at the moment of the tap, because the hall's scroll offset changes where the
        // window's middle lies for him. A 640 x 960 window gives the window point (320, 380).
        engine::Vec2 target =
            MUtils::getNodeSpace(chosen, engine::Vec2(window.width / 2, window.height / 2 - kChosenDrop));
        chosen->runAction(engine::Spawn::create(engine::MoveTo::create(kChosenMoveSeconds, target),
                                                engine::ScaleTo::create(kChosenMoveSeconds, kChosenScale)));
        setLevelMarkVisible(chosen, number, false);
    }
    playFriendTalk(kStepGreeting, number);
    _chosenPartner = number;
}

bool P007::onHallTouch() {
    // The empty step closes the dialog and is sent even when no partner is chosen.
    playFriendTalk("", _chosenPartner);
    // Ordinary touches that only scroll end here, so the partners' actions are not restarted each
    // time.
    if (_chosenPartner == 0) return true;
    for (int number = 1; number <= kPartnerCount; ++number) {
        ZXLayer* partner = getPartner(number);
        if (!partner) continue;
        partner->stopAllActions();
        if (number == _chosenPartner) {
            partner->runAction(engine::Spawn::create(
                engine::MoveTo::create(kPartnerBackSeconds, partner->getSavedPosition()),
                engine::ScaleTo::create(kPartnerBackSeconds, partner->getSavedScaleX(),
                                        partner->getSavedScaleY())));
            setLevelMarkVisible(partner, number, true);
            partner->restoreSavedZOrder();
        } else {
            // Made visible before fading in, since a hidden layer would not show the fade.
            partner->setVisible(true);
            partner->runActionFadeIn(kPartnerBackSeconds);
        }
        // All are enabled at once, without waiting for the moves to end; a new tap stops whatever
        // is still running.
        partner->setEnabled(true);
    }
    _chosenPartner = 0;
    return true;
}
