// Achievements: the papers that fly into the album button after a level-up, and the
// album where reached stickers are dragged from a list onto their places on the page.
#include <algorithm>
#include <cmath>

#include "engine/actions/actions.h"
#include "engine/particles/particle_system.h"
#include "engine/render/sprite.h"
#include "engine/render/texture2d.h"
#include "engine/scene/director.h"
#include "game/m_utils.h"
#include "scenes/contest/p015_map/p015_map.h"
#include "scenes/contest/p015_map/p015_map_internal.h"
#include "shell/common.h"
#include "shell/qv_modal_dialog.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/nodes/zx_button.h"
#include "toolkit/nodes/zx_scroll_item.h"
#include "toolkit/nodes/zx_scroll_layer.h"
#include "toolkit/nodes/zx_sprite.h"
#include "toolkit/nodes/zx_touch_event.h"

namespace {

// Two flows share the album button. A paper list is parsed into ids, the papers fly one after
// another into the button, and the last one hands over to showAchieveTips. The album flow fills
// _stickers with one drag record per known sticker, then three touch callbacks take a sticker
// through press, pull-out and drop, using that record and _albumList. A successful drop is stored
// through MUtils, so later touches read the sticker as claimed. Closing the album clears the
// records and, on a first run, continues the post-game chain with receiveLetter.
constexpr const char* kAlbumLayout = "game/json/achievement.json";
// Seconds between paper starts. One flight lasts 0.3 + 1.0 + 0.5 = 1.8 seconds, so a paper has
// gone before the next one appears.
constexpr float kPaperGap = 2.0f;
constexpr float kListLastSpace = 60;
// A list that is this close to its target is placed there directly; a longer way is animated.
constexpr float kListJumpDistance = 60;
constexpr int kCloneZ = 1000;
constexpr int kMarkZ = 9000;
constexpr const char* kFollowKey = "followSticker";

// Centres a one-shot effect on the parent. A null parent or a particle file that fails to load
// simply means no effect, so callers need no checks of their own.
void playOn(engine::Node* parent, const char* file, int z) {
    if (!parent) return;
    engine::ParticleSystem* particles = engine::ParticleSystem::create(file);
    if (!particles) return;
    engine::Size size = parent->getContentSize();
    particles->setPosition(size.width / 2, size.height / 2);
    particles->setAutoRemoveOnFinish(true);
    parent->addChild(particles, z);
}

}  // namespace

// The pending string is emptied before anything flies, so a later chain step finds no papers and
// does not play them twice. Without ids or without a button there is nothing to animate, and the
// next step starts at once.
void P015::collectAchievePaper() {
    std::vector<int> ids;
    ZXUtils::parseIntString(s_achieveStr, ids);
    s_achieveStr.clear();
    ZXButton* button = _achievementButton.get();
    if (ids.empty() || !button) {
        showAchieveTips();
        return;
    }
    // No taps while papers are landing; showAchieveTips enables the button again when it puts up
    // the spotlight.
    button->setEnabled(false);
    for (std::size_t i = 0; i < ids.size(); ++i)
        flyPaper(ids[i], static_cast<int>(i), static_cast<int>(ids.size()));
}

// Papers all start their sequences together and differ in the leading delay. With three papers the
// delays are 0, 2 and 4 seconds, and the last one ends at about 5.8 seconds.
void P015::flyPaper(int id, int index, int count) {
    ZXButton* button = _achievementButton.get();
    engine::Node* paper =
        engine::Sprite::create(ZXUtils::stringAddInt("game/09_paper/thumb/", id, 3) + ".png");
    // An empty node stands in for a missing picture, because the sequence must still run: its
    // final callback shows the tips and, for the last paper, moves the chain on.
    if (!paper) paper = engine::Node::create();
    engine::Size window = engine::Director::getInstance()->getWinSize();
    // The paper is a child of the button, so the window centre has to be converted into button
    // space. The flight then ends at half the button's content size, which is its middle in that
    // same space.
    paper->setPosition(button->convertToNodeSpace(engine::Vec2(window.width / 2, window.height / 2)));
    paper->setVisible(false);
    paper->setScale(0);
    button->addChild(paper);
    engine::Size size = button->getContentSize();
    engine::WeakRef<P015> self(this);
    bool last = index == count - 1;
    paper->runAction(engine::Sequence::create(
        engine::DelayTime::create(kPaperGap * index), engine::Show::create(),
        engine::EaseBackOut::create(engine::ScaleTo::create(0.3f, 1.5f)), engine::DelayTime::create(1.0f),
        engine::Spawn::create(engine::MoveTo::create(0.5f, engine::Vec2(size.width / 2, size.height / 2)),
                              engine::ScaleTo::create(0.5f, 0), engine::RotateBy::create(0.5f, 360)),
        engine::CallFunc::create([self, last](engine::Node* node) {
            // The scene may have been destroyed during the delays, hence the weak reference and
            // the check before it is used.
            P015* scene = self.get();
            ZXButton* album = scene ? scene->getAchievementButton() : nullptr;
            if (album) {
                if (engine::Node* tips = album->getChildByName("tips")) tips->setVisible(true);
                Common::sound.play("Common:photo_move");
                playOn(album, "particles/button01.plist", 0);
            }
            node->removeFromParent();
            if (scene && last) scene->showAchieveTips();
        })));
}

