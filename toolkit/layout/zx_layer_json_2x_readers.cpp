// The readers of each node kind of the 2.x format.

#include "engine/base/log.h"
#include "engine/particles/particle_system.h"
#include "engine/render/nine_slice_sprite.h"
#include "engine/render/sprite.h"
#include "engine/scene/color_layer.h"
#include "engine/scene/gradient_layer.h"
#include "engine/text/label.h"
#include "toolkit/layout/layout_values.h"
#include "toolkit/layout/zx_layer_json_2x.h"
#include "toolkit/nodes/node_cast.h"
#include "toolkit/nodes/zx_button.h"
#include "toolkit/nodes/zx_scroll_layer.h"
#include "toolkit/nodes/zx_sprite.h"
#include "toolkit/nodes/zx_sprite_image_view.h"
#include "toolkit/skeleton/zx_skeleton_animation.h"

namespace lv = layout_values;

namespace {

constexpr const char* kLogTag = "ZXUtils";

// Each missing key counts as 0, so an object with none of the four gives an empty rectangle.
engine::Rect capInsetsOf(const engine::JsonItem* object) {
    return engine::Rect(lv::getFloat(object, "Scale9OriginX", 0), lv::getFloat(object, "Scale9OriginY", 0),
                        lv::getFloat(object, "Scale9Width", 0), lv::getFloat(object, "Scale9Height", 0));
}

// A background over the layer's whole size, centred, in its protected node.
void addBackground(ZXLayer* layer, engine::Node* background) {
    // Reads the layer's size at the time of the call, so the layer must have its final size by
    // then: 640 by 960 puts the background at (320, 480). A later resize does not move it from
    // here.
    const engine::Size& size = layer->getContentSize();
    // A node that ignores its anchor would be placed by its lower left corner, and so start at the
    // layer's centre instead of covering it.
    background->setIgnoreAnchorPointForPosition(false);
    background->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    background->setPosition(size.width / 2, size.height / 2);
    layer->getProtectedNode()->addChild(background, 0, ZXLayerJson2x::kBackgroundTag);
}

}  // namespace

std::string ZXLayerJson2x::atlasPathOf(const std::string& json) {
    std::string atlas = json;
    std::size_t at = atlas.find(".json");
    // The 5 is the length of ".json". A path without it comes back unchanged, so the atlas path
    // then equals the skeleton path.
    if (at != std::string::npos) atlas.replace(at, 5, ".atlas");
    return atlas;
}

// Also used for the scroll kinds. The size goes to whatever node is passed in; clipping and
// backgrounds need a ZXLayer, and other nodes are returned with just their size set.
engine::Node* ZXLayerJson2x::readJsonNodeOptionsLayer(const engine::JsonItem* object, engine::Node* node) {
    bool hasSize = false;
    engine::Size size = parseJsonSize(object, &hasSize);
    if (hasSize) node->setContentSize(size);
    auto* layer = nodeCast<ZXLayer>(node);
    if (!layer) return node;
    // Read back from the layer because the parsed size means nothing when the key is missing. The
    // clip area and all backgrounds below follow this value.
    size = layer->getContentSize();
    if (lv::getBool(object, "ClipAble", false))
        layer->setClipArea(engine::Rect(0, 0, size.width, size.height));

    // 1 is a single colour and 2 a gradient; any other value, including the default 0, adds no
    // colour background.
    int combo = lv::getInt(object, "ComboBoxIndex", 0);
    // Meant for 0 to 255: the cast keeps only the low eight bits, so 256 would turn into 0, fully
    // transparent.
    auto alpha = static_cast<uint8_t>(lv::getInt(object, "BackColorAlpha", 255));
    if (combo == 1) {
        engine::Color4B color(parseJsonColor(object, "SingleColor"), alpha);
        addBackground(layer, engine::ColorLayer::create(color, size.width, size.height));
    } else if (combo == 2) {
        engine::Color4B from(parseJsonColor(object, "FirstColor"), alpha);
        engine::Color4B to(parseJsonColor(object, "EndColor"), alpha);
        engine::Vec2 direction = lv::getScale(object, "ColorVector", engine::Vec2(1, 1));
        engine::GradientLayer* gradient = engine::GradientLayer::create(from, to, direction);
        // The gradient is created without a size, unlike the plain colour, so it has to be given
        // the layer's here.
        gradient->setContentSize(size);
        addBackground(layer, gradient);
    }

    // The picture comes in addition to a colour background, not in its place. Both then sit in the
    // protected node with the same z and tag, so the tag does not tell them apart.
    std::string file = lv::getFilePath(object, "FileData");
    if (!file.empty()) {
        engine::Node* picture = nullptr;
        if (lv::getBool(object, "Scale9Enable", false)) {
            if (engine::NineSliceSprite* slices = engine::NineSliceSprite::create(file)) {
                slices->setScale9Enabled(true);
                slices->setContentSize(size);
                slices->setCapInsets(capInsetsOf(object));
                picture = slices;
            }
        } else {
            picture = engine::Sprite::create(file);
        }
        // A picture that cannot be loaded costs only the background; the layer and its children
        // are kept.
        if (picture)
            addBackground(layer, picture);
        else
            engine::log(engine::LogPriority::Debug, kLogTag, "%s: %s", "layer background", file.c_str());
    }
    return node;
}

