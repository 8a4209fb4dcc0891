// Building a 2.x layout: kinds, the tree walk and the keys every node shares. The
// readers of each kind are in zx_layer_json_2x_readers.cpp, the plays in
// zx_layer_json_2x_animation.cpp.

#include "toolkit/layout/zx_layer_json_2x.h"

#include <cmath>

#include "engine/base/log.h"
#include "engine/particles/particle_system.h"
#include "engine/platform/file_utils.h"
#include "engine/tilemap/tmx_tiled_map.h"
#include "toolkit/layout/layout_values.h"
#include "toolkit/nodes/zx_sprite_image_view.h"

namespace lv = layout_values;

namespace {

constexpr const char* kLogTag = "ZXUtils";

// One row maps the editor's "ctype" text to the node kind built for it.
struct KindRow {
    std::string_view ctype;
    JsonNodeType type;
};

// Several texts may share a kind, as the two sprite rows and three layer rows do. A "ctype" with
// no row here is Unknown, and its node is skipped together with its children.
const KindRow kKinds[] = {
    {"SpriteObjectData", JsonNodeType::Sprite},
    {"QVSpriteObjectData", JsonNodeType::Sprite},
    {"ImageViewObjectData", JsonNodeType::ImageView},
    {"PanelObjectData", JsonNodeType::Layer},
    {"LayerObjectData", JsonNodeType::Layer},
    {"SingleNodeObjectData", JsonNodeType::Layer},
    {"QVSpineObjectData", JsonNodeType::Skeleton},
    {"ButtonObjectData", JsonNodeType::Button},
    {"TextObjectData", JsonNodeType::Label},
    {"TextBMFontObjectData", JsonNodeType::BMFont},
    {"ScrollViewObjectData", JsonNodeType::ScrollView},
    {"ListViewObjectData", JsonNodeType::ListView},
    {"PageViewObjectData", JsonNodeType::PageView},
    {"ParticleObjectData", JsonNodeType::Particle},
    {"ProjectNodeObjectData", JsonNodeType::LayerJson},
    {"GameMapObjectData", JsonNodeType::TMXTiledMap},
};

// Kinds whose reader makes the node itself.
bool readerCreates(JsonNodeType type) {
    // For these kinds createAndReadJsonNode passes a null node down, and their branch in
    // readJsonNodeOptions calls a reader that takes the name instead of a node. Keep the two in
    // step: a kind listed here whose reader expects a node would be handed null.
    switch (type) {
        case JsonNodeType::Skeleton:
        case JsonNodeType::ScrollView:
        case JsonNodeType::ListView:
        case JsonNodeType::PageView:
        case JsonNodeType::Particle:
        case JsonNodeType::TMXTiledMap:
            return true;
        default:
            return false;
    }
}

// Kinds that readJsonNode passes to initScrollLayer once they are attached to their parent.
bool isScrollKind(JsonNodeType type) {
    return type == JsonNodeType::ScrollView || type == JsonNodeType::ListView ||
           type == JsonNodeType::PageView;
}

}  // namespace

ZXLayerJson2x::~ZXLayerJson2x() = default;

// Loading goes through the shared template, which is given this class as the type to make.
ZXLayerJson2x* ZXLayerJson2x::create(const std::string& path) {
    return createFromFileOf<ZXLayerJson2x>(path);
}

// Works in a fixed order: refuse a layout already being built, let the base class read the root,
// build the node tree, then create the timeline and apply it to that tree.
bool ZXLayerJson2x::initFromJson(const engine::JsonItem* root, const std::string& path) {
    // The resolved path identifies the layout, so different spellings of one file are recognised
    // as the same. If it can't be resolved, the path as given serves instead.
    std::string fullPath = engine::FileUtils::getInstance().fullPathForFilename(path);
    if (fullPath.empty()) fullPath = path;
    // If layout A includes B and B includes A, the second A is found here while the first is still
    // in its tree walk. It fails, which ends the recursion.
    if (isBeingBuilt(fullPath)) {
        engine::log(engine::LogPriority::Debug, kLogTag, "%s: %s", "layout includes itself", path.c_str());
        return false;
    }
    if (!ZXLayerJson::initFromJson(root, path)) return false;
    // The inner "Content" object is kept because it is used twice: its "ObjectData" is the root
    // node, and the timeline is created from the whole of it.
    const engine::JsonItem* inner = lv::getObject(lv::getObject(root, "Content"), "Content");
    const engine::JsonItem* objectData = lv::getObject(inner, "ObjectData");
    if (!objectData) {
        engine::log(engine::LogPriority::Debug, kLogTag, "%s: %s", "no Content/Content/ObjectData",
                    path.c_str());
        return false;
    }
    // Cleared before the walk so that nothing running during it meets a timeline from an earlier
    // load.
    _timeline = nullptr;
    {
        // The guard covers just the tree walk, where nested layouts are read. Leaving the block
        // releases the path, so the same layout can be built again later.
        BuildGuard guard(fullPath);
        readJsonNode(objectData, this);
    }
    // Created after the tree because gotoFrame works on this layout's finished nodes. A layout
    // without a timeline still loads successfully.
    _timeline = ZXActionTimeline::createActionTimeline(inner);
    if (_timeline) {
        _timeline->setTag(kTimelineTag);
        _timeline->gotoFrame(this);
    }
    return true;
}

