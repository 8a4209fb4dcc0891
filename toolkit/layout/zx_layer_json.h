#pragma once
// ZXLayerJson: a ZXLayer built from a layout file of the layout editor, with a registry
// of the nodes it created, found by name.
//
// create() reads and parses the file and picks the reader by format: a root with
// "widgetTree" is the 1.x format (ZXLayerJson1x), anything else the 2.x format
// (ZXLayerJson2x). Every node built from the file except the root (the layer itself) is
// registered under its name in creation order, a parent before its children; names may
// repeat and look-ups find the first.
//
// Entries are weak: a node destroyed by other means reads as null from then on, while a
// node that is only taken out of the tree is still returned. The readers and the
// preloader's workers share the static parsing helpers, which keep no state.
// GL thread only, except those helpers.

#include <functional>
#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "engine/readers/json.h"
#include "engine/scene/node.h"
#include "toolkit/nodes/zx_base.h"
#include "toolkit/nodes/zx_layer.h"

namespace engine {
class Label;
class ParticleSystem;
class TMXTiledMap;
}  // namespace engine

class ZXActionTimeline;
class ZXButton;
class ZXScrollLayer;
class ZXSkeletonAnimation;
class ZXSprite;
class ZXSpriteImageView;

// Node kinds of both formats. The values are what the readers and the factory exchange.
enum class JsonNodeType : int {
    Unknown = 0,       // nothing is built; the file node and its subtree are skipped
    Layer = 1,         // panel, layer or plain node: ZXLayer
    Sprite = 2,        // sprite (2.x) or image view (1.x): ZXSprite
    Button = 3,        // ZXButton
    Label = 4,         // the engine's label
    Skeleton = 5,      // ZXSkeletonAnimation
    BMFont = 6,        // the engine's label with a bitmap font
    ScrollView = 7,    // ZXScrollLayer
    ListView = 8,      // ZXScrollLayer
    PageView = 9,      // ZXScrollLayer, paged
    ImageView = 10,    // 2.x: ZXSpriteImageView
    Particle = 11,     // 2.x: the engine's particle system
    LayerJson = 12,    // 2.x: a nested layout file, ZXLayerJson2x
    TMXTiledMap = 13,  // 2.x: the engine's tile map
};

// Called with the timeline clone about to play, after it was handed to its node.
using TimelineCallback = std::function<void(ZXActionTimeline* timeline)>;

class ZXLayerJson : public ZXLayer {
  public:
    // The engine action tag of every timeline a layout layer runs.
    static constexpr int kTimelineTag = 32019;

    // A layer of the file's format, autoreleased; null (with a log line) when the file is
    // missing, not JSON, or its reader fails.
    static ZXLayerJson* create(const std::string& path);
    ~ZXLayerJson() override;

    const std::string& getJsonFileName() const { return _jsonFileName; }

    // ---- registry queries
    int getSubNodeCount() const { return static_cast<int>(_entries.size()); }
    // The first index whose name is exactly `name`, or -1.
    int getSubNodeIndexByKey(const std::string& name) const;
    // The name of the first entry holding the node, or "".
    std::string getSubKeyByNode(const engine::Node* node) const;
    // The name at the index, or "" out of range.
    std::string getSubKeyByIndex(int index) const;
    // The node at the index; null out of range or once that node is destroyed.
    engine::Node* getSubNodeByIndex(int index) const;
    // The first node registered under the name; null when none or once it is destroyed.
    // A name not in the layout is a content miss and logged as one.
    engine::Node* getSubNode(const std::string& name) const;
    // Whether the name is registered, without a log line: for nodes a layout may leave out.
    bool hasSubNode(const std::string& name) const { return getSubNodeIndexByKey(name) >= 0; }

    // ---- typed look-ups: the first node under the name, null when it is of another class
    ZXBase* getSubBase(const std::string& name) const;
    ZXSprite* getSubSprite(const std::string& name) const;
    ZXSpriteImageView* getSubImageView(const std::string& name) const;
    ZXLayer* getSubLayer(const std::string& name) const;
    ZXButton* getSubButton(const std::string& name) const;
    engine::Label* getSubLabel(const std::string& name) const;
    ZXSkeletonAnimation* getSubSkeleton(const std::string& name) const;
    ZXScrollLayer* getSubScrollLayer(const std::string& name) const;
    engine::ParticleSystem* getSubParticle(const std::string& name) const;
    ZXLayerJson* getSubLayerJson(const std::string& name) const;
    engine::TMXTiledMap* getSubTMXTiledMap(const std::string& name) const;

    // ---- registry changes
    // Appends the pair; the tree is not touched.
    void addSubNode(const std::string& name, engine::Node* node);
    // Points the first entry of the name at the node, or appends the pair.
    void setSubNode(const std::string& name, engine::Node* node);
    // Takes the first node of the name out of its parent and drops that entry.
    void removeSubNode(const std::string& name, bool cleanup = true);
    // Puts `node` where the first node of the name stands: its parent, local z order, tag
    // and name, and with copyLook its position, scale, rotation, opacity and colour. The
    // old node leaves its parent with clean-up; the entry then holds the new node. Nothing
    // happens for a name not registered or the node already registered.
    void replaceSubNode(const std::string& name, engine::Node* node, bool copyLook = true);
    // The click callback of the named node's ZXBase face; effect 0 takes the press look
    // off, 1 puts the default one on, other values keep it. Null when the name is not
    // registered or the node has no ZXBase face.
    ZXBase* setSubNodeOnClick(const std::string& name, ZXTouchCallback callback, int effect = 1,
                              int priority = 0, bool swallow = true);

