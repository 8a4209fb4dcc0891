// The fans ranking: twenty contestants by votes, the player's row centred, the rise after
// a match animated once, and a picture of a contestant's look.
#include <algorithm>
#include <cctype>

#include "engine/actions/actions.h"
#include "engine/particles/particle_system.h"
#include "engine/platform/file_utils.h"
#include "engine/render/sprite.h"
#include "engine/scene/director.h"
#include "engine/text/label.h"
#include "game/m_utils.h"
#include "scenes/contest/p015_map/p015_map.h"
#include "scenes/contest/p015_map/p015_map_internal.h"
#include "shell/common.h"
#include "shell/config/config_data_template.h"
#include "shell/config/votes_template.h"
#include "shell/qv_modal_dialog.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/nodes/zx_button.h"
#include "toolkit/nodes/zx_scroll_layer.h"
#include "toolkit/nodes/zx_sprite.h"
#include "toolkit/nodes/zx_touch_event.h"

namespace {

constexpr const char* kRankLayout = "game/json/p012_ranking001.json";
constexpr const char* kRankDressLayout = "game/json/p012_ranking002.json";
constexpr int kRankParticleZ = 100;
const engine::Size kLabelBox(105, 30);

// Loads a layout and places its middle at the window's centre, or returns null when it cannot be
// created; callers must check.
ZXLayerJson* centredLayout(const std::string& path) {
    ZXLayerJson* layout = ZXLayerJson::create(path);
    if (!layout) return nullptr;
    engine::Size window = engine::Director::getInstance()->getWinSize();
    layout->setIgnoreAnchorPointForPosition(false);
    layout->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    layout->setPosition(window.width / 2, window.height / 2);
    return layout;
}

// Visits each node before its own children, down through the whole tree. The starting node itself
// is not visited, and it must not be null.
template <typename Visit>
void forEachDescendant(engine::Node* node, const Visit& visit) {
    for (engine::Node* child : node->getChildren()) {
        visit(child);
        forEachDescendant(child, visit);
    }
}

// Keeps the slash so a file name can be appended directly: "a/b/c.png" gives "a/b/". A name
// without a slash gives "", which leaves the appended name on its own.
std::string folderOf(const std::string& file) {
    std::size_t slash = file.find_last_of('/');
    return slash == std::string::npos ? "" : file.substr(0, slash + 1);
}

// A missing child, or one that is not a label, is skipped. The text is set before the limit so
// that the limit works on the final text.
void setLabel(engine::Node* item, const char* name, const std::string& text, bool fit) {
    auto* label = dynamic_cast<engine::Label*>(item->getChildByName(name));
    if (!label) return;
    label->setString(text);
    MUtils::setLabelLimit(label, kLabelBox, fit);
}

}  // namespace

// Turns an item's name, a 1-based place, into a 0-based index. With a count of 20, "1" and "001"
// give 0 and "20" gives 19, while "0", "21" and "a1" give -1.
int P015::rankIndexOf(const std::string& itemName, int count) {
    // At most three characters keep std::stoi well inside the range of int, and the digit test
    // below keeps it from throwing.
    if (itemName.empty() || itemName.size() > 3) return -1;
    if (!std::all_of(itemName.begin(), itemName.end(), [](unsigned char c) { return std::isdigit(c); }))
        return -1;
    int place = std::stoi(itemName);
    return place >= 1 && place <= count ? place - 1 : -1;
}

void P015::doFansEvent() {
    showRankList();
    ZXUtils::umengEvent0("clickRank");
}

