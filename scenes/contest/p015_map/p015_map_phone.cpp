// The phone feed: the saved photos newest first, each row copied from the layout's
// template, with like, share, download and delete. A row finds its photo by name, so a
// delete always removes the photo of the row the player touched.
#include <algorithm>

#include "engine/actions/actions.h"
#include "engine/render/sprite.h"
#include "engine/render/texture2d.h"
#include "engine/scene/color_layer.h"
#include "engine/scene/director.h"
#include "engine/text/label.h"
#include "game/m_utils.h"
#include "scenes/contest/p015_map/p015_map.h"
#include "scenes/contest/p015_map/p015_map_internal.h"
#include "shell/common.h"
#include "shell/loading.h"
#include "shell/qv_modal_dialog.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/nodes/zx_button.h"
#include "toolkit/nodes/zx_scroll_item.h"
#include "toolkit/nodes/zx_sprite.h"
#include "toolkit/nodes/zx_touch_event.h"
#include "toolkit/nodes/zx_v_scroll_layer.h"

namespace {

constexpr const char* kPhoneLayout = "game/json/p015_map_phone.json";
const char* const kCommentKeys[] = {
    "blog:comment_001", "blog:comment_002", "blog:comment_003", "blog:comment_004", "blog:comment_005",
    "blog:comment_006", "blog:comment_007", "blog:comment_008", "blog:comment_009", "blog:comment_010"};
// Must match the length of kCommentKeys: ids from 1 up to this number index that table as id - 1.
constexpr int kComments = 10;
constexpr float kMaxLabelWidth = 540;
constexpr uint8_t kPressOpacity = 180;

// The photo's index in the live list, or -1 when it is gone.
int photoIndexOf(const std::string& name) {
    // The list is read afresh on each call because a delete shifts the later indexes. With photos
    // a, b, c, removing a moves c from 2 to 1, so an index kept from when the rows were built
    // would point at the wrong photo. If a name occurred twice, the first would be taken.
    std::vector<PicInfo> photos = MUtils::getLocalPhotos();
    for (std::size_t i = 0; i < photos.size(); ++i)
        if (photos[i].name == name) return static_cast<int>(i);
    return -1;
}

std::string likeFile(const std::string& file, bool liked) {
    return MUtils::newImageFilePath(file, liked ? "002" : "001");
}

// The row node a feed button sits in.
engine::Node* rowOf(engine::Node* node) {
    return node ? node->getParent() : nullptr;
}

}  // namespace

// Disables the button before the fade so the feed cannot be opened twice. The close callback in
// showBlog undoes both steps.
void P015::doPhoneEvent() {
    if (ZXButton* button = _phoneButton.get()) {
        button->setEnabled(false, true);
        button->runActionFadeOut(0.2f);
    }
    showBlog();
    ZXUtils::umengEvent0("clickPhone");
}

