// The two menu bars, the category tabs, the "new" badges and the close-up of the model.
//
// "bar01" holds the two first-level buttons, "bar02" the second level: the back sprites
// and the two pages of tabs and lists. Opening the second level swaps the bars' places;
// a back sprite sends each to its own saved place again. While a bar moves it is
// disabled, and clicks on the first level are ignored.
#include <algorithm>

#include "engine/actions/actions.h"
#include "engine/base/log.h"
#include "engine/text/label.h"
#include "game/m_utils.h"
#include "scenes/styling/p006_dressup/p006.h"
#include "shell/common.h"
#include "shell/design_scale.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/nodes/zx_action.h"
#include "toolkit/nodes/zx_scroll_layer.h"
#include "toolkit/nodes/zx_sprite.h"

namespace {

// Handles navigation between the two menu levels and the categories. A first-level button picks a
// page, calls showScroll for that page's opening category and swaps the bars; a category tab calls
// showScroll directly. showScroll sets the model's zoom through moveModel, hands the selected look
// to the new tab and brings its list into position. Bar moves use the positions saved in
// initMainButton, so that must run first. _shownKey and _closeUp carry the current tab and zoom
// from one call to the next.
constexpr float kBarMoveSeconds = 0.2f;
// Lower limit for the bar scale: a height scale of 0.7 gives 0.85, while 0.95 stays 0.95.
constexpr float kMinBarScale = 0.85f;
constexpr const char* kLogTag = "ZXUtils";

// No press effect: the button shrinks a little while held.
void wirePressScale(ZXBase* button) {
    button->noClickMoveEffect();
    button->setOnTouchAble([](engine::Node* node, ZXTouchEvent*) {
        // ScaleTo sets an absolute scale, and the release returns to exactly 1, so this suits only
        // buttons that rest at scale 1. Thumbnails use their saved scale instead.
        node->runAction(engine::ScaleTo::create(0.1f, 0.95f));
        return true;
    });
    button->setOnTouchEnded(
        [](engine::Node* node, ZXTouchEvent*) { node->runAction(engine::ScaleTo::create(0.1f, 1.0f)); });
}

// The picture with suffix "001" normally, "002" while selected.
void wireTwoLooks(ZXSprite* sprite) {
    sprite->noClickMoveEffect();
    std::string picture = sprite->getSpriteFileName();
    std::string normal = MUtils::newImageFilePath(picture, "001");
    sprite->setNormalFileName(normal);
    sprite->setSelectedSpriteSuffix(ZXBase::kWholeFileSuffix, MUtils::newImageFilePath(picture, "002"));
}

// Disables the bar, moves it and enables it again in one sequence. onBarClick reads that enabled
// state to ignore taps during a move.
void moveBar(engine::Node* bar, const engine::Vec2& target) {
    bar->runAction(engine::Sequence::create(ZXActionSetEnabled::create(false, false),
                                            engine::MoveTo::create(kBarMoveSeconds, target),
                                            ZXActionSetEnabled::create(true, false)));
}

}  // namespace

void P006::initMainButton() {
    ZXLayerJson* layout = getSceneJson();
    if (!layout) return;
    if (s_floderPaths.empty()) initFolderPath();
    ZXLayer* bar01 = layout->getSubLayer("bar01");
    ZXLayer* bar02 = layout->getSubLayer("bar02");
    float scale = std::max(TO_SCALE_HEIGHT, kMinBarScale);
    for (ZXLayer* bar : {bar01, bar02}) {
        if (!bar) continue;
        bar->setScale(scale);
        // Home positions are saved before bar01 is parked at bar02's place just below. Saved any
        // later, bar01's home would be wrong and the swaps would no longer exchange the two
        // places.
        bar->saveCurrentPosition();
    }
    // The first level slides in when the game starts.
    if (bar01 && bar02) bar01->setPosition(bar02->getSavedPosition());

    // While an item is being tried on, no new badges are added to the first-level buttons.
    bool tryingOn = !MUtils::s_tryItOnKey.empty();
    for (const char* name : {"dressup", "jewelry"}) {
        ZXSprite* button = layout->getSubSprite(name);
        if (!button) continue;
        wirePressScale(button);
        button->setOnClick([this](engine::Node* node, ZXTouchEvent*) { onBarClick(node); });
        // Each button stands for a whole page but shows the badge of one category: "dressup"
        // follows "diy" and "jewelry" follows "prop".
        std::string flag = std::string(name) == "dressup" ? "diy" : "prop";
        if (MUtils::isNewSprite(flag, false) && !tryingOn) addNewIcon(button, flag);
    }

    for (const auto& row : s_floderPaths)
        initScroll(row.first);

    for (const char* name : {"back01", "back02"}) {
        ZXSprite* back = layout->getSubSprite(name);
        if (!back) continue;
        wireTwoLooks(back);
        back->setOnClick([this](engine::Node*, ZXTouchEvent*) { onBackClick(); });
    }
}

void P006::onBarClick(engine::Node* button) {
    ZXLayerJson* layout = getSceneJson();
    ZXLayer* bar01 = layout->getSubLayer("bar01");
    // A tap during a bar move would start a second swap on top of the running one, so it is
    // dropped.
    if (bar01 && !bar01->isEnabled()) return;
    bool dressup = button->getName() == "dressup";
    if (engine::Node* page = layout->getSubNode("page01")) page->setVisible(dressup);
    if (engine::Node* page = layout->getSubNode("page02")) page->setVisible(!dressup);
    // Opens the page on its starting category. The delay of 0.2 seconds equals the bar's travel
    // time, so the list stays disabled until the bars have settled.
    showScroll(dressup ? "diy" : "tiara", 0.2f);
    Common::sound.play("Common:menu");
    swapBars(true);
    button->removeChildByName("new");
}