// Prepares the layout completely before the dialog is created: stickers, hidden places and the
// start position of the list. What has to be seen moving, such as the frame and the hand, waits
// for the dialog's shown callback.
void P015::showAchievement(bool firstRun) {
    ZXLayerJson* layout = ZXLayerJson::create(kAlbumLayout);
    if (!layout) return;
    engine::Director* director = engine::Director::getInstance();
    engine::Size window = director->getWinSize();
    layout->setIgnoreAnchorPointForPosition(false);
    layout->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    layout->setPosition(window.width / 2, window.height / 2);
    engine::WeakRef<P015> self(this);
    // Records from an earlier opening point to nodes of another layout, so they are dropped before
    // new ones are filled in.
    _stickers.clear();

    ZXSprite* frame = layout->getSubSprite("frame");
    if (frame) {
        // The frame starts hidden and is slid in by the shown callback, which skips it when no
        // sticker in the list is left to claim.
        frame->setVisible(false);
        engine::Node* parent = frame->getParent();
        engine::Vec2 bottom = parent->convertToNodeSpace(
            layout->convertToWorldSpace(layout->convertToNodeSpace(director->getVisibleOrigin())));
        // Puts the frame on the lower edge of the visible area, expressed in its parent's space,
        // and saves that as its resting position.
        frame->setPositionY(bottom.y);
        frame->saveCurrentPosition();
    }
    if (ZXButton* back = MUtils::getButtonFromJson(layout, "back")) {
        back->setTag(QVModalDialog::kCloseButtonTag);
        back->noClickMoveEffect();
        back->setClickAniType(2);
        back->setOnClick([self](engine::Node*, ZXTouchEvent*) {
            Common::sound.play("Common:close");
            if (P015* scene = self.get())
                if (QVModalDialog* dialog = scene->getAlbumDialog()) dialog->close();
        });
    }
    if (ZXButton* camera = MUtils::getButtonFromJson(layout, "camera")) {
        camera->noClickMoveEffect();
        camera->setClickAniType(2);
        // The callback is stored on a button inside this layout. A strong reference would make the
        // layout keep itself alive.
        engine::WeakRef<ZXLayerJson> weakLayout(layout);
        camera->setOnClick([self, weakLayout](engine::Node*, ZXTouchEvent*) {
            P015* scene = self.get();
            ZXLayerJson* album = weakLayout.get();
            if (scene && album && ZXUtils::canClick("camera", 2000)) scene->takeAlbumPhoto(album);
        });
    }

    ZXScrollLayer* list = layout->getSubScrollLayer("picScrollView");
    _albumList = list;
    bool anyUnclaimed = false;
    std::string firstNew;
    if (list) {
        for (ZXScrollItem* entry : list->getItems()) {
            auto* sticker = dynamic_cast<ZXSprite*>(entry->getContentNode());
            // Entries that are not sprites, or whose name is not a known achievement, get no
            // record and no callbacks, so they cannot be dragged.
            if (!sticker) continue;
            const std::string id = sticker->getName();
            if (!MUtils::s_allAchievements.count(id)) continue;
            bool reached = false, claimed = false;
            MUtils::getAchievementInfo(id, reached, claimed);
            if (engine::Node* get = sticker->getChildByName("get")) get->setVisible(claimed);
            // A reached sticker loses these three children for as long as this layout lives. An
            // unreached one keeps them.
            if (reached)
                for (const char* child : {"gray", "level", "text"})
                    if (engine::Node* node = sticker->getChildByName(child)) node->removeFromParent();
            // Claimed stickers get a record too, but its place stays null. The touch check refuses
            // them before the place would matter.
            StickerDrag& drag = _stickers[id];
            if (!claimed) {
                anyUnclaimed = true;
                // The page shows the claimed pictures; an unclaimed one is hidden here and
                // remembered as the drop target. The target is found by name, so sticker "004"
                // belongs to "pic004".
                if (ZXSprite* place = layout->getSubSprite("pic" + id)) {
                    place->setVisible(false);
                    drag.place = place;
                }
                // Keeps the first sticker in list order that is reached, unclaimed and new. The
                // hand will later point from this one to its place.
                if (reached && firstNew.empty() &&
                    std::find(MUtils::s_newAchievement.begin(), MUtils::s_newAchievement.end(), id) !=
                        MUtils::s_newAchievement.end())
                    firstNew = id;
            }
            sticker->noClickMoveEffect();
            // Saved before any touch can happen, since the press and drop animations scale
            // relative to the saved scale.
            sticker->saveCurrentProperties();
            sticker->setOnTouchAble([self](engine::Node* node, ZXTouchEvent* event) {
                P015* scene = self.get();
                return scene && scene->onAchieveItemTouchAble(node, event);
            });
            sticker->setOnWillMoveTo([self](engine::Node* node, ZXTouchEvent* event) {
                P015* scene = self.get();
                return scene && scene->onAchieveItemWillMoveTo(node, event);
            });
            sticker->setOnTouchEnded([self](engine::Node* node, ZXTouchEvent* event) {
                if (P015* scene = self.get()) scene->onAchieveItemTouchEnded(node, event);
            });
        }
        list->refreshScrollContent();
    }

    // The hand is offered until the first successful drop, which turns s_showHandTip off.
    bool pointNew = s_showHandTip && MUtils::hastNewAchievement();
    engine::Vec2 target = list ? list->getFirstPagePosition() : engine::Vec2();
    // A list too short to scroll skips all of this and keeps the first page as its target.
    if (list && list->getMinPosition() < list->getMaxPosition()) {
        list->setScrollFirstLastSpace(list->getScrollFirstSpace(), kListLastSpace);
        list->setFirstPageLoaded(true);
        list->setPosition(list->getLastPagePosition());
        // Without a hint the list starts at its last page and later scrolls back to the first,
        // showing its whole content. With a hint it must already stand where the hand will point,
        // so start and target are the same.
        if (pointNew) {
            // Picks the end of the list nearer to the sticker: id "004" gives the first page,
            // "005" the last. An empty id also gives the last page. Ids must begin with digits,
            // because std::stoi throws otherwise.
            bool early = !firstNew.empty() && std::stoi(firstNew) < 5;
            target = early ? list->getFirstPagePosition() : list->getLastPagePosition();
            list->setPosition(target);
        }
    }

    QVModalDialog* dialog = QVModalDialog::create(layout, true);
    if (!dialog) return;
    engine::WeakRef<ZXLayerJson> weakLayout(layout);
    // Runs once the dialog is on screen. Page and scene are looked up again here and after the
    // slide, as either may be gone by then.
    dialog->setOnDialogShown([self, weakLayout, anyUnclaimed, pointNew, firstNew, target](QVModalDialog*) {
        P015* scene = self.get();
        ZXLayerJson* album = weakLayout.get();
        ZXSprite* frame = album ? album->getSubSprite("frame") : nullptr;
        if (!scene || !frame || !anyUnclaimed) return;
        MUtils::moveInTool(
            frame, 0.3f, engine::Vec2(0, -kSlideOffset), [self, weakLayout, pointNew, firstNew, target] {
                P015* map = self.get();
                ZXLayerJson* page = weakLayout.get();
                if (!map || !page) return;
                ZXSprite* frameNode = page->getSubSprite("frame");
                // Both ends of the hand's path are converted into frame space because the hand is
                // created on the frame. This has to wait for the slide to end, or the positions
                // would be taken from a moving frame.
                if (pointNew && !firstNew.empty() && frameNode) {
                    engine::Node* sticker = page->getSubNode(firstNew);
                    engine::Node* place = page->getSubNode("pic" + firstNew);
                    if (sticker && place)
                        MUtils::createTipsHand(
                            frameNode, frameNode->convertToNodeSpace(MUtils::getWorldPosition(sticker)),
                            frameNode->convertToNodeSpace(MUtils::getWorldPosition(place)));
                }
                ZXScrollLayer* owner = map->_albumList.get();
                if (!owner) return;
                if (owner->getPosition().distance(target) > kListJumpDistance) {
                    // Touches are off for the 0.5 second pause and the 1 second scroll, so a
                    // finger cannot work against the running move.
                    owner->setEnabled(false);
                    engine::WeakRef<ZXScrollLayer> weakOwner(owner);
                    owner->runAction(engine::Sequence::create(engine::DelayTime::create(0.5f),
                                                              engine::MoveTo::create(1.0f, target),
                                                              engine::CallFunc::create([weakOwner] {
                                                                  if (ZXScrollLayer* l = weakOwner.get())
                                                                      l->setEnabled(true);
                                                              })));
                } else {
                    owner->setPosition(target);
                }
            });
    });
    // firstRun travels with the callback, so closing the dialog knows whether the chain is waiting
    // for it.
    dialog->setOnDialogClose([self, firstRun](QVModalDialog*) {
        if (P015* scene = self.get()) scene->onAlbumClosed(firstRun);
    });
    addChild(dialog, kDialogZ);
    dialog->show(QVModalDialogAnimationTypeScale);
    Common::sound.play("Common:popup");
    ZXUtils::hideAds();
    refreshAdBanner(0);
    _albumDialog = dialog;
}

