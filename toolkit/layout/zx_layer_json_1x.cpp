/*
 * Builds the node tree of a 1.x layout and turns its animation list into engine actions that can
 * be replayed. initFromJson loads the sprite sheets, then reads the tree, then the animations, and
 * each step needs the one before. The tree is read by recursion: createAndReadJsonNode makes a
 * node, readJsonNodeOptions applies its options and registers it, and readJsonNode adds the
 * children and moves them from anchor-based to engine positions. Skeletons and scroll layers are
 * made only once their options are read. Playing and stopping look up a finished ZXJsonAnimation
 * by name.
 */
#include "toolkit/layout/zx_layer_json_1x.h"

#include <algorithm>

#include "engine/actions/actions.h"
#include "engine/base/log.h"
#include "engine/render/sprite_frame_cache.h"
#include "engine/text/label.h"
#include "toolkit/layout/layout_values.h"
#include "toolkit/nodes/zx_button.h"
#include "toolkit/nodes/zx_scroll_layer.h"
#include "toolkit/nodes/zx_sprite.h"
#include "toolkit/skeleton/zx_skeleton_animation.h"

namespace lv = layout_values;

namespace {

constexpr const char* kLogTag = "ZXUtils";

struct KindRow {
    const char* classname;
    JsonNodeType type;
};

// Class names are matched exactly, and a name without a row becomes Unknown. An "ImageView" of
// this format is built as a sprite, not as the factory kind of the same name.
const KindRow kKinds[] = {
    {"Panel", JsonNodeType::Layer},           {"ImageView", JsonNodeType::Sprite},
    {"Button", JsonNodeType::Button},         {"Label", JsonNodeType::Label},
    {"QVSpineView", JsonNodeType::Skeleton},  {"LabelBMFont", JsonNodeType::BMFont},
    {"ScrollView", JsonNodeType::ScrollView}, {"ListView", JsonNodeType::ListView},
    {"PageView", JsonNodeType::PageView},
};

JsonNodeType kindOf(const std::string& classname) {
    for (const KindRow& row : kKinds)
        if (classname == row.classname) return row.type;
    return JsonNodeType::Unknown;
}

// The 1.x easing numbers; 22 to 27 differ from the 2.x codes.
const engine::TweenType kEasings[] = {
    engine::TweenType::Linear,      engine::TweenType::SineIn,    engine::TweenType::SineOut,
    engine::TweenType::SineInOut,   engine::TweenType::QuadIn,    engine::TweenType::QuadOut,
    engine::TweenType::QuadInOut,   engine::TweenType::CubicIn,   engine::TweenType::CubicOut,
    engine::TweenType::CubicInOut,  engine::TweenType::QuartIn,   engine::TweenType::QuartOut,
    engine::TweenType::QuartInOut,  engine::TweenType::QuintIn,   engine::TweenType::QuintOut,
    engine::TweenType::QuintInOut,  engine::TweenType::ExpoIn,    engine::TweenType::ExpoOut,
    engine::TweenType::ExpoInOut,   engine::TweenType::CircIn,    engine::TweenType::CircOut,
    engine::TweenType::CircInOut,   engine::TweenType::ElasticIn, engine::TweenType::BackOut,
    engine::TweenType::BackInOut,   engine::TweenType::BounceIn,  engine::TweenType::BounceOut,
    engine::TweenType::BounceInOut,
};

// The slash is kept so that a file name can be appended directly: "ui/main/a.json" gives
// "ui/main/". A path without a slash gives an empty folder.
std::string folderOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// The parent's anchor in points: where 1.x positions are measured from.
engine::Vec2 anchorOffsetOf(const engine::Node* parent) {
    // A parent of 200 by 100 with anchor (0.5, 0.5) gives (100, 50). A node without a parent gives
    // no offset.
    if (!parent) return engine::Vec2();
    const engine::Size& size = parent->getContentSize();
    const engine::Vec2& anchor = parent->getAnchorPoint();
    return engine::Vec2(size.width * anchor.x, size.height * anchor.y);
}

// A missing channel counts as 255, so options without colours give white. The casts keep the low
// eight bits, so channels are expected in 0 to 255.
engine::Color3B colorOf(const engine::JsonItem* options, const char* r, const char* g, const char* b) {
    return engine::Color3B(static_cast<uint8_t>(lv::getInt(options, r, 255)),
                           static_cast<uint8_t>(lv::getInt(options, g, 255)),
                           static_cast<uint8_t>(lv::getInt(options, b, 255)));
}

}  // namespace

