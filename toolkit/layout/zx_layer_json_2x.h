#pragma once
// ZXLayerJson2x: the layout layer of the editor's 2.x export format, the format of nearly
// every layout. The file holds "Content" > "Content" > "ObjectData" (the root node),
// "Animation" and "AnimationList" (the timeline).
//
// Each node object names its kind in "ctype"; a kind outside the table is skipped with
// its subtree, and the root's kind (a document type, in practice) leaves the layer
// itself untouched. The kind's reader runs first, then the keys every node shares; the
// children follow in file order at local z 10, 20, ... Missing keys take their defaults,
// keys of the wrong kind too (with a log line). A nested layout file that is already
// being built further out is skipped, so a file that includes itself cannot recurse.
//
// The layer keeps the timeline of its file (tag 32019, paused at frame 0 so every
// animated node shows its first frame) and plays clones of it.

#include <string>

#include "engine/math/types.h"
#include "engine/text/text_layout.h"
#include "toolkit/layout/zx_action_timeline.h"
#include "toolkit/layout/zx_layer_json.h"

struct PreloadJsonResourceInfo;

class ZXLayerJson2x : public ZXLayerJson {
  public:
    // The tag of a layer's background in its protected node.
    static constexpr int kBackgroundTag = 32020;

    // Reads the file as 2.x whatever it holds; autoreleased, or null.
    static ZXLayerJson2x* create(const std::string& path);
    ~ZXLayerJson2x() override;

    bool initFromJson(const engine::JsonItem* root, const std::string& path) override;

    // ---- animation: every play runs on a fresh clone of the layer's timeline
    // From frame 0 over the whole timeline.
    ZXActionTimeline* playAllAnimation(bool stopFirst = true, bool loop = false,
                                       engine::Node* target = nullptr,
                                       TimelineCallback callback = nullptr) override;
    // The named range; an empty name plays everything and does not call the callback.
    ZXActionTimeline* playAnimation(const std::string& name, bool stopFirst = true, bool loop = false,
                                    engine::Node* target = nullptr,
                                    TimelineCallback callback = nullptr) override;
    // Tracks that do not touch the range are left out of the clone.
    ZXActionTimeline* playAnimationOnly(const std::string& name, bool stopFirst = true, bool loop = false,
                                        engine::Node* target = nullptr,
                                        TimelineCallback callback = nullptr) override;
    // The same, and the frames outside the range too.
    ZXActionTimeline* playAnimationFramesOnly(const std::string& name, bool stopFirst = true,
                                              bool loop = false, engine::Node* target = nullptr,
                                              TimelineCallback callback = nullptr) override;
    virtual ZXActionTimeline* playAnimationFramesOnly(const std::string& name, bool stopFirst, bool loop,
                                                      engine::Node* target, TimelineCallback callback,
                                                      bool trimFrames);
    // Every track on the target, its position frames taken as offsets from where the
    // target stands; stop first stops the target's actions. No name plays everything.
    ZXActionTimeline* playAnimationRelative(engine::Node* target, const std::string& name = "",
                                            bool stopFirst = true, bool loop = false,
                                            TimelineCallback callback = nullptr) override;
    // Stops the clones running on the layer (not those on other targets).
    void stopAllAnimation() override;
    float getAnimationDuration(const std::string& name = "") override;
    ZXActionTimeline* getActionTimeline() override { return _timeline.get(); }

    engine::Node* createJsonNodeByType(const std::string& name, JsonNodeType type, const std::string& file,
                                       const std::string& secondFile, bool horizontal) override;