// Undoes what opening the album changed. A drag may still be active, and its clone is a separate
// node, so clones are removed before the records that hold them are cleared.
void P015::onAlbumClosed(bool firstRun) {
    for (auto& entry : _stickers)
        if (engine::Node* clone = entry.second.clone.get()) clone->removeFromParent();
    _stickers.clear();
    showGameAds();
    ZXButton* button = _achievementButton.get();
    if (button) {
        if (engine::Node* tips = button->getChildByName("tips"))
            tips->setVisible(MUtils::hastNewAchievement());
        // The button returns to its saved place and full opacity, then slides in from the left. It
        // accepts taps again when the slide has finished.
        button->restoreSavedPosition();
        button->setOpacity(255);
        engine::WeakRef<P015> self(this);
        MUtils::moveInTool(
            button, 0.3f, engine::Vec2(-kSlideOffset, 0),
            [self] {
                if (P015* scene = self.get())
                    if (ZXButton* album = scene->getAchievementButton()) album->setEnabled(true);
            },
            0.2f);
    }
    // The chain continues right away and does not wait for the button's slide.
    if (firstRun) receiveLetter();
}

// Takes the picture from the live layout: hide the controls, add the mark, capture, then undo
// both. Each change made before the capture needs its counterpart after it.
void P015::takeAlbumPhoto(ZXLayerJson* layout) {
    engine::Node* back = layout->getSubNode("back");
    ZXSprite* frame = layout->getSubSprite("frame");
    engine::Node* camera = layout->getSubNode("camera");
    engine::Node* bg = layout->getSubNode("bg");
    // Checked before anything is hidden, so leaving here keeps the controls visible.
    if (!bg) return;
    // The frame may already be hidden when all stickers are claimed, so its state is saved and
    // restored. Back and camera are simply shown again.
    if (frame) frame->saveCurrentVisible();
    for (engine::Node* node : {back, static_cast<engine::Node*>(frame), camera})
        if (node) node->setVisible(false);
    engine::Rect box = bg->getBoundingBox();
    engine::Node* holder = bg->getParent();
    // Converting both corners, not just the origin, carries the layout's scale into the size of
    // the captured area.
    engine::Vec2 worldLow = holder->convertToWorldSpace(box.origin);
    engine::Vec2 worldHigh = holder->convertToWorldSpace(engine::Vec2(box.getMaxX(), box.getMaxY()));
    engine::Rect world(worldLow, engine::Size(worldHigh.x - worldLow.x, worldHigh.y - worldLow.y));
    engine::Vec2 low = layout->convertToNodeSpace(world.origin);
    engine::Vec2 high = layout->convertToNodeSpace(engine::Vec2(world.getMaxX(), world.getMaxY()));
    engine::Sprite* mark = engine::Sprite::create("appIcon.png");
    if (mark) {
        // With the anchor at the lower right corner, the mark sits 20 units inside the right and
        // bottom edges of the picture whatever its own size.
        mark->setAnchorPoint(engine::Vec2(1, 0));
        mark->setPosition(high.x - 20, low.y + 20);
        layout->addChild(mark, kMarkZ);
    }
    engine::Texture2D* photo = ZXUtils::captureScreen(layout, world, false);
    if (photo) showAlbumPhoto(photo);
    if (mark) mark->removeFromParent();
    if (back) back->setVisible(true);
    if (frame) frame->restoreSavedVisible();
    if (camera) camera->setVisible(true);
}