ZXLayerJson1x::~ZXLayerJson1x() = default;

ZXLayerJson1x* ZXLayerJson1x::create(const std::string& path) {
    // This path does not test the format first; a file without "widgetTree" fails in initFromJson
    // and gives null.
    return createFromFileOf<ZXLayerJson1x>(path);
}

bool ZXLayerJson1x::initFromJson(const engine::JsonItem* root, const std::string& path) {
    if (!ZXLayerJson::initFromJson(root, path)) return false;
    // The old animations refer to nodes of the tree that was just removed, so they go with it.
    _animations.clear();
    const engine::JsonItem* tree = lv::getObject(root, "widgetTree");
    // create() of the base class picks this reader only when the key exists, but the other ways in
    // do not check, so the tree is tested again.
    if (!tree) {
        engine::log(engine::LogPriority::Debug, kLogTag, "%s: %s", "no widgetTree", path.c_str());
        return false;
    }
    const engine::JsonItem* sheets = lv::getArray(root, "textures");
    const engine::JsonItem* pictures = lv::getArray(root, "texturesPng");
    // Sheet i belongs to picture i, so the lists count only when both exist, are not empty and
    // have equal lengths. Two sheets with one picture turn the mode off, and images are then
    // loaded as single files.
    _sheetMode = sheets && pictures && sheets->size() == pictures->size() && sheets->size() > 0;
    if (_sheetMode) {
        // The sheet and picture names are relative to the layout's own folder. Their frames have
        // to be in the cache before the tree is read, because sprites look them up by name while
        // they are built.
        std::string folder = folderOf(path);
        for (std::size_t i = 0; i < sheets->size(); ++i)
            engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(
                folder + sheets->at(i)->asString(), folder + pictures->at(i)->asString());
    }
    // The layer itself stands for the root of the tree, so no node is created or registered for
    // it.
    if (!readJsonNode(tree, this)) return false;
    // Animations find their nodes through the registry and measure positions from the parents, so
    // the whole tree has to stand first.
    readAllJsonAnimation(lv::getObject(root, "animation"));
    return true;
}

// ---- the tree

JsonNodeType ZXLayerJson1x::getJsonNodeType(const engine::JsonItem* nodeObject) {
    // This class name, beside the options, decides which node is created. The options carry one of
    // their own, which decides how they are read.
    return kindOf(lv::getString(nodeObject, "classname"));
}

std::string ZXLayerJson1x::getJsonOptionsPath(const engine::JsonItem* options, const char* key) {
    return lv::getString(lv::getObject(options, key), "path");
}

engine::Node* ZXLayerJson1x::createAndReadJsonNode(const engine::JsonItem* nodeObject) {
    JsonNodeType kind = getJsonNodeType(nodeObject);
    const engine::JsonItem* options = lv::getObject(nodeObject, "options");
    std::string name = lv::getString(options, "name");
    if (kind == JsonNodeType::Unknown) {
        engine::log(engine::LogPriority::Debug, kLogTag, "%s: %s \"%s\"", "skipped node of unknown kind",
                    name.c_str(), lv::getString(nodeObject, "classname").c_str());
        return nullptr;
    }
    engine::Node* node = nullptr;
    // Skeletons and scroll layers cannot be made yet, as their files or direction are in the
    // options. For them node stays null and readJsonNodeOptions creates it.
    if (!createdByOptions(kind)) {
        node = createJsonNodeByType(name, kind, "", "", false);
        if (!node) return nullptr;
        // Colour and opacity set on this node then carry over to the children it is about to get.
        node->setCascadeColorEnabled(true);
        node->setCascadeOpacityEnabled(true);
    }
    return readJsonNode(nodeObject, node);
}