    // ---- node reading: each reader returns the node to keep (possibly another one), or
    // null to skip the node with its subtree
    virtual void readJsonNodeOptionsGeneral(const engine::JsonItem* object, engine::Node* node,
                                            JsonNodeType type);
    virtual engine::Node* readJsonNodeOptionsLayer(const engine::JsonItem* object, engine::Node* node);
    virtual engine::Node* readJsonNodeOptionsSprite(const engine::JsonItem* object, engine::Node* node);
    virtual engine::Node* readJsonNodeOptionsImageView(const engine::JsonItem* object, engine::Node* node);
    virtual engine::Node* readJsonNodeOptionsButton(const engine::JsonItem* object, engine::Node* node);
    // Creates the particle system from "FileData"; null when it cannot be loaded.
    virtual engine::Node* readJsonNodeOptionsParticle(const engine::JsonItem* object,
                                                      const std::string& name);
    // Creates the skeleton node from "JsonFile"; null without a path or when it cannot be built.
    virtual engine::Node* readJsonNodeOptionsSpine(const engine::JsonItem* object, const std::string& name);
    // Creates the scroll layer (kinds 7 to 9) and applies the layer keys to it.
    virtual engine::Node* readJsonNodeOptionsScrollLayer(const engine::JsonItem* object,
                                                         const std::string& name, JsonNodeType type);
    virtual engine::Node* readJsonNodeOptionsLabel(const engine::JsonItem* object, engine::Node* node);
    virtual engine::Node* readJsonNodeOptionsBMFont(const engine::JsonItem* object, engine::Node* node);
    // Creates the tile map from "FileData"; null when it cannot be loaded.
    virtual engine::Node* readJsonNodeOptionsTMXTiledMap(const engine::JsonItem* object,
                                                         const std::string& name);
    virtual engine::Node* readJsonNodeOptionsLayerJson(const engine::JsonItem* object, engine::Node* node);

    static JsonNodeType getJsonNodeType(const engine::JsonItem* object);
    // The kind's reader, the name and the common keys; registers every node but the root.
    engine::Node* readJsonNodeOptions(const engine::JsonItem* object, engine::Node* node, JsonNodeType* type);
    // A new node of the object's kind with its subtree, or null.
    engine::Node* createAndReadJsonNode(const engine::JsonItem* object, JsonNodeType* type);
    // The node's options, then its children.
    engine::Node* readJsonNode(const engine::JsonItem* object, engine::Node* node);

    // ---- value parsers
    static engine::Color3B parseJsonColor(const engine::JsonItem* object, const char* key);
    static std::string parseJsonFilePath(const engine::JsonItem* object, const char* key);
    static engine::Vec2 parseJsonPosition(const engine::JsonItem* object);
    // "Size"; `present` tells whether the key was there.
    static engine::Size parseJsonSize(const engine::JsonItem* object, bool* present);
    static engine::Vec2 parseJsonScale(const engine::JsonItem* object);
    static engine::Vec2 parseJsonAnchorPoint(const engine::JsonItem* object);
    static engine::BlendFunc parseJsonBlendFunc(const engine::JsonItem* object);
    // "HorizontalAlignmentType": "HT_Center" centre, "HT_Right" or any other text right,
    // "HT_Left" or none left.
    static engine::TextHAlignment parseJsonTextHAlignment(const engine::JsonItem* object);
    // "VerticalAlignmentType": "VT_Center" centre, "VT_Bottom" or any other text bottom,
    // "VT_Top" or none top.
    static engine::TextVAlignment parseJsonTextVAlignment(const engine::JsonItem* object);
    static float Json_getFloatRound2(const engine::JsonItem* object, const char* key, float fallback);
    // The skeleton's atlas: the path with its first ".json" made ".atlas".
    static std::string atlasPathOf(const std::string& json);

    // ---- what the preloader collects from a 2.x file (any thread)
    // The node tree from "Content" > "Content" > "ObjectData", then the animation's pictures.
    static void parseJsonPreloadRoot(PreloadJsonResourceInfo* result, const engine::JsonItem* root);
    // One node and its children; sprites and skeletons only used in the editor or for
    // layout are left out with their children.
    static void parseJsonPreloadNode(PreloadJsonResourceInfo* result, const engine::JsonItem* node);
    // The picture of a file reference, when it exists.
    static void parseJsonPreloadNodeFilePath(PreloadJsonResourceInfo* result, const engine::JsonItem* node,
                                             const char* key);
    // The "TextureFile" pictures of the tracks whose property is "FileData".
    static void parseJsonPreloadNodeAnimations(PreloadJsonResourceInfo* result,
                                               const engine::JsonItem* content);

  protected:
    friend class ZXLayerJson;
    ZXLayerJson2x() = default;

  private:
    // The clone a play runs, tagged, after stopping first when asked; null without a timeline.
    ZXActionTimeline* prepareClone(bool stopFirst);
    void runClone(ZXActionTimeline* clone, engine::Node* target, const TimelineCallback& callback);

    engine::RefPtr<ZXActionTimeline> _timeline;
};