// Decides whether a press may begin. Unreached stickers are accepted as well, so that a tap on one
// can end in the explanatory tip; the move handler is what keeps them from being dragged.
bool P015::onAchieveItemTouchAble(engine::Node* node, ZXTouchEvent* event) {
    ZXScrollLayer* list = _albumList.get();
    auto found = _stickers.find(node->getName());
    if (!list || found == _stickers.end()) return false;
    bool reached = false, claimed = false;
    MUtils::getAchievementInfo(node->getName(), reached, claimed);
    if (claimed || !MUtils::isScrollTouchEnabel(list, event)) return false;
    ZXBase* base = ZXBase::convertToZXBase(node);
    // A slight shrink to 95 percent of the saved scale answers the press. The end handler brings
    // the scale back.
    node->runAction(engine::ScaleTo::create(0.1f, base->getSavedScale() * 0.95f));
    if (engine::Node* parent = list->getParent()) MUtils::removeTipsHand(parent);
    return true;
}

// Returning true lets the sticker follow the finger. The first accepted pull also lifts it out of
// the list; later calls of the same drag find the scroll paused and return early, so the lifting
// happens once.
bool P015::onAchieveItemWillMoveTo(engine::Node* node, ZXTouchEvent* event) {
    bool reached = false, claimed = false;
    MUtils::getAchievementInfo(node->getName(), reached, claimed);
    ZXScrollLayer* list = _albumList.get();
    auto found = _stickers.find(node->getName());
    if (!reached || !list || found == _stickers.end()) return false;
    if (list->isScrollPaused()) return true;
    // Until the gesture counts as an upward pull, the sticker stays put and the list can keep
    // scrolling.
    if (!event->isDragOutUp(30, 50, 10)) return false;

    list->pauseScroll();
    StickerDrag& drag = found->second;
    engine::Node* parent = list->getParent();
    ZXBase* base = ZXBase::convertToZXBase(node);
    // The clone hangs on the list's parent with a high z, so it can be drawn above the page while
    // the real sticker stays under the list and receives the touch.
    if (ZXBase* copy = base->clone(false, false)) {
        engine::Node* clone = dynamic_cast<engine::Node*>(copy);
        drag.clone = clone;
        parent->addChild(clone, kCloneZ);
        engine::WeakRef<engine::Node> sticker(node);
        engine::WeakRef<engine::Node> weakClone(clone);
        auto follow = [sticker, weakClone](float) {
            engine::Node* source = sticker.get();
            engine::Node* shadow = weakClone.get();
            // The two nodes have different parents, so the position goes through world space. The
            // tick does nothing once either node is gone or the clone is detached.
            if (!source || !shadow || !shadow->getParent()) return;
            shadow->setPosition(shadow->getParent()->convertToNodeSpace(MUtils::getWorldPosition(source)));
            shadow->setScale(source->getScale());
        };
        // One call by hand places the clone before the first scheduled tick, which avoids a frame
        // at the wrong position.
        follow(0);
        clone->schedule(follow, kFollowKey);
    }
    // Index and item are read while the item is still in the list. The drop needs both to put it
    // back where it came from.
    drag.formerIndex = list->getItemIndex(node);
    drag.item = list->getItem(node);
    if (drag.item) list->removeItem(drag.item.get(), 0.3f, false);
    return true;
}