    // ---- animation interface (the 2.x reader plays timelines; the 1.x reader actions)
    virtual ZXActionTimeline* playAllAnimation(bool stopFirst = true, bool loop = false,
                                               engine::Node* target = nullptr,
                                               TimelineCallback callback = nullptr) = 0;
    virtual ZXActionTimeline* playAnimation(const std::string& name, bool stopFirst = true, bool loop = false,
                                            engine::Node* target = nullptr,
                                            TimelineCallback callback = nullptr) = 0;
    virtual ZXActionTimeline* playAnimationOnly(const std::string& name, bool stopFirst = true,
                                                bool loop = false, engine::Node* target = nullptr,
                                                TimelineCallback callback = nullptr) {
        return nullptr;
    }
    virtual ZXActionTimeline* playAnimationFramesOnly(const std::string& name, bool stopFirst = true,
                                                      bool loop = false, engine::Node* target = nullptr,
                                                      TimelineCallback callback = nullptr) {
        return nullptr;
    }
    virtual ZXActionTimeline* playAnimationRelative(engine::Node* target, const std::string& name = "",
                                                    bool stopFirst = true, bool loop = false,
                                                    TimelineCallback callback = nullptr) {
        return nullptr;
    }
    virtual void stopAllAnimation() = 0;
    // Seconds; 0 for a name that is not an animation.
    virtual float getAnimationDuration(const std::string& name = "") = 0;
    // The layer's own timeline (never a clone), or null.
    virtual ZXActionTimeline* getActionTimeline() { return nullptr; }

    // ---- building
    // The common part of both readers: stores the path, removes every child with clean-up
    // and clears the registry. The readers then build the tree.
    virtual bool initFromJson(const engine::JsonItem* root, const std::string& path);
    // Reads, parses and builds with the layer's own format; false (with a log line) when any
    // step fails.
    virtual bool initFromJsonFile(const std::string& path);
    // The node of a kind: 1 ZXLayer, 2 ZXSprite, 3 ZXButton, 4 and 6 a label, 5 a skeleton
    // node of (file, second file), 7 to 9 a scroll layer; null for any other kind. The
    // 2.x reader adds kinds 10 to 13.
    virtual engine::Node* createJsonNodeByType(const std::string& name, JsonNodeType type,
                                               const std::string& file, const std::string& secondFile,
                                               bool horizontal);
    // A hook after each node built from the file; does nothing here.
    virtual void readJsonNodeCompleted(const std::string& name, engine::Node* node) {}

    // ---- parsing helpers, safe from any thread
    // The bytes of the file found through the resource search path; empty when missing.
    static std::string readJsonFileData(const std::string& path);
    // The parsed file; `ok` tells whether it could be read and parsed (a log line says why not).
    static engine::JsonDocument readJsonFromFile(const std::string& path, bool* ok = nullptr);
    static bool isJson1x(const engine::JsonItem* root);
    // The index-th child, or null.
    static const engine::JsonItem* Json_getItemAt(const engine::JsonItem* array, int index);
    // True for the JSON value true, false for any other value, the default when missing.
    static bool Json_getBool(const engine::JsonItem* object, const char* key, bool fallback);

  protected:
    ZXLayerJson() = default;
    // A layer of the format, initialised, with the one reference the caller owns; null when
    // init fails.
    template <class Layout>
    static Layout* createEmptyOf() {
        auto* layer = new Layout();
        if (!layer->init()) {
            layer->release();
            return nullptr;
        }
        return layer;
    }
    // A layer of the format built from the file, autoreleased; null when any step fails.
    template <class Layout>
    static Layout* createFromFileOf(const std::string& path) {
        Layout* layer = createEmptyOf<Layout>();
        if (!layer) return nullptr;
        if (!layer->initFromJsonFile(path)) {
            layer->release();
            return nullptr;
        }
        layer->autorelease();
        return layer;
    }
    // Registers a node built from the file.
    void registerNode(const std::string& name, engine::Node* node) { addSubNode(name, node); }
    // A vertical list whose first child's top edge is above the list's height: every
    // child moves down by the difference and ZXBase children save the new position.
    static void alignListTop(engine::Node* list);
    // The factory's skeleton node of the files; null, with a log line naming the node, when
    // it cannot be built.
    ZXSkeletonAnimation* createSkeletonNode(const std::string& name, const std::string& json,
                                            const std::string& atlas);
    // A scroll layer built from the file takes its children as items, with its clip flag.
    static void initScrollLayer(engine::Node* node);
    // Files being built on this thread, outermost first: a nested layout that includes a
    // file of this list would never end.
    static bool isBeingBuilt(const std::string& fullPath);
    struct BuildGuard {
        explicit BuildGuard(const std::string& fullPath);
        ~BuildGuard();
    };

    std::string _jsonFileName;

  private:
    struct Entry {
        std::string name;
        engine::WeakRef<engine::Node> node;
    };
    std::vector<Entry> _entries;
};