void P006::onBackClick() {
    Common::sound.play("Common:button");
    moveModel(false);
    swapBars(false);
}

// Targets come from the saved positions, not the current ones, so repeated swaps cannot drift.
// Opening sends bar01 to bar02's home and bar02 to bar01's; closing sends each to its own. If
// either bar is absent, neither moves.
void P006::swapBars(bool open) {
    ZXLayerJson* layout = getSceneJson();
    ZXLayer* bar01 = layout->getSubLayer("bar01");
    ZXLayer* bar02 = layout->getSubLayer("bar02");
    if (!bar01 || !bar02) return;
    moveBar(bar01, open ? bar02->getSavedPosition() : bar01->getSavedPosition());
    moveBar(bar02, open ? bar01->getSavedPosition() : bar02->getSavedPosition());
}

void P006::addNewIcon(engine::Node* node, const std::string& key) {
    // An existing child named "new" means the node already has its badge, so repeated calls add no
    // second one. The tap handlers remove it by the same name.
    if (!node || node->getChildByName("new")) return;
    ZXLayerJson* badge = ZXLayerJson::create(kBadgeLayout);
    if (!badge) return;
    badge->setIgnoreAnchorPointForPosition(false);
    badge->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    badge->setName("new");
    const engine::Size& size = node->getContentSize();
    // Centred across the node and 15 percent up from its bottom: a 100 by 200 node gets its badge
    // at (50, 30).
    badge->setPosition(size.width * 0.5f, size.height * 0.15f);
    if (engine::Label* text = badge->getSubLabel("text")) {
        text->setString(MUtils::getMessageByKey("Button:new"));
        MUtils::setLabelLimit(text, engine::Size(40, 30), true);
    }
    badge->setUserString(key);
    node->addChild(badge, kBadgeZ);
}

void P006::showScroll(const std::string& key, float delay) {
    static const char* const kCloseUp[] = {"hair", "diy", "tiara", "necklace", "earings", "mask"};
    // Categories worn on the head or neck zoom in and the others zoom out, so "hair" brings the
    // close-up and "shoe" ends it.
    moveModel(std::find(std::begin(kCloseUp), std::end(kCloseUp), key) != std::end(kCloseUp));

    ZXLayerJson* layout = getSceneJson();
    if (!layout) return;
    ZXSprite* tab = layout->getSubSprite(key);
    if (tab) tab->setIsSelected(true);
    // Skipped when the same category is shown again, because that would deselect the tab selected
    // just above.
    if (!_shownKey.empty() && _shownKey != key)
        if (ZXSprite* previous = layout->getSubSprite(_shownKey)) previous->setIsSelected(false);
    if (tab && tab->getParent()) {
        for (engine::Node* sibling : tab->getParent()->getChildren()) {
            const std::string& name = sibling->getName();
            static const std::string kSuffix = "ScrollView";
            // Only nodes whose name ends in "ScrollView" are switched. The length test comes first
            // because the sizes are unsigned, and subtracting the suffix length from a shorter
            // name would wrap round.
            if (name.size() < kSuffix.size() ||
                name.compare(name.size() - kSuffix.size(), kSuffix.size(), kSuffix))
                continue;
            // The test is a prefix match, so no category key may be the beginning of another, or
            // two lists would show at once.
            sibling->setVisible(name.compare(0, key.size(), key) == 0);
        }
    }

    if (ZXScrollLayer* list = getScroll(key)) {
        std::string firstKey = getGameName() + key + "ScrollView";
        bool first = MUtils::isScrollThumbFirstRun(firstKey);
        float range = list->getMaxPosition() - list->getMinPosition();
        // On its first show a long list starts at its end and glides to the top, revealing that
        // there is more to scroll. A range of 240 does this; a range of 6 starts at the top.
        bool fromEnd = first && range > kLongListRange;
        engine::log(engine::LogPriority::Debug, kLogTag, "scroll[%s] -> dy = {%.2f}", key.c_str(), range);
        // Cancels the sequence of an earlier show, which could otherwise still move the list. The
        // new sequence below enables the list again even if the old one was cut off while it was
        // disabled.
        list->stopAllActions();
        list->setPosition(fromEnd ? list->getLastPagePosition() : list->getFirstPagePosition());
        if (list->isPagedMode() && !first) {
            list->setLazyLoad(true);
            list->showPage(0, true, false);
        }
        if (!fromEnd) list->setLimitScroll(true);
        // Touches stay off until the list is in place. From a first-level button the wait is 0.2 +
        // 0.2 = 0.4 seconds, from a tab 0.2; a first glide adds one more second, while otherwise
        // the move takes no time.
        list->runAction(engine::Sequence::create(
            ZXActionSetEnabled::create(false, false), engine::DelayTime::create(delay + 0.2f),
            engine::MoveTo::create(fromEnd ? 1.0f : 0.0f, list->getFirstPagePosition()),
            ZXActionSetEnabled::create(true, false)));
        if (first) MUtils::setScrollThumbFirstRun(firstKey, false);
    }
    _shownKey = key;
}

// The animation plays only when the zoom really changes, so going from "hair" to "tiara" leaves
// the close-up as it is.
void P006::moveModel(bool closeUp) {
    ZXLayerJson* layout = getSceneJson();
    if (!layout) return;
    if (closeUp && !_closeUp) {
        layout->playAnimationFramesOnly("ani01To02", true, false);
        _closeUp = true;
    } else if (!closeUp && _closeUp) {
        layout->playAnimationFramesOnly("ani02To01", true, false);
        _closeUp = false;
    }
}
