// Nodes made from layout sprites (buttons, progress timers, clipping), touch areas, and
// node geometry.
#include <cmath>

#include "engine/base/log.h"
#include "engine/platform/application.h"
#include "engine/render/clipping_node.h"
#include "engine/render/progress_timer.h"
#include "engine/render/sprite.h"
#include "engine/render/texture2d.h"
#include "engine/scene/director.h"
#include "engine/text/label.h"
#include "game/m_utils.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/nodes/zx_button.h"
#include "toolkit/nodes/zx_scroll_layer.h"
#include "toolkit/nodes/zx_sprite.h"
#include "toolkit/nodes/zx_touch_event.h"

namespace {

// Rebuilds layout sprites as buttons, progress timers and clipping areas, and answers questions
// about touches and node geometry. The builders read what they need from the sprite and put the
// new node under its parent, or in the clipping case inside the sprite itself; the layout's table
// is updated too, so later lookups by name find the result. The position helpers all go through
// world space, and a null node on either side means the point is, or stays, in world coordinates.
constexpr const char* kTag = "MUtils";
constexpr const char* kDefaultButtonFile = "button/default/normal.png";
constexpr int kClippingZ = 10;

// The picture's name as the layout gave it, so that "Default/" names are recognised.
std::string pictureOf(ZXSprite* sprite) {
    if (!sprite->getSpriteFileName().empty()) return sprite->getSpriteFileName();
    if (!sprite->getNormalFileName().empty()) return sprite->getNormalFileName();
    // The texture's path is the last resort; a sprite without a texture gives an empty name.
    engine::Texture2D* texture = sprite->getTexture();
    return texture ? texture->getPath() : "";
}

}  // namespace

// ---- Buttons ----

ZXButton* MUtils::getButtonFromJson(ZXLayerJson* layout, const std::string& name) {
    if (!layout) return nullptr;
    // A node that is already a button is returned as it stands, with no picture or title changed.
    if (ZXButton* button = layout->getSubButton(name)) return button;
    ZXSprite* sprite = layout->getSubSprite(name);
    if (!sprite) return nullptr;
    std::string file = pictureOf(sprite);
    if (ZXUtils::startWith(file, "Default/")) file = kDefaultButtonFile;
    ZXButton* button = ZXButton::create(file);
    if (!button) {
        engine::log(engine::LogPriority::Warn, kTag, "getButtonFromJson: %s: cannot load %s", name.c_str(),
                    file.c_str());
        return nullptr;
    }
    // The sprite has one picture, so it serves the normal, selected and disabled states alike.
    button->setNormalFileName(file);
    button->setSelectedFileName(file);
    button->setDisabledFileName(file);
    button->setAnchorPoint(sprite->getAnchorPoint());
    // A child named "text" becomes the title. A TTF label passes its font file and size; other
    // kinds pass the system font name and size.
    if (auto* text = dynamic_cast<engine::Label*>(sprite->getChildByName("text"))) {
        engine::TTFConfig config = text->getTTFConfig();
        if (text->getFontKind() == engine::Label::FontKind::TTF) {
            button->setTitle(text->getString(), config.fontFilePath, config.fontSize,
                             text->getTextColor().rgb());
        } else {
            button->setTitleSystemFont(text->getString(), text->getSystemFontName(),
                                       text->getSystemFontSize(), text->getTextColor().rgb());
        }
        // The scale is not among the arguments of the title setters, so it is copied onto the
        // title label once that exists.
        if (engine::Label* title = button->getTitleControl()) {
            title->setScaleX(text->getScaleX());
            title->setScaleY(text->getScaleY());
        }
    }
    // Comes last because the replacement takes the sprite out of the layout, and the sprite and
    // its text child are read up to here.
    layout->replaceSubNode(name, button, true);
    return button;
}

// ---- Progress timers ----

