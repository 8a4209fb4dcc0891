// The thumbnail lists: one tab and one vertical list per category, filled from the
// category's folder until a picture is missing (at most 50 items).
#include <cstdio>

#include "engine/actions/actions.h"
#include "engine/particles/particle_system.h"
#include "engine/platform/file_utils.h"
#include "game/m_utils.h"
#include "scenes/styling/p006_dressup/p006.h"
#include "shell/common.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/nodes/zx_scroll_layer.h"
#include "toolkit/nodes/zx_sprite.h"

namespace {

// Where the bows of a custom hair sit on its thumbnail, by hair shape.
struct DecoPoints {
    const char* hairId;
    // One point per bow, indexed by the bow's place in the hair's decoNames.
    engine::Vec2 points[3];
};
// The row without an id matches any hair, so it must stay last or it would hide the rows after it.
const DecoPoints kDecoPoints[] = {
    {"002", {{70, 140}, {105, 150}, {125, 120}}},
    {"003", {{95, 145}, {115, 140}, {128, 110}}},
    {"", {{70, 130}, {95, 145}, {115, 130}}},
};

// Takes the first matching row: bow 1 on hair "002" sits at (105, 150), on a hair not listed at
// (95, 145). A fourth bow or later gets the origin, which keeps the index inside the array.
engine::Vec2 decoPoint(const std::string& hairId, std::size_t deco) {
    if (deco >= 3) return engine::Vec2();
    for (const DecoPoints& row : kDecoPoints)
        if (hairId == row.hairId || !*row.hairId) return row.points[deco];
    return engine::Vec2();
}

// What item `index` of a category's list shows; an empty picture ends the list.
struct Thumb {
    // Becomes the sprite's node name, which the tap handler passes to onItemClik as the item's
    // name.
    std::string name;
    std::string file;
    // Set only for "diy"; addThumb reads the bows from it.
    const DiyHairInfo* diy = nullptr;
};

// Works out one thumbnail from category and index without touching the disk. An index past the
// data leaves the file empty, while plain numbered categories always get a path and end where
// addThumb finds no picture.
Thumb thumbOf(const std::string& key, int index) {
    Thumb thumb;
    std::string folder = P006::getFolderPath(key);
    std::string picture;
    if (key == "prop") {
        std::vector<std::string> ids = MUtils::getPropSortInfos();
        if (index < static_cast<int>(ids.size())) thumb.name = picture = ids[index];
    } else if (key == "diy") {
        thumb.name = ZXUtils::stringAddInt("", index + 1, 3);
        thumb.diy = MUtils::getDiyHairInfo(thumb.name);
        // The picture is named by shape and colour, not by the item's number: hairId "002" with
        // colourId "001" gives "002_001.png" in the "diy" folder.
        if (thumb.diy) picture = thumb.diy->hairId + "_" + thumb.diy->colourId;
    } else if (key == "mask") {
        int count = static_cast<int>(MUtils::getAllMasks().size());
        // The first place is always the add tile. Without any masks it shows "001" from the mask
        // folder; with at least one it shows "add" from kAddFolder.
        if (index == 0) {
            thumb.name = "add";
            picture = count == 0 ? "001" : "add";
            if (count > 0) folder = P006::kAddFolder;
        } else if (index <= count) {
            // Newest first, numbered from the count down to 1.
            thumb.name = ZXUtils::stringAddInt("", count - index + 1, 3);
            // The record index is zero-based, one below the number in the name. With three masks,
            // index 1 is "003" from record 2 and index 3 is "001" from record 0.
            if (MaskInfo* mask = MUtils::getMaskInfo(count - index)) {
                thumb.file = MUtils::getMaskPath(mask->name);
                // Leaves early because a mask's path is already complete and must not get the
                // folder and ".png" added.
                return thumb;
            }
        }
    } else {
        thumb.name = picture = ZXUtils::stringAddInt("", index + 1, 3);
    }
    if (!picture.empty()) thumb.file = folder + picture + ".png";
    return thumb;
}

}  // namespace

void P006::initScroll(const std::string& key, bool) {
    ZXLayerJson* layout = getSceneJson();
    if (!layout) return;
    bool tryingOn = !MUtils::s_tryItOnKey.empty();
    if (ZXSprite* tab = layout->getSubSprite(key)) {
        tab->noClickMoveEffect();
        std::string picture = tab->getSpriteFileName();
        tab->setNormalFileName(MUtils::newImageFilePath(picture, "001"));
        tab->setSelectedSpriteSuffix(ZXBase::kWholeFileSuffix, MUtils::newImageFilePath(picture, "002"));
        // The selected tab refuses touches, so tapping it does not restart its list.
        tab->setOnTouchAble([tab](engine::Node*, ZXTouchEvent*) { return !tab->isSelected(); });
        tab->setOnClick([this](engine::Node* node, ZXTouchEvent*) {
            node->removeChildByName("new");
            Common::sound.play("Common:button");
            showScroll(node->getName(), 0);
        });
        if (MUtils::isNewSprite(key, false) && !tryingOn) addNewIcon(tab, key);
    }

    ZXScrollLayer* list = getScroll(key);
    if (!list) return;
    // onItemClik reads the category back from this string, so it has to be set before any
    // thumbnail can be tapped.
    list->setUserString(key);
    list->setItemSpacing(g_scrollSpace);
    // Stops at the first failure, so pictures must be numbered without gaps: if "004" is missing,
    // "005" is never shown.
    for (int i = 0; i < kMaxItems; ++i)
        if (!addThumb(list, key, i)) break;

    // Checked after filling, because the scroll range depends on the items. The threshold is the
    // one showScroll uses for its opening glide.
    if (list->getMaxPosition() - list->getMinPosition() > kLongListRange) {
        list->setScrollFirstLastSpace(0, 10);
    } else {
        list->setLimitScroll(true);
    }
}