engine::Node* ZXLayerJson2x::readJsonNodeOptionsSprite(const engine::JsonItem* object, engine::Node* node) {
    // Tested before "LayoutOnly", so a sprite with both flags is skipped along with its subtree.
    if (lv::getBool(object, "EditorOnly", false)) return nullptr;
    if (lv::getBool(object, "LayoutOnly", false)) {
        // Takes the place of the sprite passed in: it draws nothing but can still carry the
        // position and the children. Cascading is turned on so that colour and opacity set on it
        // reach those children.
        engine::Node* plain = engine::Node::create();
        plain->setCascadeColorEnabled(true);
        plain->setCascadeOpacityEnabled(true);
        return plain;
    }
    auto* sprite = nodeCast<ZXSprite>(node);
    if (!sprite) return node;
    std::string file = lv::getFilePath(object, "FileData");
    // Comes before the flips and the blend function so that initialising cannot overwrite them.
    // Without a file the sprite stays as created, yet still gets those settings.
    if (!file.empty()) sprite->initWithFile(file, true);
    sprite->setFlippedX(lv::getBool(object, "FlipX", false));
    sprite->setFlippedY(lv::getBool(object, "FlipY", false));
    sprite->setBlendFunc(parseJsonBlendFunc(object));
    return node;
}

engine::Node* ZXLayerJson2x::readJsonNodeOptionsImageView(const engine::JsonItem* object,
                                                          engine::Node* node) {
    auto* view = nodeCast<ZXSpriteImageView>(node);
    if (!view) return node;
    bool hasSize = false;
    engine::Size size = parseJsonSize(object, &hasSize);
    // Without the key the view keeps the size it already has.
    if (hasSize) view->setContentSize(size);
    if (lv::getBool(object, "Scale9Enable", false)) {
        view->setCapInsets(capInsetsOf(object));
        view->setScale9Enabled(true);
    }
    return node;
}

engine::Node* ZXLayerJson2x::readJsonNodeOptionsLayerJson(const engine::JsonItem* object,
                                                          engine::Node* node) {
    auto* nested = nodeCast<ZXLayerJson2x>(node);
    if (!nested) return node;
    bool hasFile = false;
    std::string file = lv::getFilePath(object, "FileData", &hasFile);
    // A node without the key stays as an empty nested layer, whereas a reference that is there but
    // fails to load drops the node and its subtree.
    if (!hasFile) return node;
    if (!nested->initFromJsonFile(file)) {
        engine::log(engine::LogPriority::Debug, kLogTag, "%s: %s", "skipped nested layout", file.c_str());
        return nullptr;
    }
    return node;
}