engine::ProgressTimer* MUtils::createProgressBar(engine::Sprite* sprite, const std::string& type) {
    if (!sprite) return nullptr;
    // The timer draws a fresh sprite with the same texture and rectangle; the old one serves as
    // the model for its placing.
    engine::Sprite* picture =
        engine::Sprite::createWithTexture(sprite->getTexture(), sprite->getTextureRect());
    engine::ProgressTimer* timer = picture ? engine::ProgressTimer::create(picture) : nullptr;
    if (!timer) return nullptr;
    if (type == "O") {
        timer->setType(engine::ProgressTimer::Type::RADIAL);
    } else {
        timer->setType(engine::ProgressTimer::Type::BAR);
        if (type == "LR") {
            // The midpoint is the edge the bar grows from and the change rate is the axis that
            // grows. Here the left edge stays put and only the width changes.
            timer->setMidpoint(engine::Vec2(0, 0.5f));
            timer->setBarChangeRate(engine::Vec2(1, 0));
        } else if (type == "RL") {
            timer->setMidpoint(engine::Vec2(1, 0.5f));
            timer->setBarChangeRate(engine::Vec2(1, 0));
        } else if (type == "BT") {
            timer->setMidpoint(engine::Vec2(0.5f, 0));
            timer->setBarChangeRate(engine::Vec2(0, 1));
        } else {
            // Every type not named above ends here and fills from the top down.
            timer->setMidpoint(engine::Vec2(0.5f, 1));
            timer->setBarChangeRate(engine::Vec2(0, 1));
        }
    }
    timer->setIgnoreAnchorPointForPosition(false);
    timer->setAnchorPoint(sprite->getAnchorPoint());
    timer->setScaleX(sprite->getScaleX());
    timer->setScaleY(sprite->getScaleY());
    timer->setPosition(sprite->getPosition());
    timer->setRotation(sprite->getRotation());
    timer->setOpacity(sprite->getOpacity());
    timer->setColor(sprite->getColor());
    timer->setName(sprite->getName());
    // Removing the sprite may free it, so its properties are all copied before this. A sprite
    // without a parent gives a timer without one, which the caller must add to a node.
    if (engine::Node* parent = sprite->getParent()) {
        parent->addChild(timer, sprite->getLocalZOrder(), sprite->getTag());
        sprite->removeFromParent();
    }
    return timer;
}

engine::ProgressTimer* MUtils::createProgressBar(ZXLayerJson* layout, const std::string& name,
                                                 const std::string& type) {
    if (!layout) return nullptr;
    engine::Sprite* sprite = layout->getSubSprite(name);
    if (!sprite) return nullptr;
    // The inner call removes the sprite from its parent, which can release the last reference.
    // This one keeps it alive until the layout's entry points to the timer.
    engine::RefPtr<engine::Sprite> keep(sprite);
    engine::ProgressTimer* timer = createProgressBar(sprite, type);
    if (timer) layout->setSubNode(name, timer);
    return timer;
}

// ---- Clipping ----

engine::Sprite* MUtils::createClippingArea(ZXLayerJson* layout, const std::string& name) {
    ZXSprite* sprite = layout ? layout->getSubSprite(name) : nullptr;
    if (!sprite) return nullptr;
    engine::Sprite* stencil =
        engine::Sprite::createWithTexture(sprite->getTexture(), sprite->getTextureRect());
    engine::ClippingNode* clip = stencil ? engine::ClippingNode::create(stencil) : nullptr;
    // If no clipping node can be made, the caller still gets the plain sprite, but no "Clipping"
    // entry is added to the layout.
    if (!clip) return sprite;
    const engine::Size& size = sprite->getContentSize();
    stencil->setScaleX(sprite->getScaleX());
    stencil->setScaleY(sprite->getScaleY());
    stencil->setPosition(size.width / 2, size.height / 2);
    // Content shows only where the stencil is almost opaque, so soft edges of the picture cut it
    // off.
    clip->setAlphaThreshold(0.95f);
    clip->setContentSize(size);
    clip->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    // The clip has the sprite's size and sits at its centre, so both share one coordinate space:
    // in a 100 by 60 sprite that is (50, 30).
    clip->setPosition(size.width / 2, size.height / 2);
    sprite->addChild(clip, kClippingZ);
    // Content to be clipped goes into this node; for a sprite "avatar" it is found as
    // "avatarClipping".
    layout->addSubNode(name + "Clipping", clip);
    return sprite;
}

// ---- Touch areas ----

bool MUtils::setSpriteTouchRect(engine::Sprite* sprite) {
    // The sprite must also be a ZXBase, and its user object must be the node whose area is to be
    // added. A null sprite gives null in both casts.
    auto* face = dynamic_cast<ZXBase*>(sprite);
    auto* other = sprite ? dynamic_cast<engine::Node*>(sprite->getUserObject()) : nullptr;
    if (!face || !other) return false;
    engine::Rect own = ZXUtils::calculateAABBInWorld(sprite);
    engine::Rect both = own.unionWithRect(ZXUtils::calculateAABBInWorld(other));
    // The rectangle is given relative to the sprite's own box. With the sprite at (100, 100), 50
    // by 50, and the other at (80, 120), 100 by 20, the union starts at (80, 100), so the offset
    // is (-20, 0) and the size 100 by 50.
    face->setCustomizeTouchRect(engine::Rect(both.origin - own.origin, both.size), true);
    return true;
}