bool P006::addThumb(ZXScrollLayer* list, const std::string& key, int index) {
    Thumb thumb = thumbOf(key, index);
    // A missing picture ends the list quietly.
    if (thumb.file.empty() || !engine::FileUtils::getInstance().isFileExist(thumb.file)) return false;
    ZXSprite* sprite = ZXSprite::create(thumb.file);
    if (!sprite) return false;
    // Cells are square with the list's width as side, and the picture is centred in its cell.
    float side = list->getContentSize().width;
    sprite->setName(thumb.name);
    sprite->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    sprite->setPosition(side / 2, side / 2);
    if (key == "prop" || key == "diy") markLockable(sprite, "dressup:" + key);
    if (thumb.diy) {
        for (std::size_t j = 0; j < thumb.diy->decoNames.size(); ++j) {
            // A bow without a style entry counts as style 0, which is skipped like one without a
            // name. Skipped bows keep their index, so the others stay at their own points.
            int style = j < thumb.diy->decoStyles.size() ? thumb.diy->decoStyles[j] : 0;
            if (thumb.diy->decoNames[j].empty() || style == 0) continue;
            char file[64];
            std::snprintf(file, sizeof file, kDecoThumbs, style);
            engine::Sprite* deco = engine::Sprite::create(file);
            if (!deco) continue;
            deco->setScale(0.1f);
            deco->setPosition(decoPoint(thumb.diy->hairId, j));
            sprite->addChild(deco);
        }
    }

    bool isMask = key == "mask" && thumb.name != "add";
    // True only for the add tile when it is alone in the list.
    bool keepY = key == "mask" && thumb.name == "add" && MUtils::getAllMasks().empty();
    appendThumb(list, sprite, side, keepY);
    // Masks are drawn at 60 percent. This must come before wireThumb, which saves the scale as the
    // one to return to after a press.
    if (isMask) sprite->setScale(sprite->getScale() * 0.6f);
    wireThumb(sprite, list);
    return true;
}

void P006::wireThumb(engine::Node* node, ZXScrollLayer* list) {
    auto* item = dynamic_cast<ZXSprite*>(node);
    if (!item) return;
    item->saveCurrentScale();
    item->noClickMoveEffect();
    // Touches are passed on, so a drag that begins on a thumbnail can still scroll the list.
    item->setTouchSwallowsTouches(false);
    item->setOnTouchAble([list](engine::Node* touched, ZXTouchEvent* event) {
        if (!MUtils::isScrollTouchEnabel(list, event)) return false;
        auto* sprite = static_cast<ZXSprite*>(touched);
        // Shrinks relative to the resting scale: a mask saved at 0.6 goes to 0.57, and the release
        // brings it back to 0.6.
        touched->runAction(engine::ScaleTo::create(0.1f, 0.95f * sprite->getSavedScale()));
        return true;
    });
    item->setOnTouchEnded([](engine::Node* touched, ZXTouchEvent*) {
        auto* sprite = static_cast<ZXSprite*>(touched);
        touched->runAction(engine::ScaleTo::create(0.1f, sprite->getSavedScale()));
    });
    item->setOnClick([this, list](engine::Node* touched, ZXTouchEvent*) {
        // When takesStoreTouch claims the tap, it ends here: no clothing rule runs, and the look
        // and selection stay as they are.
        if (takesStoreTouch(touched)) return;
        onItemClik(list, touched->getName(), touched->getTag());
    });
    item->setOnSelected([this](engine::Node* touched, bool selected) { showSelection(touched, selected); });
}

// The light and the particles are created on the first selection and afterwards only shown or
// hidden, so thumbnails never selected carry neither.
void P006::showSelection(engine::Node* item, bool selected) {
    // Children inherit the item's scale, so dividing by it keeps the highlight the same size
    // everywhere: on an item at 0.5 the light gets 2. A scale of zero or less is replaced by 1 to
    // keep the division valid.
    float scale = item->getScale() > 0 ? item->getScale() : 1;
    engine::Vec2 centre(item->getContentSize().width / 2, item->getContentSize().height / 2);
    engine::Node* light = item->getChildByName("light");
    if (!light && selected) {
        light = engine::Sprite::create(kLightPicture);
        if (light) {
            light->setName("light");
            light->setPosition(centre);
            light->setScale(1 / scale);
            item->addChild(light, -1);
        }
    }
    if (light) light->setVisible(selected);
    engine::Node* particle = item->getChildByName(kSelectParticle);
    if (!particle && selected) {
        if (engine::ParticleSystem* system =
                ZXUtils::playParticle(kSelectParticle, item, 100, false, false, centre, 1.35f / scale)) {
            // Grouped particles move with their emitter, so the effect stays on the thumbnail
            // while the list scrolls.
            system->setPositionType(engine::ParticleSystem::PositionType::GROUPED);
            particle = system;
        }
    }
    if (particle) particle->setVisible(selected);
}