engine::Node* ZXLayerJson1x::readJsonNode(const engine::JsonItem* nodeObject, engine::Node* node) {
    JsonNodeType kind = JsonNodeType::Unknown;
    // The call may return a node it created itself, so its result replaces the argument. It also
    // registers the node, which puts a parent ahead of its children in the registry.
    node = readJsonNodeOptions(lv::getObject(nodeObject, "options"), node, &kind);
    if (!node) return nullptr;
    if (const engine::JsonItem* children = lv::getArray(nodeObject, "children")) {
        for (const auto& item : *children) {
            if (!item->isObject()) continue;
            engine::Node* child = createAndReadJsonNode(item.get());
            // A child that cannot be built is left out together with everything below it; its
            // siblings are still read.
            if (!child) continue;
            node->addChild(child, child->getLocalZOrder());
            engine::Vec2 offset = anchorOffsetOf(node);
            // The file measures from the parent's anchor point, the engine from its lower left
            // corner. In a parent of 200 by 100 with anchor (0.5, 0.5), a child at (-30, 10) ends
            // at (70, 60). The parent's size and anchor are already set, because its options were
            // read before this loop.
            child->setPosition(child->getPositionX() + offset.x, child->getPositionY() + offset.y);
            // The options reader saved the position before the shift, so it is saved again now
            // that it is final.
            if (ZXBase* base = ZXBase::convertToZXBase(child)) base->saveCurrentPosition();
            // By now the child has its own children in place, and a list has been aligned, so the
            // scroll layer takes over finished items.
            initScrollLayer(child);
            readJsonNodeCompleted(child->getName(), child);
        }
    }
    // The alignment needs the final position of the first child, so it waits for the end of the
    // loop.
    if (kind == JsonNodeType::ListView) alignListTop(node);
    return node;
}

