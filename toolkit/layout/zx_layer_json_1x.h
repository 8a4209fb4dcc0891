#pragma once
// ZXLayerJson1x: the layout layer of the editor's older 1.x export format, recognised by
// the root item "widgetTree".
//
// Each node object holds "classname" (the kind it is created as), "options" (its keys,
// applied by the kind named by the "classname" inside them) and "children". Positions
// are relative to the parent's anchor point. Pictures come from files, or from the
// sprite sheets listed at the root ("textures" and "texturesPng", relative to the
// layout's folder) when there are any. Named animations ("animation" > "actionlist")
// become one engine action per node, kept in ZXJsonAnimation records built once with
// the sizes and anchors of loading time.

#include <map>
#include <string>

#include "engine/actions/action.h"
#include "toolkit/layout/zx_json_animation.h"
#include "toolkit/layout/zx_layer_json.h"

namespace engine {
class Label;
}
class ZXButton;
struct PreloadJsonResourceInfo;

class ZXLayerJson1x : public ZXLayerJson {
  public:
    static ZXLayerJson1x* create(const std::string& path);
    ~ZXLayerJson1x() override;

    bool initFromJson(const engine::JsonItem* root, const std::string& path) override;

    // ---- animation: only the name and the stop flag are used; the plays return null
    ZXActionTimeline* playAllAnimation(bool stopFirst = true, bool loop = false,
                                       engine::Node* target = nullptr,
                                       TimelineCallback callback = nullptr) override;
    ZXActionTimeline* playAnimation(const std::string& name, bool stopFirst = true, bool loop = false,
                                    engine::Node* target = nullptr,
                                    TimelineCallback callback = nullptr) override;
    void stopAllAnimation() override;
    float getAnimationDuration(const std::string& name = "") override;
    virtual void stopAnimation(const std::string& name);
    virtual bool isAnimationLoop(const std::string& name);
    virtual bool isAnimationPlaying(const std::string& name);
    // The named animation, or null.
    ZXJsonAnimation* getAnimation(const std::string& name) const;
    bool isSheetMode() const { return _sheetMode; }

    // ---- reading
    static JsonNodeType getJsonNodeType(const engine::JsonItem* nodeObject);
    // The "path" text of the key's object, or "".
    static std::string getJsonOptionsPath(const engine::JsonItem* options, const char* key);
    engine::Node* readJsonNodeOptions(const engine::JsonItem* options, engine::Node* node,
                                      JsonNodeType* type);
    engine::Node* readJsonNode(const engine::JsonItem* nodeObject, engine::Node* node);
    engine::Node* createAndReadJsonNode(const engine::JsonItem* nodeObject);
    void readAllJsonAnimation(const engine::JsonItem* animation);
    void readJsonAnimation(const engine::JsonItem* animation);
    // The node's action for one entry of "actionnodelist", or null; raises `longest` to the
    // entry's last frame time.
    engine::Action* readJsonNodeAnimation(engine::Node* node, const engine::JsonItem* entry, bool loop,
                                          float unitTime, float* longest);
    engine::FiniteTimeAction* readJsonNodeAnimationFrame(engine::Node* node, const engine::JsonItem* frame,
                                                         float duration);

    // ---- what the preloader collects from a 1.x file (any thread)
    // The sheet pictures when the root lists sheets (then the node pictures come from them),
    // then the node tree. `path` is the layout's, whose folder the sheet names are in.
    static void parseJsonPreloadRoot(PreloadJsonResourceInfo* result, const engine::JsonItem* root,
                                     const std::string& path);
    static void parseJsonPreloadNode(PreloadJsonResourceInfo* result, const engine::JsonItem* node,
                                     bool sheetMode);

  protected:
    friend class ZXLayerJson;
    ZXLayerJson1x() = default;

  private:
    // Skeletons and scroll layers are made by their options, the other kinds by the factory.
    static bool createdByOptions(JsonNodeType kind);
    // From the JSON text of "customProperty", which must name "JsonFile" and "AtlasFile".
    engine::Node* createSkeleton(const engine::JsonItem* options);
    engine::Node* createScrollLayer(const engine::JsonItem* options, JsonNodeType kind);
    // Pressed and disabled pictures and the title of a button.
    void readButtonOptions(const engine::JsonItem* options, ZXButton* button);
    // The label's configuration, box, colours, alignment and text.
    void readLabelOptions(const engine::JsonItem* options, engine::Label* label);

    bool _sheetMode = false;
    std::map<std::string, engine::RefPtr<ZXJsonAnimation>> _animations;
};
