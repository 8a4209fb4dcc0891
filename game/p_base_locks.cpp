// Lock marks and "new" badges on items of the game's own economy: props bought in the
// mystery house and custom hairs made in the hair salon.
#include <cstdlib>

#include "engine/text/label.h"
#include "game/m_utils.h"
#include "game/p_base.h"
#include "shell/loading.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/nodes/zx_base.h"
#include "toolkit/nodes/zx_sprite.h"

namespace {

// Keeps lock and "new" marks on registered item nodes in step with what the player owns. Nodes
// enter _lockNodes through setLockInfo, and refreshLock walks that list once at the start and then
// on a timer, asking MUtils about ownership. The marks are child nodes found by name, so the node
// tree itself is the state: there is no separate locked flag. isStoreEvent reads those same
// children on a tap, and either offers the way to the scene that unlocks the item or clears the
// badge.
constexpr const char* kPropLock = "game/ui/lock/mystery.png";
constexpr const char* kHairLock = "game/ui/lock/hair.png";
constexpr const char* kBadgeLayout = "game/json/newImg.json";
constexpr float kRefreshSeconds = 1;
const engine::Size kBadgeTextBox(40, 30);

// The kind after the ":" of the item's user string ("dressup:prop" -> "prop").
std::string kindOf(ZXBase* item) {
    const std::string& text = item->getUserString();
    std::size_t colon = text.find(':');
    // Without a colon the kind is "", which stateKey answers with an empty key and owned false.
    return colon == std::string::npos ? "" : text.substr(colon + 1);
}

// The item's state key for its kind, and whether the player owns it; "" for other kinds.
std::string stateKey(const std::string& kind, const std::string& id, bool& owned) {
    owned = false;
    if (kind == "prop") {
        // Each prop has a key of its own, such as "prop:12", while custom hairs share the single
        // key "diy" for their "new" record.
        std::string key = "prop:" + id;
        owned = MUtils::isOtherItemUnlocked(key);
        return key;
    }
    if (kind == "diy") {
        owned = MUtils::isDiyHairUnlocked(id);
        return "diy";
    }
    return "";
}

engine::Node* makeBadge(const std::string& key) {
    ZXLayerJson* badge = ZXLayerJson::create(kBadgeLayout);
    if (!badge) return nullptr;
    // Anchored at its centre, so the position refreshLock sets is the middle of the badge.
    badge->setIgnoreAnchorPointForPosition(false);
    badge->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    badge->setName(PBase::kNewMark);
    // The badge carries its key, so isStoreEvent can clear the right record without working it out
    // again.
    badge->setUserString(key);
    if (engine::Label* text = badge->getSubLabel("text")) {
        text->setString(MUtils::getMessageByKey("Button:new"));
        MUtils::setLabelLimit(text, kBadgeTextBox, true);
    }
    return badge;
}

}  // namespace

std::string PBase::getLockItemId(const std::string& name) {
    // A name that starts with a non-zero number is already an id: "12" and "012" come back as they
    // are. Otherwise the last two characters follow a "0", so "hair07" gives "007" and an empty
    // name gives "0".
    if (std::atoi(name.c_str()) != 0) return name;
    return "0" + (name.size() < 2 ? name : name.substr(name.size() - 2));
}

void PBase::setLockInfo(engine::Node* node, const std::string& userString, bool on) {
    auto* item = dynamic_cast<ZXBase*>(node);
    // With on false nothing changes; an earlier registration stays in force.
    if (!item || !on) return;
    item->setUserString(userString);
    item->setUserTag(kLockUserTag);
    // Registering a node again updates its user string but does not list it twice.
    if (!_lockNodes.contains(node)) _lockNodes.pushBack(node);
}

void PBase::startRefreshLock() {
    // A direct first pass, so the marks do not wait for the timer.
    refreshLock(false, false);
    schedule([this](float) { refreshLock(true, false); }, kRefreshSeconds, kRefreshLockKey);
}

void PBase::refreshLock(bool, bool) {
    for (engine::Node* node : _lockNodes) {
        auto* item = dynamic_cast<ZXBase*>(node);
        if (!item || item->getUserTag() != kLockUserTag) continue;
        std::string kind = kindOf(item);
        bool owned = false;
        std::string key = stateKey(kind, getLockItemId(node->getName()), owned);
        engine::Size size = node->getContentSize();
        if (owned) {
            // The lock goes before the badge is considered, and the name checks keep repeated
            // passes from stacking marks.
            if (engine::Node* lock = node->getChildByName(kLockMark)) lock->removeFromParent();
            if (!node->getChildByName(kNewMark) && MUtils::isNewSprite(key, false)) {
                if (engine::Node* badge = makeBadge(key)) {
                    badge->setPosition(size.width * 0.5f, size.height * 0.15f);
                    node->addChild(badge, kMarkZ);
                }
            }
        } else if (!node->getChildByName(kLockMark)) {
            ZXSprite* lock = ZXSprite::create(kind == "diy" ? kHairLock : kPropLock);
            if (!lock) continue;
            lock->setName(kLockMark);
            // On a 200 by 100 node the lock stands at (130, 20) and the badge at (100, 15).
            lock->setPosition(size.width * 0.65f, size.height * 0.2f);
            lock->setUserString(key);
            node->addChild(lock, kMarkZ);
        }
    }
}

bool PBase::isLocked(engine::Node* node) {
    engine::Node* lock = node ? node->getChildByName(kLockMark) : nullptr;
    // A lock that is present but hidden does not count as locked.
    return lock && lock->isVisible();
}

bool PBase::isStoreEvent(engine::Node* node) {
    auto* item = dynamic_cast<ZXBase*>(node);
    if (!item) return false;
    if (isLocked(node)) {
        std::string kind = kindOf(item);
        if (kind == "prop") {
            showTips002("P006:gomystery", "notnow", "tomystery",
                        [] { Loading::gotoScene(GameNumberMysteryHouse, nullptr); });
        } else if (kind == "diy") {
            showTips002("msg:hairtip", "notnow", "tohair",
                        [] { Loading::gotoScene(GameNumberHair, nullptr); });
        }
        // True tells the caller that the item is locked, whichever button of the tip is chosen
        // later.
        return true;
    }
    if (engine::Node* badge = node->getChildByName(kNewMark)) {
        // The record is cleared while the badge still exists, because the badge holds the key. If
        // the record stayed set, the next refreshLock would add the badge again.
        if (auto* mark = dynamic_cast<ZXBase*>(badge)) MUtils::setNewSprite(mark->getUserString(), false);
        badge->removeFromParent();
    }
    return false;
}