engine::Node* ZXLayerJson1x::readJsonNodeOptions(const engine::JsonItem* options, engine::Node* node,
                                                 JsonNodeType* type) {
    JsonNodeType kind = kindOf(lv::getString(options, "classname"));
    if (type) *type = kind;
    // The root is this layer: it may have a class name without a reader, and it is not registered.
    const bool root = node == this;
    // No node was made because the outer class name asked for a skeleton or scroll layer, yet the
    // options name another kind, which this function does not create. The node is skipped.
    if (!node && !createdByOptions(kind)) {
        engine::log(engine::LogPriority::Debug, kLogTag, "%s: %s", "options of another kind",
                    lv::getString(options, "name").c_str());
        return nullptr;
    }
    switch (kind) {
        case JsonNodeType::Layer: {
            engine::Size size(lv::getFloat(options, "width", 0), lv::getFloat(options, "height", 0));
            node->setContentSize(size);
            // The clip area covers the layer's own box, from (0, 0) to the size just read.
            if (auto* layer = dynamic_cast<ZXLayer*>(node); layer && lv::getBool(options, "clipAble", false))
                layer->setClipArea(engine::Rect(0, 0, size.width, size.height));
            break;
        }
        case JsonNodeType::Sprite:
        case JsonNodeType::Button:
            // The cast to a sprite serves both kinds. The button pointer is tested together with
            // the kind, so button options are read only where both agree.
            if (auto* sprite = dynamic_cast<ZXSprite*>(node)) {
                auto* button = dynamic_cast<ZXButton*>(node);
                std::string file =
                    getJsonOptionsPath(options, kind == JsonNodeType::Button ? "normalData" : "fileNameData");
                if (button && kind == JsonNodeType::Button) button->setNormalFileName(file);
                if (!file.empty()) {
                    // With sheets loaded, the path in the options is the name of a sprite frame;
                    // otherwise it is a file to load.
                    if (_sheetMode)
                        sprite->initWithSpriteFrameName(file);
                    else
                        sprite->initWithFile(file, true);
                }
                if (button && kind == JsonNodeType::Button) readButtonOptions(options, button);
                sprite->setColor(colorOf(options, "colorR", "colorG", "colorB"));
                sprite->setOpacity(static_cast<uint8_t>(lv::getInt(options, "opacity", 255)));
            }
            break;
        case JsonNodeType::Label:
            if (auto* label = dynamic_cast<engine::Label*>(node)) readLabelOptions(options, label);
            break;
        case JsonNodeType::BMFont:
            if (auto* label = dynamic_cast<engine::Label*>(node)) {
                label->setColor(colorOf(options, "colorR", "colorG", "colorB"));
                label->setOpacity(static_cast<uint8_t>(lv::getInt(options, "opacity", 255)));
                std::string font = getJsonOptionsPath(options, "fileNameData");
                // A font that fails to load is logged, but the label stays in the tree and still
                // gets its text.
                if (!font.empty() && !label->setBMFontFilePath(font, engine::Vec2()))
                    engine::log(engine::LogPriority::Debug, kLogTag, "%s: %s", "bitmap font", font.c_str());
                if (options->get("text")) label->setString(lv::getString(options, "text"));
            }
            break;
        case JsonNodeType::Skeleton:
            // A node is created only when none was passed in; if that fails, the node is dropped
            // with its subtree.
            if (!node && !(node = createSkeleton(options))) return nullptr;
            break;
        case JsonNodeType::ScrollView:
        case JsonNodeType::ListView:
        case JsonNodeType::PageView:
            if (!node && !(node = createScrollLayer(options, kind))) return nullptr;
            break;
        default:
            // An unknown class name is no obstacle for the root, since the layer exists already
            // and only the shared keys below are applied.
            if (!root) {
                engine::log(engine::LogPriority::Debug, kLogTag, "%s: %s kind %d", "no reader for node",
                            lv::getString(options, "name").c_str(), static_cast<int>(kind));
                return nullptr;
            }
            break;
    }

    // ---- keys every node shares
    node->setLocalZOrder(lv::getInt(options, "ZOrder", 0));
    // For a child this is still the position relative to the parent's anchor; readJsonNode shifts
    // it after adding the child. The root keeps the value as read.
    node->setPosition(lv::getFloat(options, "x", 0), lv::getFloat(options, "y", 0));
    node->setScale(lv::getFloat(options, "scaleX", 1), lv::getFloat(options, "scaleY", 1));
    node->setAnchorPoint(engine::Vec2(lv::getFloat(options, "anchorPointX", 0.5f),
                                      lv::getFloat(options, "anchorPointY", 0.5f)));
    node->setRotation(lv::getFloat(options, "rotation", 0));
    node->setTag(lv::getInt(options, "tag", 0));
    node->setVisible(lv::getBool(options, "visible", true));
    // Images and bitmap fonts keep their natural size unless "ignoreSize" is present and false.
    // Layers and scroll layers took their size from the options earlier.
    const bool sized =
        kind == JsonNodeType::Sprite || kind == JsonNodeType::Button || kind == JsonNodeType::BMFont;
    if (sized && !lv::getBool(options, "ignoreSize", true))
        node->setContentSize(
            engine::Size(lv::getFloat(options, "width", 0), lv::getFloat(options, "height", 0)));
    if (kind == JsonNodeType::Sprite || kind == JsonNodeType::Button)
        if (auto* sprite = dynamic_cast<engine::Sprite*>(node)) {
            sprite->setFlippedX(lv::getBool(options, "flipX", false));
            sprite->setFlippedY(lv::getBool(options, "flipY", false));
        }
    // Saving comes after all shared keys are set, so the saved state is the look the file
    // describes.
    if (ZXBase* base = ZXBase::convertToZXBase(node)) base->saveCurrentProperties();
    if (!root) {
        // The registry and the node get the same name; readJsonNodeCompleted later reads it back
        // from the node.
        std::string name = lv::getString(options, "name");
        node->setName(name);
        registerNode(name, node);
    }
    return node;
}

// These are the kinds whose creation depends on their options. createAndReadJsonNode and
// readJsonNodeOptions both rely on this list, so a kind added here also needs a creating branch in
// the switch.
bool ZXLayerJson1x::createdByOptions(JsonNodeType kind) {
    return kind == JsonNodeType::Skeleton || kind == JsonNodeType::ScrollView ||
           kind == JsonNodeType::ListView || kind == JsonNodeType::PageView;
}