engine::Node* ZXLayerJson2x::readJsonNodeOptionsButton(const engine::JsonItem* object, engine::Node* node) {
    auto* button = nodeCast<ZXButton>(node);
    if (!button) return node;
    bool hasNormal = false;
    std::string normal = lv::getFilePath(object, "NormalFileData", &hasNormal);
    // Initialising needs a real path, so the normal picture is tested for being non-empty, while
    // the other two states go by whether their key is there.
    if (!normal.empty()) {
        button->initWithFile(normal, true);
        button->setNormalFileName(normal);
    }
    bool hasDisabled = false;
    std::string disabled = lv::getFilePath(object, "DisabledFileData", &hasDisabled);
    if (hasDisabled) button->setDisabledFileName(disabled);
    bool hasPressed = false;
    std::string pressed = lv::getFilePath(object, "PressedFileData", &hasPressed);
    if (hasPressed) {
        button->setSelectedFileName(pressed);
        // A pressed picture of its own already shows the press. With normal "a.png" and pressed
        // "b.png" the move effect is turned off; with "a.png" for both, or no normal key, it is
        // left as it was.
        if (hasNormal && pressed != normal) button->noClickMoveEffect();
    }

    std::string text = lv::getString(object, "ButtonText");
    std::string font = lv::getFilePath(object, "FontResource");
    engine::Color3B color = parseJsonColor(object, "TextColor");
    int size = lv::getInt(object, "FontSize", 14);
    // With a font file the title is set in one call. Without one, text, size and colour are set
    // singly and the button's font is left alone.
    if (!font.empty()) {
        button->setTitle(text, font, static_cast<float>(size), color);
    } else {
        button->setTitle(text);
        button->setTitleFontSize(static_cast<float>(size));
        button->setTitleColor(color);
    }
    button->setEnabled(lv::getBool(object, "DisplayState", true), true);
    return node;
}

engine::Node* ZXLayerJson2x::readJsonNodeOptionsSpine(const engine::JsonItem* object,
                                                      const std::string& name) {
    // The same two flags as for sprites, checked before any file is touched, so a skeleton that is
    // not shown costs no loading.
    if (lv::getBool(object, "EditorOnly", false)) return nullptr;
    if (lv::getBool(object, "LayoutOnly", false)) {
        engine::Node* plain = engine::Node::create();
        plain->setCascadeColorEnabled(true);
        plain->setCascadeOpacityEnabled(true);
        return plain;
    }
    std::string json = lv::getFilePath(object, "JsonFile");
    if (json.empty()) {
        engine::log(engine::LogPriority::Debug, kLogTag, "%s: %s", "skipped skeleton without a file",
                    name.c_str());
        return nullptr;
    }
    std::string atlas = atlasPathOf(json);
    ZXSkeletonAnimation* skeleton = createSkeletonNode(name, json, atlas);
    if (!skeleton) return nullptr;
    std::string skin = lv::getString(object, "Skin");
    // Set before the animation starts, so its first frame already wears the skin.
    if (!skin.empty()) skeleton->setSkin(skin);
    std::string animation = lv::getString(object, "Animation");
    // "AutoPlay" and "Loop" both default to true: an object with just an "Animation" name plays it
    // in a loop, and one without a name stays still.
    if (lv::getBool(object, "AutoPlay", true) && !animation.empty())
        skeleton->playAnimation(animation, lv::getBool(object, "Loop", true), 0);
    return skeleton;
}

engine::Node* ZXLayerJson2x::readJsonNodeOptionsScrollLayer(const engine::JsonItem* object,
                                                            const std::string& name, JsonNodeType type) {
    // The scroll view keeps its direction under a different key from the other two kinds. Only the
    // exact text "Vertical" scrolls vertically; a missing key or other text means horizontal.
    const char* key = type == JsonNodeType::ScrollView ? "ScrollDirectionType" : "DirectionType";
    bool horizontal = lv::getString(object, key) != "Vertical";
    auto* scroll = dynamic_cast<ZXScrollLayer*>(createJsonNodeByType(name, type, "", "", horizontal));
    if (!scroll) return nullptr;
    // The result can be ignored, since this reader returns the node it was given.
    readJsonNodeOptionsLayer(object, scroll);
    // Has to follow the layer keys, because they are what puts backgrounds into the protected
    // node.
    if (scroll->hasProtectedNode()) scroll->lockLayerJsonBackground();
    scroll->setPagedMode(type == JsonNodeType::PageView);
    return scroll;
}