// ---- kinds and the factory

JsonNodeType ZXLayerJson2x::getJsonNodeType(const engine::JsonItem* object) {
    std::string_view ctype = lv::getText(object, "ctype");
    // The match is exact and the first matching row wins.
    for (const KindRow& row : kKinds)
        if (ctype == row.ctype) return row.type;
    return JsonNodeType::Unknown;
}

// Handles the kinds that have their own class in this format and leaves the rest to the base
// factory. Whatever is made gets colour and opacity cascading, so tinting or fading a parent also
// affects its children.
engine::Node* ZXLayerJson2x::createJsonNodeByType(const std::string& name, JsonNodeType type,
                                                  const std::string& file, const std::string& secondFile,
                                                  bool horizontal) {
    engine::Node* node = nullptr;
    switch (type) {
        case JsonNodeType::ImageView:
            node = ZXSpriteImageView::create();
            break;
        case JsonNodeType::LayerJson:
            // The new layout is autoreleased, so the caller has to attach or retain it to keep it.
            if ((node = createEmptyOf<ZXLayerJson2x>())) node->autorelease();
            break;
        case JsonNodeType::Particle:
            node = engine::ParticleSystem::create(file);
            break;
        case JsonNodeType::TMXTiledMap:
            node = engine::TMXTiledMap::create(file);
            break;
        default:
            node = ZXLayerJson::createJsonNodeByType(name, type, file, secondFile, horizontal);
            break;
    }
    if (node) {
        node->setCascadeColorEnabled(true);
        node->setCascadeOpacityEnabled(true);
    }
    return node;
}

// ---- the tree

engine::Node* ZXLayerJson2x::createAndReadJsonNode(const engine::JsonItem* object, JsonNodeType* type) {
    JsonNodeType kind = getJsonNodeType(object);
    if (type) *type = kind;
    std::string name = lv::getString(object, "Name");
    // Returning here drops the whole branch, as children are read only through readJsonNode.
    if (kind == JsonNodeType::Unknown) {
        engine::log(engine::LogPriority::Debug, kLogTag, "%s: %s \"%s\"", "skipped node of unknown kind",
                    name.c_str(), lv::getString(object, "ctype").c_str());
        return nullptr;
    }
    engine::Node* node = nullptr;
    // The factory gets empty file names because the files are read from the object afterwards, by
    // the kind's reader.
    if (!readerCreates(kind)) {
        node = createJsonNodeByType(name, kind, "", "", false);
        if (!node) return nullptr;
    }
    node = readJsonNode(object, node);
    if (node) readJsonNodeCompleted(name, node);
    return node;
}

engine::Node* ZXLayerJson2x::readJsonNode(const engine::JsonItem* object, engine::Node* node) {
    JsonNodeType kind = JsonNodeType::Unknown;
    // The reader may return a different node from the one passed in, and for some kinds it is the
    // one that makes it, so only the returned pointer is used from here on.
    node = readJsonNodeOptions(object, node, &kind);
    if (!node) return nullptr;
    const engine::JsonItem* children = lv::getArray(object, "Children");
    if (children) {
        // Order in the file becomes drawing order, in steps of 10. Three children get 10, 20 and
        // 30; if the second is skipped, the third gets 20, because z rises only for a child that
        // was made.
        int z = 0;
        for (const auto& item : *children) {
            if (!item->isObject()) continue;
            JsonNodeType childKind = JsonNodeType::Unknown;
            engine::Node* child = createAndReadJsonNode(item.get(), &childKind);
            if (!child) continue;
            z += 10;
            node->addChild(child, z);
            // Saved after the child's options and subtree have been read, so the stored properties
            // are those of the finished layout.
            if (ZXBase* base = ZXBase::convertToZXBase(child)) base->saveCurrentProperties();
            // Comes last, when the scroll node already holds its own children from the recursive
            // call and has its parent.
            if (isScrollKind(childKind)) initScrollLayer(child);
        }
    }
    // Runs after the loop, because the items must all be in the list before they can be aligned.
    if (kind == JsonNodeType::ListView) alignListTop(node);
    return node;
}