bool MUtils::isScrollTouchEnabel(ZXScrollLayer* list, ZXTouchEvent* event) {
    if (!list || !event || !event->touch) return false;
    return list->isEnabled() && !list->isScrollPaused() && list->containsTouchLocation(event->touch);
}

// ---- Geometry ----

engine::Vec2 MUtils::circleTo(const engine::Vec2& centre, float radius, float angle, bool flip) {
    // The angle is in radians. With radius 10 and a quarter turn the point lies 10 above the
    // centre, or 10 below it when flipped.
    float dy = radius * std::sin(angle);
    return engine::Vec2(centre.x + radius * std::cos(angle), flip ? centre.y - dy : centre.y + dy);
}

engine::Vec2 MUtils::getWorldPosition(const engine::Node* node) {
    if (!node) return engine::Vec2();
    const engine::Node* parent = node->getParent();
    // A node's position is in its parent's space, so the parent does the conversion, not the node.
    return parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

engine::Vec2 MUtils::getNodePosition(const engine::Node* node, const engine::Node* target) {
    if (!node) return engine::Vec2();
    engine::Vec2 world = getWorldPosition(node);
    // Without a target the result is in the space of the node's own parent.
    if (!target) target = node->getParent();
    return target ? target->convertToNodeSpace(world) : world;
}

engine::Vec2 MUtils::getPositionFromTo(const engine::Vec2& point, const engine::Node* to,
                                       const engine::Node* from) {
    engine::Vec2 world = from ? from->convertToWorldSpace(point) : point;
    return to ? to->convertToNodeSpace(world) : world;
}

engine::Vec2 MUtils::getNodeSpace(const engine::Node* node, const engine::Vec2& worldPoint) {
    // The reverse of getWorldPosition: the result is what the node's setPosition needs to put it
    // at worldPoint.
    const engine::Node* parent = node ? node->getParent() : nullptr;
    return parent ? parent->convertToNodeSpace(worldPoint) : worldPoint;
}

bool MUtils::isIPad() {
    engine::Director* director = engine::Director::getInstance();
    engine::Size frame = director ? director->getWinSize() : engine::Size();
    float shorter = std::min(frame.width, frame.height);
    float longer = std::max(frame.width, frame.height);
    // Judges by shape first, in either orientation: 1024 by 768 gives 0.75 and counts, 1920 by
    // 1080 gives about 0.56 and leaves the answer to the device type.
    if (longer > 0 && shorter / longer > 0.7f) return true;
    return ZXUtils::startWith(ZXUtils::getDeviceType(), "iPad");
}

bool MUtils::childrenBox(const engine::Node* node, engine::Rect* box) {
    if (!node || !box) return false;
    engine::Rect all;
    bool found = false;
    for (engine::Node* child : node->getChildren()) {
        engine::Rect childBox = child->getBoundingBox();
        // Only a child without extent both ways is skipped; a flat line of 100 by 0 still counts.
        if (childBox.size.width <= 0 && childBox.size.height <= 0) continue;
        // The first box is taken as it is. A union with the empty start rectangle would stretch
        // the result to the origin.
        all = found ? all.unionWithRect(childBox) : childBox;
        found = true;
    }
    if (!found || all.size.width <= 0 || all.size.height <= 0) return false;
    *box = all;
    return true;
}

void MUtils::fitToChildren(engine::Node* node) {
    engine::Rect box;
    if (!childrenBox(node, &box)) return;
    // While the anchor is ignored the position means the lower left corner. Honouring it makes the
    // position mean the anchor point, so the node moves by the anchor's share of its size: 100 for
    // a width of 200 at anchor 0.5 and scale 1.
    if (node->isIgnoreAnchorPointForPosition()) {
        engine::Vec2 anchor = node->getAnchorPoint();
        const engine::Size& size = node->getContentSize();
        node->setIgnoreAnchorPointForPosition(false);
        node->setPosition(node->getPosition() + engine::Vec2(anchor.x * size.width * node->getScaleX(),
                                                             anchor.y * size.height * node->getScaleY()));
    }
    // The children keep their places: the box starts at the node's origin.
    engine::Vec2 anchor = node->getAnchorPoint();
    // A copy, because setContentSize changes the size that the shift below still needs.
    engine::Size old = node->getContentSize();
    node->setContentSize(engine::Size(box.getMaxX(), box.getMaxY()));
    // Growth around the anchor would move the lower left corner and the children with it; the
    // shift undoes that. At anchor 0.5 and scale 1, going from width 100 to 160 moves the position
    // by 30.
    node->setPosition(node->getPosition() +
                      engine::Vec2(anchor.x * (box.getMaxX() - old.width) * node->getScaleX(),
                                   anchor.y * (box.getMaxY() - old.height) * node->getScaleY()));
}