engine::Node* ZXLayerJson2x::readJsonNodeOptionsLabel(const engine::JsonItem* object, engine::Node* node) {
    auto* label = nodeCast<engine::Label>(node);
    if (!label) return node;
    // The parsed size is applied only with this flag; otherwise "Size" is ignored and the label's
    // dimensions are not touched.
    if (lv::getBool(object, "IsCustomSize", false)) {
        bool hasSize = false;
        engine::Size size = parseJsonSize(object, &hasSize);
        if (hasSize) label->setDimensions(size.width, size.height);
    }
    label->setAlignment(parseJsonTextHAlignment(object), parseJsonTextVAlignment(object));
    int size = lv::getInt(object, "FontSize", 14);
    std::string font = lv::getFilePath(object, "FontResource");
    if (!font.empty()) {
        label->setTTFConfig(engine::TTFConfig(font, static_cast<float>(size)));
        // Outline keys count only together with a font file; on a system font they are ignored.
        if (lv::getBool(object, "OutlineEnabled", false))
            label->enableOutline(engine::Color4B(parseJsonColor(object, "OutlineColor"), 255),
                                 lv::getInt(object, "OutlineSize", 1));
    } else {
        label->setSystemFontSize(static_cast<float>(size));
    }
    // Works with either kind of font. The offset defaults to (2, -2), and the final 0 means no
    // blur.
    if (lv::getBool(object, "ShadowEnabled", false))
        label->enableShadow(
            engine::Color4B(parseJsonColor(object, "ShadowColor"), 255),
            engine::Size(lv::getFloat(object, "ShadowOffsetX", 2), lv::getFloat(object, "ShadowOffsetY", -2)),
            0);
    label->setTextColor(engine::Color4B(parseJsonColor(object, "CColor"), 255));
    // A missing key keeps the text the label already has, while an empty string clears it.
    if (object->get("LabelText")) label->setString(lv::getString(object, "LabelText"));
    return node;
}

engine::Node* ZXLayerJson2x::readJsonNodeOptionsBMFont(const engine::JsonItem* object, engine::Node* node) {
    auto* label = nodeCast<engine::Label>(node);
    if (!label) return node;
    std::string font = lv::getFilePath(object, "LabelBMFontFile_CNB");
    // A font that fails to load is only logged: the label is kept and still gets its text, unlike
    // particles or tile maps, which are dropped.
    if (!font.empty() && !label->setBMFontFilePath(font, engine::Vec2()))
        engine::log(engine::LogPriority::Debug, kLogTag, "%s: %s", "bitmap font", font.c_str());
    if (object->get("LabelText")) label->setString(lv::getString(object, "LabelText"));
    return node;
}

engine::Node* ZXLayerJson2x::readJsonNodeOptionsParticle(const engine::JsonItem* object,
                                                         const std::string& name) {
    std::string file = lv::getFilePath(object, "FileData");
    // The cast turns both a failed creation and a node of another type into null, so one check
    // covers them and the empty path.
    auto* particles = dynamic_cast<engine::ParticleSystem*>(
        file.empty() ? nullptr : createJsonNodeByType(name, JsonNodeType::Particle, file, "", false));
    if (!particles) {
        engine::log(engine::LogPriority::Debug, kLogTag, "%s: %s %s", "skipped particles", name.c_str(),
                    file.c_str());
        return nullptr;
    }
    particles->setBlendFunc(parseJsonBlendFunc(object));
    return particles;
}

engine::Node* ZXLayerJson2x::readJsonNodeOptionsTMXTiledMap(const engine::JsonItem* object,
                                                            const std::string& name) {
    std::string file = lv::getFilePath(object, "FileData");
    // The node is kept whatever its type and no further keys are read here. An empty path skips
    // creation and ends in the same log line as a failed load.
    engine::Node* map =
        file.empty() ? nullptr : createJsonNodeByType(name, JsonNodeType::TMXTiledMap, file, "", false);
    if (!map)
        engine::log(engine::LogPriority::Debug, kLogTag, "%s: %s %s", "skipped tile map", name.c_str(),
                    file.c_str());
    return map;
}