engine::Node* ZXLayerJson2x::readJsonNodeOptions(const engine::JsonItem* object, engine::Node* node,
                                                 JsonNodeType* type) {
    // Applies the kind's own keys first, then the shared ones. The node may be null for kinds made
    // by their reader.
    JsonNodeType kind = getJsonNodeType(object);
    if (type) *type = kind;
    // The node comes back unchanged, without the shared keys. A root of unknown kind therefore
    // still has its children read.
    if (kind == JsonNodeType::Unknown) return node;
    std::string name = lv::getString(object, "Name");
    // The root is this layout itself, so readers that make a node are passed over for it, and it
    // is neither renamed nor registered.
    const bool root = node == this;
    engine::Node* result = node;
    switch (kind) {
        case JsonNodeType::Layer:
            result = readJsonNodeOptionsLayer(object, node);
            break;
        case JsonNodeType::Sprite:
            if (!root) result = readJsonNodeOptionsSprite(object, node);
            break;
        case JsonNodeType::ImageView:
            if (!root) result = readJsonNodeOptionsSprite(object, node);
            if (result) result = readJsonNodeOptionsImageView(object, result);
            break;
        // A button is read in three layers: sprite keys, image view keys, then its own. A null
        // from one step stops the rest.
        case JsonNodeType::Button:
            if (!root) result = readJsonNodeOptionsSprite(object, node);
            if (result) result = readJsonNodeOptionsImageView(object, result);
            if (result) result = readJsonNodeOptionsButton(object, result);
            break;
        case JsonNodeType::Label:
            if (!root) result = readJsonNodeOptionsLabel(object, node);
            break;
        case JsonNodeType::BMFont:
            if (!root) result = readJsonNodeOptionsBMFont(object, node);
            break;
        case JsonNodeType::Skeleton:
            if (!root) result = readJsonNodeOptionsSpine(object, name);
            break;
        case JsonNodeType::ScrollView:
        case JsonNodeType::ListView:
        case JsonNodeType::PageView:
            if (!root) result = readJsonNodeOptionsScrollLayer(object, name, kind);
            break;
        case JsonNodeType::Particle:
            if (!root) result = readJsonNodeOptionsParticle(object, name);
            break;
        case JsonNodeType::TMXTiledMap:
            if (!root) result = readJsonNodeOptionsTMXTiledMap(object, name);
            break;
        case JsonNodeType::LayerJson:
            if (!root) result = readJsonNodeOptionsLayerJson(object, node);
            break;
        default:
            // Kinds whose node classes this build does not have: the factory gave no node.
            if (!root) {
                engine::log(engine::LogPriority::Debug, kLogTag, "%s: %s kind %d", "no reader for node",
                            name.c_str(), static_cast<int>(kind));
                result = nullptr;
            }
            break;
    }
    // Null makes the caller skip this node and its children.
    if (!result) return nullptr;
    if (!root) result->setName(name);
    // Must follow the kind's reader: the shared keys use the content size that reader left, and
    // their values replace any it set for the same property.
    readJsonNodeOptionsGeneral(object, result, kind);
    if (!root) registerNode(name, result);
    return result;
}

// ---- keys every node shares

void ZXLayerJson2x::readJsonNodeOptionsGeneral(const engine::JsonItem* object, engine::Node* node,
                                               JsonNodeType type) {
    node->setTag(lv::getInt(object, "Tag", -1));
    engine::Vec2 anchor = parseJsonAnchorPoint(object);
    node->setAnchorPoint(anchor);
    // With a zero anchor both ways of placing a layer give the same spot, so the flag is changed
    // only when the anchor matters. Without it, the position would ignore the anchor.
    if (type == JsonNodeType::Layer && (anchor.x != 0 || anchor.y != 0))
        node->setIgnoreAnchorPointForPosition(false);
    node->setPosition(parseJsonPosition(object));
    engine::Vec2 scale = parseJsonScale(object);
    node->setScale(scale.x, scale.y);
    node->setRotation(Json_getFloatRound2(object, "Rotation", 0));
    // Skews of 30 and 30.2 differ by less than 0.25, so both become 30. Skews of 30 and 30.25 are
    // kept apart as a real skew.
    float skewX = Json_getFloatRound2(object, "RotationSkewX", 0);
    float skewY = Json_getFloatRound2(object, "RotationSkewY", 0);
    // The editor stores a plain rotation as two skews a hair apart.
    if (std::fabs(skewX - skewY) < 0.25f) skewY = skewX;
    node->setRotationSkewX(skewX);
    node->setRotationSkewY(skewY);
    // A colour set here would replace one set earlier by the kind's reader, so labels are left
    // out.
    if (type != JsonNodeType::Label) node->setColor(parseJsonColor(object, "CColor"));
    node->setVisible(lv::getBool(object, "VisibleForFrame", true));
    // Alpha has to lie in 0 to 255 to fit the one-byte opacity.
    node->setOpacity(static_cast<uint8_t>(lv::getInt(object, "Alpha", 255)));

    // The tag is kept for every node: in ZXBase where the node has one, otherwise in the plain
    // node's integer user data. The keys below need a ZXBase, hence the early return.
    int actionTag = lv::getInt(object, "ActionTag", 0);
    ZXBase* base = ZXBase::convertToZXBase(node);
    if (!base) {
        node->setUserDataAsInt(actionTag);
        return;
    }
    base->setAnimationActionTag(actionTag);
    base->setUserString(lv::getString(object, "UserData"));
    // Only the presence of a text value counts here; the name itself is not used. It turns the
    // node into a clickable one that swallows touches.
    if (const engine::JsonItem* callback = object->get("CallBackName"); callback && callback->isString()) {
        base->setTouchSwallowsTouches(true);
        base->setClickAble(true);
        base->noClickMoveEffect();
        // The touch area is the content size at this moment, starting at the node's lower left
        // corner. A later change of size does not pass through here.
        const engine::Size& size = node->getContentSize();
        base->setCustomizeTouchRect(engine::Rect(0, 0, size.width, size.height), true);
    }
}

