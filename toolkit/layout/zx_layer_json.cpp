/*
 * Picks a reader for a layout file, and gives both readers their common ground: the registry of
 * named nodes, the node factory, the JSON helpers and the guard against layouts that nest
 * themselves. A file is read, parsed and handed to the reader's initFromJson, which first empties
 * the layer through the version here and then registers nodes as it builds them. Look-ups scan
 * that registry in order, so the first of several equal names wins. The registry does not keep
 * nodes alive; code that takes one out of the tree has to hold it itself.
 */
#include "toolkit/layout/zx_layer_json.h"

#include <algorithm>
#include <utility>

#include "engine/base/content_miss.h"
#include "engine/base/log.h"
#include "engine/particles/particle_system.h"
#include "engine/platform/file_utils.h"
#include "engine/text/label.h"
#include "engine/tilemap/tmx_tiled_map.h"
#include "toolkit/layout/zx_layer_json_1x.h"
#include "toolkit/layout/zx_layer_json_2x.h"
#include "toolkit/nodes/zx_button.h"
#include "toolkit/nodes/zx_h_scroll_layer.h"
#include "toolkit/nodes/zx_sprite.h"
#include "toolkit/nodes/zx_sprite_image_view.h"
#include "toolkit/nodes/zx_v_scroll_layer.h"
#include "toolkit/skeleton/zx_skeleton_animation.h"
#include "toolkit/skeleton/zx_skeleton_data_cache.h"

namespace {

constexpr const char* kLogTag = "ZXUtils";

// Outermost first; one list per thread, so workers parsing on their own never meet it.
thread_local std::vector<std::string> t_filesBeingBuilt;

}  // namespace

ZXLayerJson::~ZXLayerJson() = default;