// Ends a press in one of three ways: a tap or scroll without a drag, a drop on the right place, or
// a return to the list. After a drop on the place the item goes back into the list as well, now
// marked as claimed.
void P015::onAchieveItemTouchEnded(engine::Node* node, ZXTouchEvent* event) {
    ZXBase* base = ZXBase::convertToZXBase(node);
    ZXScrollLayer* list = _albumList.get();
    auto found = _stickers.find(node->getName());
    if (!base || !list || found == _stickers.end()) return;
    StickerDrag& drag = found->second;
    const std::string id = node->getName();
    bool reached = false, claimed = false;
    MUtils::getAchievementInfo(id, reached, claimed);

    // Neither an item nor a clone means the sticker was never pulled out, so restoring the scale
    // is enough.
    bool dragged = drag.item || drag.clone;
    if (!dragged) {
        node->runAction(engine::ScaleTo::create(0.1f, base->getSavedScale()));
        if (base->isClick()) {
            if (reached)
                Common::sound.play("Common:button");
            else
                showTips005("msg:achievetip", true);
        }
        return;
    }

    engine::Node* place = drag.place.get();
    bool placed = false;
    // The place must still be hidden, and its position must lie inside the dragged sticker's
    // rectangle. Covering the spot is enough; exact alignment is not needed.
    if (place && !place->isVisible() &&
        base->getContentRectInWorld().containsPoint(MUtils::getWorldPosition(place))) {
        placed = true;
        Common::sound.play("Common:longSFX");
        place->setVisible(true);
        MUtils::runActionQScale(place, 1, false);
        if (engine::Node* parent = place->getParent())
            playOn(parent->getParent(), "particles/achievement.plist", 1000);
        // Stored before the item returns, because the callback below reads the state again to
        // decide whether "get" is shown.
        MUtils::setAchievementInfo(id, true);
        s_showHandTip = false;
        if (drag.clone) drag.clone->removeFromParent();
        drag.clone = nullptr;
        drag.place = nullptr;
        list->resumeScroll();
    }

    // Nothing was taken out of the list, so there is nothing to insert; the clone goes and
    // scrolling resumes.
    if (!drag.item) {
        if (drag.clone) drag.clone->removeFromParent();
        drag.clone = nullptr;
        list->resumeScroll();
        return;
    }
    // Local references keep item and clone alive while the record is emptied, so the next press
    // starts with no drag in progress.
    engine::RefPtr<ZXScrollItem> item = drag.item;
    engine::RefPtr<engine::Node> clone = drag.clone;
    drag.item = nullptr;
    drag.clone = nullptr;
    // Limits the index to the valid insert range: -1 becomes 0, and 7 in a list of 5 becomes 5,
    // which appends.
    int index = std::min(std::max(drag.formerIndex, 0), list->getItemCount());
    engine::WeakRef<engine::Node> sticker(node);
    engine::WeakRef<P015> self(this);
    // Runs when the list has made room. It restores the scale, refreshes the "get" mark and lets
    // the list scroll again.
    auto done = [sticker, self, id](engine::Node* owner) {
        engine::Node* source = sticker.get();
        if (source) {
            ZXBase* b = ZXBase::convertToZXBase(source);
            source->runAction(engine::ScaleTo::create(0.1f, b->getSavedScale()));
            bool r = false, c = false;
            MUtils::getAchievementInfo(id, r, c);
            if (engine::Node* get = source->getChildByName("get")) get->setVisible(c);
        }
        if (auto* scroll = dynamic_cast<ZXScrollLayer*>(owner)) {
            scroll->resumeScroll();
            scroll->showCurrPage();
        }
    };
    engine::Vec2 slot = list->insertItem(index, item.get(), 0.3f, done);
    // Stops the press animation, which could otherwise still change the scale set below.
    node->stopAllActions();
    // A placed sticker jumps to its slot at scale 0 and is grown by the callback above. A missed
    // one glides back in 0.2 seconds with the clone following, and the clone is removed on
    // arrival.
    if (placed) {
        node->setPosition(slot);
        node->setScale(0);
    } else {
        engine::WeakRef<engine::Node> weakClone(clone.get());
        node->runAction(engine::Sequence::create(engine::MoveTo::create(0.2f, slot),
                                                 engine::CallFunc::create([weakClone] {
                                                     if (engine::Node* shadow = weakClone.get())
                                                         shadow->removeFromParent();
                                                 })));
    }
}