// ---- value parsers

engine::Color3B ZXLayerJson2x::parseJsonColor(const engine::JsonItem* object, const char* key) {
    return lv::getColor(object, key);
}

std::string ZXLayerJson2x::parseJsonFilePath(const engine::JsonItem* object, const char* key) {
    return lv::getFilePath(object, key);
}

engine::Vec2 ZXLayerJson2x::parseJsonPosition(const engine::JsonItem* object) {
    return lv::getPoint(object, "Position", engine::Vec2());
}

// Read as a point, with x as width and y as height. A missing "Size" gives 0 by 0.
engine::Size ZXLayerJson2x::parseJsonSize(const engine::JsonItem* object, bool* present) {
    engine::Vec2 size = lv::getPoint(object, "Size", engine::Vec2(), present);
    return engine::Size(size.x, size.y);
}

// Falls back to 1 by 1, so a node without the key keeps its natural size, while a missing anchor
// below falls back to 0, 0.
engine::Vec2 ZXLayerJson2x::parseJsonScale(const engine::JsonItem* object) {
    return lv::getScale(object, "Scale", engine::Vec2(1, 1));
}

engine::Vec2 ZXLayerJson2x::parseJsonAnchorPoint(const engine::JsonItem* object) {
    return lv::getScale(object, "AnchorPoint", engine::Vec2());
}

// The two factors fall back separately: an object with just "Src" still gets 771 for "Dst".
engine::BlendFunc ZXLayerJson2x::parseJsonBlendFunc(const engine::JsonItem* object) {
    const engine::JsonItem* blend = lv::getObject(object, "BlendFunc");
    engine::BlendFunc result;
    result.src = static_cast<GLenum>(lv::getInt(blend, "Src", 1));
    result.dst = static_cast<GLenum>(lv::getInt(blend, "Dst", 771));
    return result;
}

// A missing key and an unknown value differ: without the key the text is left aligned, while a
// value other than the two compared below gives right.
engine::TextHAlignment ZXLayerJson2x::parseJsonTextHAlignment(const engine::JsonItem* object) {
    const engine::JsonItem* item = object ? object->get("HorizontalAlignmentType") : nullptr;
    if (!item) return engine::TextHAlignment::LEFT;
    std::string value = lv::getString(object, "HorizontalAlignmentType");
    if (value == "HT_Left") return engine::TextHAlignment::LEFT;
    if (value == "HT_Center") return engine::TextHAlignment::CENTER;
    return engine::TextHAlignment::RIGHT;
}

// Follows the same pattern as the horizontal one: no key gives top, an unrecognised value gives
// bottom.
engine::TextVAlignment ZXLayerJson2x::parseJsonTextVAlignment(const engine::JsonItem* object) {
    const engine::JsonItem* item = object ? object->get("VerticalAlignmentType") : nullptr;
    if (!item) return engine::TextVAlignment::TOP;
    std::string value = lv::getString(object, "VerticalAlignmentType");
    if (value == "VT_Top") return engine::TextVAlignment::TOP;
    if (value == "VT_Center") return engine::TextVAlignment::CENTER;
    return engine::TextVAlignment::BOTTOM;
}

float ZXLayerJson2x::Json_getFloatRound2(const engine::JsonItem* object, const char* key, float fallback) {
    return lv::getFloatRound2(object, key, fallback);
}