engine::Node* ZXLayerJson1x::createSkeleton(const engine::JsonItem* options) {
    std::string name = lv::getString(options, "name");
    // The two file names are in JSON text stored inside a string option, so that text is parsed as
    // a document of its own.
    engine::JsonDocument custom = engine::JsonDocument::parse(lv::getString(options, "customProperty"));
    std::string json = lv::getString(custom.root(), "JsonFile");
    std::string atlas = lv::getString(custom.root(), "AtlasFile");
    if (json.empty() || atlas.empty()) {
        engine::log(engine::LogPriority::Debug, kLogTag, "%s: %s", "skipped skeleton without both files",
                    name.c_str());
        return nullptr;
    }
    ZXSkeletonAnimation* skeleton = createSkeletonNode(name, json, atlas);
    if (!skeleton) return nullptr;
    skeleton->setCascadeColorEnabled(true);
    skeleton->setCascadeOpacityEnabled(true);
    std::string skin = lv::getString(options, "Skin");
    // The skin is chosen before the animation starts, so the first pose already uses it.
    if (!skin.empty()) skeleton->setSkin(skin);
    std::string animation = lv::getString(options, "Animation");
    if (!animation.empty()) skeleton->playAnimation(animation, lv::getBool(options, "AniLoop", false), 0);
    // A skeleton takes the width and height as its touch area, not as its content size.
    if (!lv::getBool(options, "ignoreSize", true))
        skeleton->setTouchAbleSize(
            engine::Size(lv::getFloat(options, "width", 0), lv::getFloat(options, "height", 0)));
    return skeleton;
}

engine::Node* ZXLayerJson1x::createScrollLayer(const engine::JsonItem* options, JsonNodeType kind) {
    // Only direction 1 scrolls vertically. A missing key counts as 2, which is horizontal like
    // every other value.
    bool horizontal = lv::getInt(options, "direction", 2) != 1;
    auto* scroll = dynamic_cast<ZXScrollLayer*>(
        createJsonNodeByType(lv::getString(options, "name"), kind, "", "", horizontal));
    if (!scroll) return nullptr;
    scroll->setCascadeColorEnabled(true);
    scroll->setCascadeOpacityEnabled(true);
    // The size has to be set here, because the shared keys skip it for scroll layers, while the
    // children's offsets and the list alignment depend on it.
    scroll->setContentSize(
        engine::Size(lv::getFloat(options, "width", 0), lv::getFloat(options, "height", 0)));
    // A missing or false key leaves the clip flag as the scroll layer was created with;
    // initScrollLayer later passes the flag on.
    if (lv::getBool(options, "editorClipAble", false)) scroll->setClipEnabled(true);
    scroll->setPagedMode(kind == JsonNodeType::PageView);
    return scroll;
}

void ZXLayerJson1x::readButtonOptions(const engine::JsonItem* options, ZXButton* button) {
    // The key itself counts, not its path: with "pressedData" present the press effect is taken
    // off, even if the path inside is empty.
    if (options->get("pressedData")) {
        button->setSelectedFileName(getJsonOptionsPath(options, "pressedData"));
        button->noClickMoveEffect();
    }
    if (options->get("disabledData"))
        button->setDisabledFileName(getJsonOptionsPath(options, "disabledData"));
    const engine::JsonItem* text = options->get("text");
    const engine::JsonItem* font = options->get("fontName");
    // A title needs both a text and a font name. The size is read as a whole number, 20 when
    // missing.
    if (text && font)
        button->setTitle(lv::getString(options, "text"), lv::getString(options, "fontName"),
                         static_cast<float>(lv::getInt(options, "fontSize", 20)),
                         colorOf(options, "textColorR", "textColorG", "textColorB"));
}