// Fills the layout's ready-made items from the contestants, then lets the dialog's shown callback
// do the moving: it centres the player's row and, after a rise, plays the change of places. The
// positions that callback needs are gathered while the items are filled.
void P015::showRankList() {
    ZXUtils::hideAds();
    refreshAdBanner(0);
    ZXLayerJson* layout = centredLayout(kRankLayout);
    if (!layout) return;
    ZXScrollLayer* list = layout->getSubScrollLayer("fansScrollView");
    std::vector<NPCVotesInfo> contestants = MUtils::getNPCList();
    engine::WeakRef<P015> self(this);
    engine::WeakRef<ZXScrollLayer> weakList(list);
    // Held weakly because the shown callback runs later, when the dialog and its items may no
    // longer exist.
    engine::WeakRef<engine::Node> playerItem;
    engine::Vec2 playerAt, beforeAt, afterAt;
    engine::WeakRef<engine::Node> beforeItem, afterItem;

    if (list && !contestants.empty()) {
        for (ZXScrollItem* entry : list->getItems()) {
            auto* item = dynamic_cast<ZXSprite*>(entry->getContentNode());
            if (!item) continue;
            // Places are 1-based; names that are no place, or beyond the list, show nothing.
            int index = rankIndexOf(item->getName(), static_cast<int>(contestants.size()));
            if (index < 0) {
                P015_LOG("%s %s", "no contestant for the item", item->getName().c_str());
                continue;
            }
            int place = index + 1;
            const NPCVotesInfo& contestant = contestants[static_cast<std::size_t>(index)];
            // The player's row differs from the others in its background, in taking its votes from
            // MUtils::s_zazoVotes, and in being the one that is centred.
            bool isPlayer = contestant.id == MUtils::kPlayerId;
            item->setUserString(contestant.id);
            forEachDescendant(item, [](engine::Node* node) {
                // Searching backwards from position 0 can match only at the start, so this is a
                // prefix test: "Particle_1" passes and "myParticle_1" does not.
                if (node->getName().rfind("Particle_", 0) != 0) return;
                if (auto* particles = dynamic_cast<engine::ParticleSystem*>(node))
                    particles->setPositionType(engine::ParticleSystem::PositionType::RELATIVE);
            });
            // The new background is looked for in the folder of the item's present picture, so
            // only the file name changes.
            item->loadSpriteTexture(
                folderOf(item->getSpriteFileName()) + (isPlayer ? "rank_bg_zazo.png" : "rank_bg_item.png"),
                false, true);
            if (auto* show = dynamic_cast<ZXSprite*>(item->getChildByName("showDress"))) {
                show->setTouchSwallowsTouches(false);
                show->setOnTouchAble([weakList](engine::Node*, ZXTouchEvent* event) {
                    ZXScrollLayer* owner = weakList.get();
                    return owner && MUtils::isScrollTouchEnabel(owner, event);
                });
                // Copied because the reference points into a local vector that is gone by the time
                // the button is tapped.
                std::string id = contestant.id;
                show->setOnClick([self, id](engine::Node*, ZXTouchEvent*) {
                    if (P015* scene = self.get()) scene->showRankDress(id);
                });
            }
            // A contestant may have no row in the table. The id then stands in for the name and
            // the list's own vote count for the table's.
            const VotesTemplate* row = ConfigDataTemplate<VotesTemplate>::Tem(contestant.id);
            setLabel(item, "Text_show", MUtils::getMessageByKey("Button:tap"), true);
            setLabel(item, "Text_name", MUtils::getMessageByKey("npc:" + (row ? row->Name : contestant.id)),
                     false);
            setLabel(item, "Text_fans",
                     std::to_string(isPlayer ? MUtils::s_zazoVotes : (row ? row->Votes : contestant.votes)),
                     false);
            if (isPlayer) {
                playerItem = item;
                playerAt = item->getPosition();
            }
            // Places are compared, not ids: these are the items standing at the player's old and
            // new place, which trade positions in the animation.
            if (place == MUtils::s_zazoRankBefore) {
                beforeItem = item;
                beforeAt = item->getPosition();
            }
            if (place == MUtils::s_zazoRankAfter) {
                afterItem = item;
                afterAt = item->getPosition();
            }
            // Records the item's final place. The animation displaces two items and later moves
            // them back to this saved position.
            item->saveCurrentPosition();
        }
    }

    if (ZXButton* close = MUtils::getButtonFromJson(layout, "close")) {
        close->setTag(QVModalDialog::kCloseButtonTag);
        close->setOnClick([self](engine::Node*, ZXTouchEvent*) {
            if (P015* scene = self.get()) scene->closeRankList();
        });
    }
    QVModalDialog* dialog = QVModalDialog::create(layout, true);
    if (!dialog) return;
    // The work waits until the dialog is shown, so the player sees the scroll and the rise. It
    // needs both the list and the player's item; without either, the rise stays pending.
    dialog->setOnDialogShown([weakList, playerItem, beforeItem, afterItem, beforeAt,
                              afterAt](QVModalDialog*) {
        ZXScrollLayer* owner = weakList.get();
        engine::Node* player = playerItem.get();
        if (!owner || !player) return;
        // Shifts the list by the gap between its middle and the player's row. With a height of
        // 800, the row at 300 and the list at 0, the target is 0 + 400 - 300 = 100.
        float target = owner->getPositionY() + (owner->getContentSize().height / 2 - player->getPositionY());
        float first = owner->getFirstPagePosition().y;
        float last = owner->getLastPagePosition().y;
        // Stops a row near either end from pulling the list past its last page. Taking the smaller
        // and larger of the two ends makes their order irrelevant.
        target = std::min(std::max(target, std::min(first, last)), std::max(first, last));
        owner->runAction(engine::MoveTo::create(0.2f, engine::Vec2(owner->getPositionX(), target)));
        if (!MUtils::s_bIsRankUp) return;
        // Cleared before the animation starts, so opening the ranking again does not replay the
        // same rise.
        MUtils::s_bIsRankUp = false;
        engine::Node* risen = afterItem.get();
        engine::Node* passed = beforeItem.get();
        // The items already stand in their new order, so they are first put at each other's place
        // and then moved home. For a rise from 8 to 5, item 5 starts at row 8 and item 8 at row 5.
        if (risen) risen->setPosition(beforeAt);
        if (passed) passed->setPosition(afterAt);
        for (engine::Node* node : {risen, passed}) {
            ZXBase* base = ZXBase::convertToZXBase(node);
            if (!node || !base) continue;
            node->runAction(engine::Sequence::create(engine::DelayTime::create(0.5f),
                                                     engine::MoveTo::create(0.3f, base->getSavedPosition())));
        }
        // The delay of 0.8 equals the 0.5 wait plus the 0.3 move above, so the particles appear as
        // the player's row arrives.
        player->runAction(engine::Sequence::create(
            engine::DelayTime::create(0.8f), engine::CallFunc::create([playerItem] {
                engine::Node* node = playerItem.get();
                engine::ParticleSystem* particles =
                    node ? engine::ParticleSystem::create("particles/rank_001.plist") : nullptr;
                if (!particles) return;
                engine::Size size = node->getContentSize();
                particles->setPosition(size.width / 2, size.height / 2);
                particles->setAutoRemoveOnFinish(true);
                node->addChild(particles, kRankParticleZ);
            })));
        Common::sound.play("P010:vote_up");
    });
    addChild(dialog, kDialogZ);
    dialog->show(QVModalDialogAnimationTypeScale);
    Common::sound.play("Common:popup");
    _rankDialog = dialog;
}

