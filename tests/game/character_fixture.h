#pragma once
// Test support of the character model: the generated heroine standing in a layout with
// every placeholder the setters look for, on a screen tall enough to show her whole,
// with the game state loaded, and GL read-back of atlas pages.

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/math/color.h"
#include "engine/render/sprite.h"
#include "engine/render/texture2d.h"
#include "engine/scene/node.h"
#include "engine/skeleton/atlas.h"
#include "engine/skeleton/attachment.h"
#include "engine/skeleton/mesh_attachment.h"
#include "engine/skeleton/region_attachment.h"
#include "engine/skeleton/slot.h"
#include "game/m_model_manager.h"
#include "game/m_utils.h"
#include "toolkit/layout/zx_layer_json_2x.h"
#include "toolkit/nodes/nodes_test_support.h"
#include "toolkit/skeleton/zx_skeleton_animation.h"
#include "toolkit/skeleton/zx_skeleton_data_cache.h"

namespace character_test {

const char* const kHeroine = "game/skeleton/model/model";

// An empty layout whose registry the fixture fills, as a scene's layout file would.
class CharacterLayout : public ZXLayerJson2x {
  public:
    static CharacterLayout* create() {
        CharacterLayout* layer = createEmptyOf<CharacterLayout>();
        if (layer) layer->autorelease();
        return layer;
    }
};

// The pixels of a texture's rectangle (x, y from the first row of its data), read back
// through a frame buffer.
inline std::vector<engine::Color4B> readTexture(engine::Texture2D* texture, int x, int y, int width,
                                                int height) {
    std::vector<engine::Color4B> pixels(static_cast<std::size_t>(width) * height);
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLuint buffer = 0;
    glGenFramebuffers(1, &buffer);
    glBindFramebuffer(GL_FRAMEBUFFER, buffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture->getName(), 0);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    glDeleteFramebuffers(1, &buffer);
    return pixels;
}

// The page region of the slot's current attachment (region or mesh), or null.
inline const engine::AtlasRegion* regionShownBy(ZXSkeletonAnimation* skeleton, const std::string& slot) {
    engine::Slot* found = skeleton->findSlot(slot);
    engine::Attachment* attachment = found ? found->attachment() : nullptr;
    if (!attachment) return nullptr;
    if (attachment->type() == engine::AttachmentType::Region)
        return static_cast<engine::RegionAttachment*>(attachment)->region();
    if (attachment->isMesh()) return static_cast<engine::MeshAttachment*>(attachment)->region();
    return nullptr;
}

// The colour at the middle of the slot's region in its page.
inline engine::Color4B pageCentreOf(ZXSkeletonAnimation* skeleton, const std::string& slot) {
    const engine::AtlasRegion* region = regionShownBy(skeleton, slot);
    if (!region || !region->page || !region->page->texture()) return engine::Color4B(1, 2, 3, 4);
    return readTexture(region->page->texture(), region->x + region->width / 2, region->y + region->height / 2,
                       1, 1)
        .front();
}

// The colour at the middle of a picture file, premultiplied as pages are.
inline engine::Color4B fileCentreOf(const std::string& file) {
    engine::RefPtr<engine::Image> image = engine::Image::make();
    if (!image->initWithImageFile(file)) return engine::Color4B(1, 2, 3, 4);
    const uint8_t* p =
        image->getData() +
        (static_cast<std::size_t>(image->getHeight() / 2) * image->getWidth() + image->getWidth() / 2) * 4;
    if (image->hasPremultipliedAlpha()) return engine::Color4B(p[0], p[1], p[2], p[3]);
    return engine::Color4B(p[0] * p[3] / 255, p[1] * p[3] / 255, p[2] * p[3] / 255, p[3]);
}

// The page path of the whole image the slot shows, "" when it shows no replacement.
inline std::string wholeImageOf(ZXSkeletonAnimation* skeleton, const std::string& slot) {
    engine::Slot* found = skeleton->findSlot(slot);
    engine::Attachment* attachment = found ? found->attachment() : nullptr;
    if (!attachment || attachment->name() != ZXSkeletonAnimation::kReplacementName) return "";
    const engine::AtlasRegion* region = static_cast<engine::RegionAttachment*>(attachment)->region();
    return region && region->page ? region->page->path() : "";
}

// The heroine ("model") in the container "modelRect" of a layout that holds every
// placeholder, on a 600 x 1000 screen where a point is a pixel; she stands at (300, 80).
class CharacterTest : public nodes_test::PixelTest {
  protected:
    static constexpr const char* kPlaceholders[] = {"cloak",  "deco01", "deco02", "deco03", "h",
                                                    "ga",     "gb",     "gb_up",  "gc",     "a_up",
                                                    "a_down", "b_up",   "b_down", "c",      "d"};

    CharacterTest() : PixelTest(engine::Size(600, 1000), engine::Size(600, 1000)) {
        MUtils::initAllData();
        layout = CharacterLayout::create();
        scene->addChild(layout);
        container = engine::Node::create();
        layout->addChild(container);
        layout->addSubNode("modelRect", container);
        // The cloak hangs behind her; the other placeholders stand in front.
        addPlaceholder("cloak")->setLocalZOrder(-1);
        model = ZXSkeletonAnimation::createWithFile(kHeroine);
        EXPECT_TRUE(model) << "run tools/make-character";
        if (!model) return;
        model->setPosition(300, 80);
        container->addChild(model);
        layout->addSubNode("model", model);
        for (const char* name : kPlaceholders)
            addPlaceholder(name);
        mask = engine::Sprite::create("base/none.png");
        container->addChild(mask);
        layout->addSubNode("mask", mask);
        manager.setModelAnimation(model);
    }

    engine::Node* addPlaceholder(const char* name) {
        engine::Node* placeholder = engine::Node::create();
        placeholder->setName(name);
        container->addChild(placeholder);
        layout->addSubNode(name, placeholder);
        return placeholder;
    }
    // The skeleton standing in for the placeholder now, null when it is something else.
    ZXSkeletonAnimation* skeletonAt(const std::string& placeholder) const {
        return dynamic_cast<ZXSkeletonAnimation*>(layout->getSubNode(placeholder));
    }
    // Whether that skeleton was made from the base name's files.
    static bool isMadeFrom(ZXSkeletonAnimation* node, const std::string& base) {
        return node && node->getZXSkeletonData() &&
               node->getZXSkeletonData() ==
                   ZXSkeletonDataCache::getInstance()->getSkeletonData(base + ".json");
    }
    static engine::Vec2 worldOf(engine::Node* node) {
        return node->getParent()->convertToWorldSpace(node->getPosition());
    }

    CharacterLayout* layout = nullptr;
    engine::Node* container = nullptr;
    ZXSkeletonAnimation* model = nullptr;
    engine::Sprite* mask = nullptr;
    MModelManager manager;
};

}  // namespace character_test