void ZXLayerJson1x::readLabelOptions(const engine::JsonItem* options, engine::Label* label) {
    // Starting from the label's present configuration keeps the settings this format does not
    // mention.
    engine::TTFConfig config = label->getTTFConfig();
    float width = lv::getFloat(options, "areaWidth", 0), height = lv::getFloat(options, "areaHeight", 0);
    // The box applies only when both sides are non-zero, and fractions are cut off: 120.7 by 40.2
    // becomes 120 by 40.
    if (width != 0 && height != 0)
        label->setDimensions(static_cast<float>(static_cast<int>(width)),
                             static_cast<float>(static_cast<int>(height)));
    // The text colour stays fully opaque here; the "opacity" key acts through the node's opacity
    // instead.
    label->setTextColor(engine::Color4B(colorOf(options, "colorR", "colorG", "colorB"), 255));
    label->setOpacity(static_cast<uint8_t>(lv::getInt(options, "opacity", 255)));
    config.fontSize = static_cast<float>(static_cast<int>(lv::getFloat(options, "fontSize", 20)));
    if (options->get("fontName")) config.fontFilePath = lv::getString(options, "fontName");
    // Clamping keeps the value within the three codes 0 to 2 before it is cast to an enum: 5
    // becomes 2, -1 becomes 0, and a missing key gives 1.
    auto alignment = [&](const char* key) { return std::clamp(lv::getInt(options, key, 1), 0, 2); };
    label->setAlignment(static_cast<engine::TextHAlignment>(alignment("hAlignment")),
                        static_cast<engine::TextVAlignment>(alignment("vAlignment")));
    if (options->get("text")) label->setString(lv::getString(options, "text"));
    if (!label->setTTFConfig(config)) {
        // A font name that is no file (the older editor's usual case) still gives its size.
        label->setSystemFontName(config.fontFilePath);
        label->setSystemFontSize(config.fontSize);
    }
}

// ---- animations

void ZXLayerJson1x::readAllJsonAnimation(const engine::JsonItem* animation) {
    const engine::JsonItem* list = lv::getArray(animation, "actionlist");
    // A layout without an action list is valid and simply has no animations.
    if (!list) return;
    for (const auto& item : *list)
        if (item->isObject()) readJsonAnimation(item.get());
}

void ZXLayerJson1x::readJsonAnimation(const engine::JsonItem* animation) {
    const engine::JsonItem* name = animation->get("name");
    const engine::JsonItem* nodes = lv::getArray(animation, "actionnodelist");
    // The name is the key of the animation map, so an entry without one is left out, as is one
    // without nodes.
    if (!name || !nodes || nodes->size() == 0) return;
    bool loop = lv::getBool(animation, "loop", false);
    float unitTime = lv::getFloat(animation, "unittime", 0.1f);
    ZXJsonAnimation* record = ZXJsonAnimation::create();
    float longest = 0;
    for (const auto& entry : *nodes) {
        // With repeated names the first registered node is animated. A name not in the layout is
        // logged by the look-up, and the other nodes still get their actions.
        engine::Node* node = getSubNode(lv::getString(entry.get(), "name"));
        if (!node) continue;
        if (engine::Action* action = readJsonNodeAnimation(node, entry.get(), loop, unitTime, &longest))
            record->addNodeAction(node, action);
    }
    // The nodes run side by side, so the animation lasts as long as its longest node. For a
    // looping animation this is the length of one pass.
    record->setDuration(longest);
    record->setLoop(loop);
    // A later animation with the same name takes the place of the earlier one.
    _animations[name->asString()] = record;
}

engine::Action* ZXLayerJson1x::readJsonNodeAnimation(engine::Node* node, const engine::JsonItem* entry,
                                                     bool loop, float unitTime, float* longest) {
    const engine::JsonItem* frames = lv::getArray(entry, "actionframelist");
    if (!frames || frames->size() == 0) return nullptr;
    std::vector<engine::FiniteTimeAction*> steps;
    int previous = 0;
    for (const auto& frame : *frames) {
        int id = lv::getInt(frame.get(), "frameid", 0);
        // Frame ids are absolute, so each step lasts for the gap to the frame before. With ids 0,
        // 10 and 25 and a unit time of 0.1 the steps last 0, 1 and 1.5 seconds. The zero step puts
        // the node in its starting pose; a first id above 0 makes it move there from wherever it
        // is.
        double duration = (static_cast<double>(id) - previous) * unitTime;
        steps.push_back(readJsonNodeAnimationFrame(node, frame.get(), static_cast<float>(duration)));
        previous = id;
    }
    // The last id times the unit time is the node's full length, 25 * 0.1 = 2.5 seconds in that
    // example.
    if (longest && previous * unitTime > *longest) *longest = previous * unitTime;
    engine::Sequence* sequence = engine::Sequence::create(steps);
    if (!sequence) return nullptr;
    engine::Action* action = sequence;
    if (loop) action = engine::RepeatForever::create(sequence);
    // The tag goes on the outermost action, the repeat when looping, because that is the one run
    // on the node and later searched for by tag.
    if (action) action->setTag(lv::getInt(entry, "ActionTag", 0));
    return action;
}