// Closes the ranking, restores the ads hidden by showRankList and then looks for a newly earned
// star, which is done only when the scene has its data.
void P015::closeRankList() {
    Common::sound.play("Common:close");
    if (QVModalDialog* dialog = _rankDialog.get()) dialog->close();
    showGameAds();
    if (getSceneData()) checkGotStar();
}

// Shows one contestant's look in a second dialog, while the ranking stays open. The player's
// picture is a file in the temporary folder; the others come from the votes table.
void P015::showRankDress(const std::string& id) {
    ZXLayerJson* layout = centredLayout(kRankDressLayout);
    if (!layout) return;
    for (int i = 1; i <= 4; ++i)
        if (engine::ParticleSystem* particles =
                layout->getSubParticle(ZXUtils::stringAddInt("Particle_", i, 1)))
            particles->setPositionType(engine::ParticleSystem::PositionType::RELATIVE);
    engine::WeakRef<P015> self(this);
    if (ZXButton* close = MUtils::getButtonFromJson(layout, "close")) {
        close->setTag(QVModalDialog::kCloseButtonTag);
        close->setOnClick([self](engine::Node*, ZXTouchEvent*) {
            Common::sound.play("Common:close");
            if (P015* scene = self.get())
                if (QVModalDialog* dialog = scene->getRankDressDialog()) dialog->close();
        });
    }
    if (auto* pic = dynamic_cast<ZXSprite*>(layout->getSubSprite("pic"))) {
        if (id == MUtils::kPlayerId) {
            std::string file = ZXUtils::getTemporaryFolderPath() + "rank.png";
            // Without the saved picture the layout keeps its own image, size and position.
            if (engine::FileUtils::getInstance().isFileExist(file)) {
                pic->loadSpriteTexture(file, false, true);
                if (engine::Node* parent = pic->getParent()) {
                    float width = pic->getContentSize().width;
                    // Fits the picture to its parent's width: 800 wide in a parent of 400 gives
                    // 0.5. The width is read after loading, as it depends on the new texture, and
                    // zero is kept out of the division.
                    if (width > 0) pic->setScale(parent->getContentSize().width / width);
                }
                pic->setPositionY(pic->getPositionY() - 20);
            }
        } else {
            const VotesTemplate* row = ConfigDataTemplate<VotesTemplate>::Tem(id);
            // No table row or no icon leaves the layout's picture in place, and the dialog still
            // opens.
            if (row && !row->RankIcon.empty()) pic->loadSpriteTexture(row->RankIcon, false, true);
            ZXUtils::umengEvent0("clickShowPic");
        }
    }
    QVModalDialog* dialog = QVModalDialog::create(layout, true);
    if (!dialog) return;
    addChild(dialog, kTopDialogZ);
    dialog->show(QVModalDialogAnimationTypeScale);
    Common::sound.play("Common:popup");
    // Kept apart from _rankDialog so that this close button shuts only the picture and returns to
    // the list.
    _rankDressDialog = dialog;
}