// Builds the dialog around a template layer: for each saved photo its children are copied into a
// new row, and the template is then hidden behind the scrolling list. Without photos no list is
// made and the layout's noPicLayer shows instead. The layout, list and dialog are kept in members
// for the row handlers and the close button.
void P015::showBlog() {
    ZXLayerJson* layout = ZXLayerJson::create(kPhoneLayout);
    if (!layout) return;
    engine::Size window = engine::Director::getInstance()->getWinSize();
    layout->setIgnoreAnchorPointForPosition(false);
    layout->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    layout->setPosition(window.width / 2, window.height / 2);
    _blogLayout = layout;

    std::vector<PicInfo> photos = MUtils::getLocalPhotos();
    int n = static_cast<int>(photos.size());
    ZXLayer* templ = layout->getSubLayer("defaultLayer");
    ZXLayer* noPic = layout->getSubLayer("noPicLayer");
    // The template and the empty notice exclude each other at the start. removeBlogRow later
    // brings the notice back when the last row is deleted.
    if (templ) templ->setVisible(n > 0);
    if (noPic) {
        noPic->setVisible(n == 0);
        noPic->setOnClick([](engine::Node*, ZXTouchEvent*) {
            Common::sound.play("Common:button");
            Loading::gotoScene(GameNumberStudio, nullptr);
        });
    }

    std::vector<int> comments(kComments);
    // Ids start at 1, like the suffixes of the comment keys; the lookup takes one off again.
    for (int i = 0; i < kComments; ++i)
        comments[i] = i + 1;
    // Shuffles in place, walking upward and swapping each slot with one drawn among those reached
    // so far. Swaps only reorder the ids, so none is lost or repeated and the captions vary
    // between openings.
    for (int i = 0; i < kComments; ++i)
        std::swap(comments[i], comments[ZXUtils::randomInt(i + 1)]);

    engine::WeakRef<P015> self(this);
    if (templ && n > 0) {
        engine::Size rowSize = templ->getContentSize();
        engine::Rect box = templ->getBoundingBox();
        ZXVScrollLayer* list = ZXVScrollLayer::create();
        list->setContentSize(box.size);
        list->setPosition(box.origin);
        // The row buttons sit inside the list, so a strong reference in their callbacks would make
        // the list keep itself alive.
        engine::WeakRef<ZXScrollLayer> weakList(list);
        engine::RefVector<ZXScrollItem> items;
        for (int i = 0; i < n; ++i) {
            // Reads the photos backwards to put the newest on top. With five photos, row 0 shows
            // photos[4] and row 4 shows photos[0].
            const PicInfo& photo = photos[n - 1 - i];
            ZXLayer* row = ZXLayer::create();
            row->setContentSize(rowSize);
            row->setAnchorPoint(engine::Vec2(0, 0));
            // The origin is the bottom left corner, so rows are laid downward from the top of the
            // box. With a box 600 high and rows of 200, they land at 400, 200, 0 and then -200,
            // which is reached by scrolling.
            row->setPosition(0, box.size.height - rowSize.height - i * rowSize.height);
            // The row carries its photo's name; onBlogButtonClick reads it back to find the photo.
            // No index is stored, since deletes would make it stale.
            row->setUserString(photo.name);
            // A row that swallowed touches would keep the list from receiving a drag that starts
            // on it. The sprites inside the row are set the same way.
            row->setTouchSwallowsTouches(false);
            for (engine::Node* child : templ->getChildren()) {
                engine::Node* copy = nullptr;
                const std::string& name = child->getName();
                if (auto* sprite = dynamic_cast<ZXSprite*>(child)) {
                    std::string file = sprite->getSpriteFileName();
                    // The template has one picture for the like button, so each row picks the
                    // variant that matches its photo's saved mark.
                    if (name == "like") file = likeFile(file, photo.marked);
                    ZXSprite* made = ZXSprite::create(file);
                    if (!made) continue;
                    // The frame is plain decoration: it gets no handlers. The other sprites get
                    // both, and the handlers decide by node name what to do.
                    if (name != "picFrame") {
                        made->setTouchSwallowsTouches(false);
                        made->setOnTouchAble([weakList](engine::Node*, ZXTouchEvent* event) {
                            ZXScrollLayer* owner = weakList.get();
                            return owner && MUtils::isScrollTouchEnabel(owner, event);
                        });
                        made->setOnClick([self](engine::Node* node, ZXTouchEvent* event) {
                            if (P015* scene = self.get()) scene->onBlogButtonClick(node, event);
                        });
                        // Click and touch end are handled apart because a delete needs both: the
                        // click removes the photo from the saved list, the touch end removes the
                        // row from the screen.
                        made->setOnTouchEnded([self](engine::Node* node, ZXTouchEvent* event) {
                            if (P015* scene = self.get()) scene->onBlogButtonTouchEnded(node, event);
                        });
                    }
                    copy = made;
                } else if (auto* area = dynamic_cast<ZXLayer*>(child)) {
                    ZXLayer* made = ZXLayer::create();
                    made->setContentSize(area->getContentSize());
                    if (area->isClipAreaEnabled())
                        made->setClipArea(engine::Rect(engine::Vec2(), area->getContentSize()));
                    // The layout's background colour hangs under the protected node, outside the
                    // ordinary children, so it has to be looked up by tag and rebuilt. Order -1
                    // keeps it behind the photo, which is added at 1.
                    if (area->hasProtectedNode())
                        if (auto* colour =
                                dynamic_cast<engine::ColorLayer*>(area->getProtectedNode()->getChildByTag(
                                    ZXScrollLayer::kLayoutBackgroundTag))) {
                            engine::ColorLayer* fill = engine::ColorLayer::create(
                                engine::Color4B(colour->getColor(), colour->getOpacity()),
                                area->getContentSize().width, area->getContentSize().height);
                            made->addChild(fill, -1);
                        }
                    if (name == "picArea") {
                        engine::Sprite* image = engine::Sprite::create(MUtils::getLocalPhotoPath(photo.name));
                        // A photo that cannot be loaded, or has no width to divide by, leaves its
                        // area empty; the rest of the row is still built.
                        if (image && image->getContentSize().width > 0) {
                            engine::Size size = area->getContentSize();
                            // The photo is scaled to the area's width and its height follows in
                            // proportion. An image 1000 wide in an area of 500 gets 0.5; what then
                            // stands out above or below is cut if the template area clips.
                            image->setScale(size.width / image->getContentSize().width);
                            image->setPosition(size.width / 2, size.height / 2);
                            image->setName("image");
                            image->setTag(i);
                            made->addChild(image, 1);
                        }
                    }
                    copy = made;
                } else if (auto* label = dynamic_cast<engine::Label*>(child)) {
                    engine::Label* made = engine::Label::createWithTTF(label->getTTFConfig(), "");
                    if (!made) continue;
                    made->setAlignment(label->getHorizontalAlignment(), label->getVerticalAlignment());
                    made->setTextColor(label->getTextColor());
                    made->setString(
                        name == "Text_comment"
                            ? MUtils::getMessageByKey(kCommentKeys[comments[static_cast<std::size_t>(i)] - 1])
                            : label->getString());
                    // A label keeps its natural width up to the limit and wraps only beyond it. At
                    // 700 wide it is set to 540 with height 0, which lets the height grow with the
                    // lines, and it breaks at spaces so words stay whole.
                    if (made->getContentSize().width > kMaxLabelWidth) {
                        made->setDimensions(kMaxLabelWidth, 0);
                        made->setLineBreak(engine::LineBreak::SpacesOnly);
                    }
                    copy = made;
                }
                // Children of other kinds, and those whose copy could not be made, are left out of
                // the row.
                if (!copy) continue;
                // The name has to be copied along with the geometry: the handlers compare it with
                // "like", "share", "download" and "delete".
                copy->setName(name);
                copy->setPosition(child->getPosition());
                copy->setAnchorPoint(child->getAnchorPoint());
                copy->setScaleX(child->getScaleX());
                copy->setScaleY(child->getScaleY());
                copy->setLocalZOrder(child->getLocalZOrder());
                row->addChild(copy, child->getLocalZOrder());
            }
            items.pushBack(ZXScrollItem::create(row, rowSize.width, rowSize.height));
        }
        // Must come after the rows are built, because they take their fixed texts from these
        // labels.
        for (engine::Node* child : templ->getChildren())
            if (auto* label = dynamic_cast<engine::Label*>(child)) label->setString("");
        list->initWithItems(items, box, nullptr, false, kPressOpacity, engine::Color3B(128, 128, 128), false,
                            false, true, 0);
        // The list's position came from the template's bounding box, which is measured in the
        // template's parent. It therefore has to join that same parent, and it takes over the
        // template's drawing order.
        if (engine::Node* parent = templ->getParent()) parent->addChild(list, templ->getLocalZOrder());
        templ->setVisible(false);
        _blogList = list;
    }

    if (engine::Label* fans = layout->getSubLabel("Text_fans"))
        fans->setString(std::to_string(MUtils::s_zazoVotes));
    if (engine::Label* name = layout->getSubLabel("name"))
        name->setString(MUtils::getMessageByKey("npc:zazo"));
    if (engine::Label* followers = layout->getSubLabel("followers"))
        followers->setString(MUtils::getMessageByKey("msg:fans"));
    if (engine::Label* tips = layout->getSubLabel("nopic_text"))
        tips->setString(MUtils::getMessageByKey("msg:tips"));

    if (ZXButton* close = MUtils::getButtonFromJson(layout, "close")) {
        close->setTag(QVModalDialog::kCloseButtonTag);
        close->setOnClick([self](engine::Node*, ZXTouchEvent*) {
            Common::sound.play("Common:close");
            if (P015* scene = self.get())
                if (QVModalDialog* dialog = scene->getBlogDialog()) dialog->close();
        });
    }
    QVModalDialog* dialog = QVModalDialog::create(layout, true);
    if (!dialog) return;
    // Brings the phone button back the way the letter does, enabling it only after the slide, and
    // then shows the ads that were hidden when the feed opened.
    dialog->setOnDialogClose([self](QVModalDialog*) {
        P015* scene = self.get();
        if (!scene) return;
        if (ZXButton* button = scene->getPhoneButton()) {
            button->restoreSavedPosition();
            button->setOpacity(255);
            MUtils::moveInTool(
                button, 0.3f, engine::Vec2(kSlideOffset, 0),
                [self] {
                    if (P015* map = self.get())
                        if (ZXButton* phone = map->getPhoneButton()) phone->setEnabled(true, true);
                },
                0.2f);
        }
        scene->showGameAds();
    });
    addChild(dialog, kTopDialogZ);
    dialog->show(QVModalDialogAnimationTypeScale);
    Common::sound.play("Common:popup");
    ZXUtils::hideAds();
    refreshAdBanner(0);
    _blogDialog = dialog;
}