ZXLayerJson* ZXLayerJson::create(const std::string& path) {
    bool ok = false;
    // The document stays in scope for the whole build, because the reader walks its items through
    // plain pointers.
    engine::JsonDocument document = readJsonFromFile(path, &ok);
    if (!ok) return nullptr;
    ZXLayerJson* layer = nullptr;
    if (isJson1x(document.root()))
        layer = createEmptyOf<ZXLayerJson1x>();
    else
        layer = createEmptyOf<ZXLayerJson2x>();
    // Until the build has succeeded the layer carries one plain reference. A failure drops it at
    // once with release(), and only a finished layer goes to the autorelease pool.
    if (!layer || !layer->initFromJson(document.root(), path)) {
        engine::log(engine::LogPriority::Debug, kLogTag, "%s: %s", "ZXLayerJson::create", path.c_str());
        if (layer) layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool ZXLayerJson::initFromJsonFile(const std::string& path) {
    bool ok = false;
    engine::JsonDocument document = readJsonFromFile(path, &ok);
    // A failed read stops before initFromJson, so the layer's present children and registry stay
    // as they were. The format is not checked here; the layer's own reader has to cope with the
    // root.
    return ok && initFromJson(document.root(), path);
}

// ---- registry queries

int ZXLayerJson::getSubNodeIndexByKey(const std::string& name) const {
    // An entry whose node is destroyed keeps its name and index, so an index of 0 or more does not
    // promise a live node.
    for (std::size_t i = 0; i < _entries.size(); ++i)
        if (_entries[i].name == name) return static_cast<int>(i);
    return -1;
}

std::string ZXLayerJson::getSubKeyByNode(const engine::Node* node) const {
    // Without this test a null argument would match the first entry whose node has been destroyed
    // and return its name.
    if (!node) return "";
    for (const Entry& entry : _entries)
        if (entry.node.get() == node) return entry.name;
    return "";
}

std::string ZXLayerJson::getSubKeyByIndex(int index) const {
    if (index < 0 || index >= getSubNodeCount()) return "";
    return _entries[static_cast<std::size_t>(index)].name;
}

engine::Node* ZXLayerJson::getSubNodeByIndex(int index) const {
    if (index < 0 || index >= getSubNodeCount()) return nullptr;
    return _entries[static_cast<std::size_t>(index)].node.get();
}

engine::Node* ZXLayerJson::getSubNode(const std::string& name) const {
    int index = getSubNodeIndexByKey(name);
    // Only a name that was never registered, or was removed, is logged. A registered name whose
    // node is gone gives null silently.
    if (index < 0) {
        engine::logContentMiss(engine::ContentMiss::Node, name, _jsonFileName);
        return nullptr;
    }
    return _entries[static_cast<std::size_t>(index)].node.get();
}

// ---- typed look-ups

ZXBase* ZXLayerJson::getSubBase(const std::string& name) const {
    return ZXBase::convertToZXBase(getSubNode(name));
}

// In this and the other cast look-ups null can mean a missing name, a destroyed node or one of
// another class; getSubNode logs only the first of these.
ZXSprite* ZXLayerJson::getSubSprite(const std::string& name) const {
    return dynamic_cast<ZXSprite*>(getSubNode(name));
}

ZXSpriteImageView* ZXLayerJson::getSubImageView(const std::string& name) const {
    return dynamic_cast<ZXSpriteImageView*>(getSubNode(name));
}

ZXLayer* ZXLayerJson::getSubLayer(const std::string& name) const {
    return dynamic_cast<ZXLayer*>(getSubNode(name));
}

ZXButton* ZXLayerJson::getSubButton(const std::string& name) const {
    return dynamic_cast<ZXButton*>(getSubNode(name));
}

engine::Label* ZXLayerJson::getSubLabel(const std::string& name) const {
    return dynamic_cast<engine::Label*>(getSubNode(name));
}

engine::ParticleSystem* ZXLayerJson::getSubParticle(const std::string& name) const {
    return dynamic_cast<engine::ParticleSystem*>(getSubNode(name));
}

ZXSkeletonAnimation* ZXLayerJson::getSubSkeleton(const std::string& name) const {
    return dynamic_cast<ZXSkeletonAnimation*>(getSubNode(name));
}

ZXScrollLayer* ZXLayerJson::getSubScrollLayer(const std::string& name) const {
    return dynamic_cast<ZXScrollLayer*>(getSubNode(name));
}

ZXLayerJson* ZXLayerJson::getSubLayerJson(const std::string& name) const {
    return dynamic_cast<ZXLayerJson*>(getSubNode(name));
}

engine::TMXTiledMap* ZXLayerJson::getSubTMXTiledMap(const std::string& name) const {
    return dynamic_cast<engine::TMXTiledMap*>(getSubNode(name));
}

// ---- registry changes

// ---- shared steps of both readers

void ZXLayerJson::alignListTop(engine::Node* list) {
    auto* scroll = dynamic_cast<ZXScrollLayer*>(list);
    if (!scroll || scroll->isHScrollbox() || list->getChildren().empty()) return;
    engine::Node* first = list->getChildren().front();
    // The top edge follows from the position and the anchor. With a list height of 300 and a first
    // child at y 350, height 100 and anchor 0.5, the top is 350 + 50 = 400 and the excess 100;
    // every child moves down by 100 and the first one ends flush at 300.
    float top = first->getPositionY() + first->getContentSize().height * (1 - first->getAnchorPoint().y);
    float excess = top - list->getContentSize().height;
    if (excess <= 0) return;
    for (engine::Node* child : list->getChildren()) {
        child->setPositionY(child->getPositionY() - excess);
        // The saved position has to follow the move, or it would still hold the place from before
        // the alignment.
        if (ZXBase* base = ZXBase::convertToZXBase(child)) base->saveCurrentPosition();
    }
}

// Callers may pass any node they built; one that is not a scroll layer is left alone.
void ZXLayerJson::initScrollLayer(engine::Node* node) {
    if (auto* scroll = dynamic_cast<ZXScrollLayer*>(node))
        scroll->initWithSubNodes(scroll->isClipAreaEnabled());
}

void ZXLayerJson::addSubNode(const std::string& name, engine::Node* node) {
    // Room for a small layout's nodes at once rather than growing one by one.
    if (_entries.empty()) _entries.reserve(16);
    // Equal names are accepted. A later duplicate can be reached by index, but a look-up by name
    // stops at the first.
    _entries.push_back(Entry{name, node});
}

void ZXLayerJson::setSubNode(const std::string& name, engine::Node* node) {
    // Only the first entry of the name is changed; later duplicates keep their nodes.
    int index = getSubNodeIndexByKey(name);
    if (index < 0)
        addSubNode(name, node);
    else
        _entries[static_cast<std::size_t>(index)].node = node;
}

void ZXLayerJson::removeSubNode(const std::string& name, bool cleanup) {
    int index = getSubNodeIndexByKey(name);
    if (index < 0) return;
    // The entry goes first: clean-up may run code that looks the name up again.
    engine::RefPtr<engine::Node> node = _entries[static_cast<std::size_t>(index)].node.get();
    // Later entries move down by one index, and a second entry of the same name becomes the one
    // look-ups find.
    _entries.erase(_entries.begin() + index);
    if (node) node->removeFromParentAndCleanup(cleanup);
}

void ZXLayerJson::replaceSubNode(const std::string& name, engine::Node* node, bool copyLook) {
    int index = getSubNodeIndexByKey(name);
    if (index < 0 || !node) return;
    // The strong reference keeps the old node alive while its properties are read and after its
    // parent lets go of it.
    engine::RefPtr<engine::Node> old = _entries[static_cast<std::size_t>(index)].node.get();
    // Replacing a node by itself would end with it being taken out of the tree by the removal
    // further down.
    if (old.get() == node) return;
    // Leaving its former parent could free the new node before it is added here, as the registry
    // holds no strong reference.
    engine::RefPtr<engine::Node> keep(node);
    // If the old node is already destroyed there is no place or look to take over, and only the
    // entry changes.
    if (old) {
        node->setName(old->getName());
        if (copyLook) {
            node->setPosition(old->getPosition());
            node->setScale(old->getScaleX(), old->getScaleY());
            node->setRotationSkewX(old->getRotationSkewX());
            node->setRotationSkewY(old->getRotationSkewY());
            node->setOpacity(old->getOpacity());
            node->setColor(old->getColor());
        }
        if (engine::Node* parent = old->getParent()) {
            // The new node leaves its former parent without clean-up. When the old node has no
            // parent, the new one is neither detached nor added anywhere.
            node->removeFromParentAndCleanup(false);
            parent->addChild(node, old->getLocalZOrder(), old->getTag());
        }
        old->removeFromParentAndCleanup(true);
    }
    _entries[static_cast<std::size_t>(index)].node = node;
}

ZXBase* ZXLayerJson::setSubNodeOnClick(const std::string& name, ZXTouchCallback callback, int effect,
                                       int priority, bool swallow) {
    // Asking the registry first keeps an absent name from being logged as a content miss, which
    // getSubBase would do.
    if (getSubNodeIndexByKey(name) < 0) return nullptr;
    ZXBase* base = getSubBase(name);
    if (!base) return nullptr;
    // Swallowing and priority first: the callback registers the listener, and a listener
    // registered by the scene graph keeps that ranking.
    base->setTouchSwallowsTouches(swallow);
    base->setTouchPriority(priority);
    base->setOnClick(std::move(callback));
    if (effect == 0)
        base->noClickMoveEffect();
    else if (effect == 1)
        base->defaultClickMoveEffect();
    return base;
}

// ---- building

bool ZXLayerJson::initFromJson(const engine::JsonItem* root, const std::string& path) {
    // The path is stored and the old content dropped even when root is null, so a failed build
    // leaves an empty layer rather than the former one. Clearing here also lets one layer be built
    // again from another file.
    _jsonFileName = path;
    removeAllChildrenWithCleanup(true);
    _entries.clear();
    return root != nullptr;
}

// The file names matter only to skeletons and the direction only to scroll layers. The three
// scroll kinds give the same classes, so the caller has to switch paging on.
engine::Node* ZXLayerJson::createJsonNodeByType(const std::string& name, JsonNodeType type,
                                                const std::string& file, const std::string& secondFile,
                                                bool horizontal) {
    switch (type) {
        case JsonNodeType::Layer:
            return ZXLayer::create();
        case JsonNodeType::Sprite:
            return ZXSprite::create();
        case JsonNodeType::Button:
            return ZXButton::create();
        case JsonNodeType::Label:
        case JsonNodeType::BMFont:
            return engine::Label::create();
        case JsonNodeType::Skeleton: {
            // Through the cache either way: every instance of a layout shares one entry,
            // which the scene switch can drop once no node uses it.
            ZXSkeletonAnimation* skeleton = nullptr;
            if (ZXSkeletonData* data = ZXSkeletonDataCache::getInstance()->getSkeletonData(file))
                skeleton = ZXSkeletonAnimation::createWithData(data);
            else
                skeleton = ZXSkeletonAnimation::createWithFile(file, secondFile, 1);
            if (skeleton) {
                // Both ways of creating the skeleton end here, so the node knows its two files
                // whether or not the cache had the data.
                skeleton->setSkeletonDataFile(file);
                skeleton->setAtlasFile(secondFile);
            }
            return skeleton;
        }
        case JsonNodeType::ScrollView:
        case JsonNodeType::ListView:
        case JsonNodeType::PageView:
            if (horizontal) return ZXHScrollLayer::create();
            return ZXVScrollLayer::create();
        default:
            engine::log(engine::LogPriority::Debug, kLogTag, "%s: %s kind %d", "createJsonNodeByType",
                        name.c_str(), static_cast<int>(type));
            return nullptr;
    }
}

ZXSkeletonAnimation* ZXLayerJson::createSkeletonNode(const std::string& name, const std::string& json,
                                                     const std::string& atlas) {
    // The factory is virtual and returns a plain node, so the class is checked before the result
    // is used as a skeleton.
    auto* skeleton = dynamic_cast<ZXSkeletonAnimation*>(
        createJsonNodeByType(name, JsonNodeType::Skeleton, json, atlas, false));
    if (!skeleton)
        engine::log(engine::LogPriority::Debug, kLogTag, "%s: %s %s", "skipped skeleton", name.c_str(),
                    json.c_str());
    return skeleton;
}

// ---- parsing helpers

std::string ZXLayerJson::readJsonFileData(const std::string& path) {
    engine::FileUtils& files = engine::FileUtils::getInstance();
    if (files.fullPathForFilename(path).empty()) return "";
    // By the name again, which the look-up above left in the file utilities' cache: a
    // full path would be checked on the disk once more.
    return files.getStringFromFile(path);
}

engine::JsonDocument ZXLayerJson::readJsonFromFile(const std::string& path, bool* ok) {
    std::string bytes = readJsonFileData(path);
    // An empty file gives the same empty string as a missing one and is reported the same way.
    if (bytes.empty()) {
        engine::log(engine::LogPriority::Debug, kLogTag, "%s: %s", "readJsonFromFile: no file", path.c_str());
        if (ok) *ok = false;
        return engine::JsonDocument();
    }
    engine::JsonDocument document = engine::JsonDocument::parse(std::move(bytes));
    if (!document.ok())
        engine::log(engine::LogPriority::Debug, kLogTag, "%s: %s %s at %zu", "readJsonFromFile", path.c_str(),
                    document.error().c_str(), document.errorOffset());
    // The document is returned even when parsing failed, so callers have to look at ok before they
    // use its root.
    if (ok) *ok = document.ok();
    return document;
}

bool ZXLayerJson::isJson1x(const engine::JsonItem* root) {
    return root && root->get("widgetTree") != nullptr;
}

const engine::JsonItem* ZXLayerJson::Json_getItemAt(const engine::JsonItem* array, int index) {
    // A negative index is turned away before the cast, which would make it a huge unsigned value.
    if (!array || index < 0) return nullptr;
    return array->at(static_cast<std::size_t>(index));
}

bool ZXLayerJson::Json_getBool(const engine::JsonItem* object, const char* key, bool fallback) {
    return object ? object->getBool(key, fallback) : fallback;
}

// ---- nesting guard

bool ZXLayerJson::isBeingBuilt(const std::string& fullPath) {
    // Paths are compared as plain strings, so both sides need the same full spelling of a file.
    return std::find(t_filesBeingBuilt.begin(), t_filesBeingBuilt.end(), fullPath) != t_filesBeingBuilt.end();
}

ZXLayerJson::BuildGuard::BuildGuard(const std::string& fullPath) {
    t_filesBeingBuilt.push_back(fullPath);
}

ZXLayerJson::BuildGuard::~BuildGuard() {
    // The last path is dropped whichever it is. Guards therefore have to end in the reverse order
    // of their creation, on the thread that made them, as local variables do.
    t_filesBeingBuilt.pop_back();
}
