// Affordability, buying a prop, and handing it to the dress-up scene to try on.
#include "engine/base/log.h"
#include "game/m_utils.h"
#include "scenes/contest/p012_mystery_house/p012.h"
#include "shell/loading.h"
#include "toolkit/layout/zx_layer_json.h"

namespace {
const char* const kTag = "P012";
}

// An unknown key counts as not affordable. The comparisons include equality and must all hold:
// with prices 3, 0 and 2, balances of exactly 3, 0 and 2 pass, while 9, 9 and 1 fail on the third
// kind alone.
bool P012::isUnlockEnable(const std::string& key) {
    OtherLockItem* prop = MUtils::getOtherLockItem(key);
    if (!prop) return false;
    return MUtils::s_unlockItem01 >= prop->price1 && MUtils::s_unlockItem02 >= prop->price2 &&
           MUtils::s_unlockItem03 >= prop->price3;
}

void P012::checkUnlockItem(engine::Node* button, const std::string& key) {
    OtherLockItem* prop = MUtils::getOtherLockItem(key);
    if (!prop) {
        engine::log(engine::LogPriority::Warn, kTag, "no prop %s to buy", key.c_str());
        return;
    }
    // Buying does not test ownership itself: an owned prop is never charged again.
    if (MUtils::isOtherItemUnlocked(key)) {
        engine::log(engine::LogPriority::Debug, kTag, "%s is owned already", key.c_str());
        return;
    }
    if (!isUnlockEnable(key)) {
        showNotEnough();
        return;
    }
    // Ownership and all three balances have been checked by now, so nothing below can refuse the
    // purchase. The labels are refreshed after this call because refreshBalances only copies the
    // current static balances into them.
    MUtils::setOtherItemUnlocked(key, true);
    refreshBalances();
    // A null button is accepted: the prop is still bought and presented, only the item's look
    // stays as it was.
    if (button) {
        button->setVisible(false);
        if (auto* item = dynamic_cast<ZXLayerJson*>(button->getParent())) {
            if (engine::Node* done = item->getSubNode("done")) done->setVisible(true);
        } else if (engine::Node* parent = button->getParent()) {
            if (engine::Node* done = parent->getChildByName("done")) done->setVisible(true);
        }
    }
    MUtils::setNewSprite("prop", true);
    presentProp(*prop);
}

engine::Vec2 P012::presentOffset(const std::string& propId) {
    static const std::map<std::string, engine::Vec2> kOffsets = {
        {"014", engine::Vec2(40, -100)}, {"016", engine::Vec2(0, 300)}, {"023", engine::Vec2(0, -50)},
        {"024", engine::Vec2(-5, 0)},    {"030", engine::Vec2(0, -30)},
    };
    // Ids outside the table get a zero offset, so only pictures that need shifting are listed.
    auto found = kOffsets.find(propId);
    return found == kOffsets.end() ? engine::Vec2() : found->second;
}

void P012::tryItOn(const std::string& propId) {
    MUtils::setTryItOn("prop", propId);
    Loading::gotoScene(GameNumberDressUp, nullptr);
}