engine::FiniteTimeAction* ZXLayerJson1x::readJsonNodeAnimationFrame(engine::Node* node,
                                                                    const engine::JsonItem* frame,
                                                                    float duration) {
    // Frame positions are measured from the parent's anchor, like those of the tree. The offset is
    // fixed at load time, so resizing the parent later does not move these targets.
    engine::Vec2 offset = anchorOffsetOf(node->getParent());
    engine::Vec2 to(lv::getFloat(frame, "positionx", 0) + offset.x,
                    lv::getFloat(frame, "positiony", 0) + offset.y);
    // All four changes run together over the same time. A key missing from the frame gives its
    // default, not the value of the frame before: no "scalex" means scale 1.
    engine::Spawn* step = engine::Spawn::create(
        {engine::MoveTo::create(duration, to),
         engine::RotateTo::create(duration, lv::getFloat(frame, "rotation", 0)),
         engine::ScaleTo::create(duration, lv::getFloat(frame, "scalex", 1),
                                 lv::getFloat(frame, "scaley", 1)),
         engine::FadeTo::create(duration, static_cast<uint8_t>(lv::getInt(frame, "opacity", 255)))});
    int tween = lv::getInt(frame, "tweenType", 0);
    // The 28 table entries cover codes 0 to 27. Code 0 is linear and needs no wrapper, and codes
    // outside the table are played the same way.
    if (tween <= 0 || tween >= static_cast<int>(std::size(kEasings))) return step;
    // The easing shapes the movement that leads to this frame, not the one that leaves it: code 2
    // makes the node arrive with SineOut.
    return engine::EaseTween::create(step, kEasings[tween]);
}

// ---- playing

ZXJsonAnimation* ZXLayerJson1x::getAnimation(const std::string& name) const {
    auto it = _animations.find(name);
    return it == _animations.end() ? nullptr : it->second.get();
}

ZXActionTimeline* ZXLayerJson1x::playAllAnimation(bool stopFirst, bool loop, engine::Node* target,
                                                  TimelineCallback callback) {
    // Repeating was fixed when the actions were built, so the loop argument changes nothing here,
    // and neither do target and callback. With stopFirst set, an animation also stops what an
    // earlier one in this loop started on a node they share.
    for (const auto& [name, animation] : _animations)
        animation->playAnimation(stopFirst);
    return nullptr;
}

ZXActionTimeline* ZXLayerJson1x::playAnimation(const std::string& name, bool stopFirst, bool loop,
                                               engine::Node* target, TimelineCallback callback) {
    // An unknown name does nothing and is not logged. The null result is the normal one, as this
    // format has no timelines to return.
    if (ZXJsonAnimation* animation = getAnimation(name)) animation->playAnimation(stopFirst);
    return nullptr;
}

void ZXLayerJson1x::stopAllAnimation() {
    // The nodes keep the pose they had when their actions were stopped; nothing is reset.
    for (const auto& [name, animation] : _animations)
        animation->stopAnimation();
}

void ZXLayerJson1x::stopAnimation(const std::string& name) {
    if (ZXJsonAnimation* animation = getAnimation(name)) animation->stopAnimation();
}

float ZXLayerJson1x::getAnimationDuration(const std::string& name) {
    ZXJsonAnimation* animation = getAnimation(name);
    // An unknown name and an animation whose only frame has id 0 both give 0.
    return animation ? animation->getDuration() : 0.0f;
}

bool ZXLayerJson1x::isAnimationLoop(const std::string& name) {
    ZXJsonAnimation* animation = getAnimation(name);
    return animation && animation->isLoop();
}

bool ZXLayerJson1x::isAnimationPlaying(const std::string& name) {
    ZXJsonAnimation* animation = getAnimation(name);
    // The test goes by tag, so another animation that runs on the same node with the same
    // "ActionTag" also counts as playing.
    return animation && animation->isAnimationPlaying();
}