// Runs a button's action on the row's photo. The row is the button's parent, its user string names
// the photo, and the name is turned into a current index on each click. A button whose parent is
// no ZXBase is ignored.
void P015::onBlogButtonClick(engine::Node* node, ZXTouchEvent*) {
    engine::Node* row = rowOf(node);
    ZXBase* rowBase = ZXBase::convertToZXBase(row);
    if (!rowBase) return;
    const std::string& photo = rowBase->getUserString();
    int index = photoIndexOf(photo);
    // The photo may have gone from the saved list while its row is still on screen; nothing is
    // done then.
    if (index < 0) {
        P015_LOG("%s %s", "no saved photo", photo.c_str());
        return;
    }
    const std::string& name = node->getName();
    std::string file = MUtils::getLocalPhotoPath(photo);
    if (name == "like") {
        Common::sound.play("Common:button");
        PicInfo* info = MUtils::getLocalPhotoInfo(index);
        if (!info) return;
        // The mark is flipped first and the picture is chosen from the new value, so the two
        // cannot disagree: an unmarked photo becomes marked and its button changes from "001" to
        // "002".
        info->marked = !info->marked;
        if (auto* sprite = dynamic_cast<ZXSprite*>(node))
            sprite->loadSpriteTexture(likeFile(sprite->getSpriteFileName(), info->marked), false, true);
    } else if (name == "share") {
        Common::sound.play("Common:button");
        shareRowPhoto(file);
    } else if (name == "download") {
        // Asked before the sound, so a click that is turned down is silent and starts no second
        // save.
        if (!ZXUtils::canClick("photos", 2000)) return;
        Common::sound.play("Common:button");
        ZXUtils::captureScreenFromFile(file);
        savePhotoToAlbum(file);
    } else if (name == "delete") {
        Common::sound.play("Common:button");
        // Only the saved photo goes here. The row stays until onBlogButtonTouchEnded takes it out.
        MUtils::removeLocalPhoto(index);
    }
}

// Touch end also comes after a drag, so the row is removed only if the touch counted as a click.
// Otherwise scrolling with a finger on "delete" would drop a row whose photo still exists.
void P015::onBlogButtonTouchEnded(engine::Node* node, ZXTouchEvent*) {
    ZXBase* base = ZXBase::convertToZXBase(node);
    if (node->getName() != "delete" || !base || !base->isClick()) return;
    removeBlogRow(rowOf(node));
}

// Takes the row out of the list. Once no items are left, the list is hidden and noPicLayer, hidden
// since the feed opened with photos, is shown in its place with its way to the studio.
void P015::removeBlogRow(engine::Node* row) {
    ZXScrollLayer* list = _blogList.get();
    if (!list || !row) return;
    list->removeItem(row, 0.3f, true);
    if (list->getItemCount() > 0) return;
    list->setVisible(false);
    if (ZXLayerJson* layout = _blogLayout.get())
        if (ZXLayer* noPic = layout->getSubLayer("noPicLayer")) noPic->setVisible(true);
}
