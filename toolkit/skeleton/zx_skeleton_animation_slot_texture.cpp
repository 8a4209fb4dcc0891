// ZXSkeletonAnimation: replacing a slot's picture.
//
// Two ways. A whole new image becomes a one-region atlas made at run time, whose region
// attachment the slot then shows in the box of the part it replaces. Or new pixels are
// written into the slot's region of the shared atlas page, which every node of the same
// skeleton data shows at once.
//
// A replacement is only swapped in once it is complete: a picture that cannot be loaded
// leaves the old one showing, and the old one is disposed only after the slot no longer
// points at it.
#include <GLES2/gl2.h>

#include <algorithm>
#include <vector>

#include "engine/base/log.h"
#include "engine/render/gl_state_cache.h"
#include "engine/render/image.h"
#include "engine/render/texture2d.h"
#include "engine/render/texture_cache.h"
#include "engine/skeleton/mesh_attachment.h"
#include "engine/skeleton/skeleton_texture_glue.h"
#include "engine/skeleton/skin.h"
#include "engine/skeleton/slot.h"
#include "toolkit/skeleton/zx_skeleton_animation.h"

namespace {

const char* const kTag = "ZXSkeletonAnimation";

// The box a replacement is drawn in, in the slot bone's axes.
struct Box {
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 0, height = 0;
};

// A region's own box; a plain mesh's box around its vertices. False for anything else.
bool boxOf(const engine::Attachment* attachment, Box* box) {
    if (!attachment) return false;
    if (attachment->type() == engine::AttachmentType::Region) {
        auto* region = static_cast<const engine::RegionAttachment*>(attachment);
        *box = {region->x,      region->y,     region->rotation, region->scaleX,
                region->scaleY, region->width, region->height};
        return true;
    }
    if (attachment->type() == engine::AttachmentType::Mesh) {
        auto* mesh = static_cast<const engine::MeshAttachment*>(attachment);
        const std::vector<float>& v = mesh->vertices;
        if (v.size() < 2) return false;
        float minX = v[0], maxX = v[0], minY = v[1], maxY = v[1];
        for (std::size_t i = 0; i + 1 < v.size(); i += 2) {
            minX = std::min(minX, v[i]);
            maxX = std::max(maxX, v[i]);
            minY = std::min(minY, v[i + 1]);
            maxY = std::max(maxY, v[i + 1]);
        }
        *box = {(minX + maxX) / 2, (minY + maxY) / 2, 0, 1, 1, maxX - minX, maxY - minY};
        return true;
    }
    return false;
}

// The atlas text of one page holding one region, named kReplacementName, that covers it.
std::string oneRegionAtlasText(const std::string& page, const std::string& format, float width, float height,
                               bool flip) {
    auto number = [](float value) { return std::to_string(value); };
    std::string text = "\n" + page + "\n";
    text += "format: " + format + "\n";
    text += "filter: Linear,Linear\n";
    text += "repeat: none\n";
    text += std::string(ZXSkeletonAnimation::kReplacementName) + "\n";
    text += "  rotate: false\n";
    text += "  xy: 0, 0\n";
    text += "  size: " + number(width) + ", " + number(height) + "\n";
    text += "  orig: " + number(width) + ", " + number(flip ? -height : height) + "\n";
    text += flip ? "  offset: 0, " + number(-height) + "\n" : "  offset: 0, 0\n";
    text += "  index: -1\n";
    return text;
}

// The picture turned as the atlas packs a rotated region: its top row becomes the right
// column, read downwards. Returns the turned pixels, kept in `out`.
const uint8_t* turnClockwise(const uint8_t* rgba, int width, int height, std::vector<uint8_t>* out) {
    std::vector<uint8_t> turned(static_cast<std::size_t>(width) * height * 4);
    for (int py = 0; py < height; ++py)
        for (int px = 0; px < width; ++px) {
            const uint8_t* from = rgba + (static_cast<std::size_t>(py) * width + px) * 4;
            uint8_t* to = &turned[(static_cast<std::size_t>(px) * height + (height - 1 - py)) * 4];
            std::copy(from, from + 4, to);
        }
    *out = std::move(turned);
    return out->data();
}

}  // namespace

// ---- a whole new image

bool ZXSkeletonAnimation::setSlotTexture(const std::string& slotName, const std::string& file,
                                         const std::string& format, bool flip) {
    engine::Slot* slot = findSlot(slotName);
    if (!slot) {
        engine::log(engine::LogPriority::Warn, kTag, "set slot texture failed: no slot %s", slotName.c_str());
        return false;
    }
    engine::Texture2D* texture = engine::SkeletonTextureMap::get(file);
    if (!texture) texture = engine::TextureCache::getInstance().addImage(file);
    if (!texture) {
        engine::log(engine::LogPriority::Warn, kTag, "set slot texture failed: cannot load %s for slot %s",
                    file.c_str(), slotName.c_str());
        return false;
    }
    return replaceSlotPicture(slot, texture, file, format, flip);
}

bool ZXSkeletonAnimation::setSlotTexture(const std::string& slotName, engine::Texture2D* texture, bool flip) {
    if (!texture) {
        engine::log(engine::LogPriority::Warn, kTag, "set slot texture failed: no texture for slot %s",
                    slotName.c_str());
        return false;
    }
    // The page of the new atlas finds the texture by this name while it is read.
    bool added = engine::SkeletonTextureMap::add(kSlotTextureKey, texture);
    if (!added && engine::SkeletonTextureMap::get(kSlotTextureKey) != texture) {
        engine::log(engine::LogPriority::Warn, kTag, "set slot texture failed: the name %s is taken",
                    kSlotTextureKey);
        return false;
    }
    bool done = setSlotTexture(slotName, kSlotTextureKey, "RGBA8888", flip);
    if (added) engine::SkeletonTextureMap::remove(kSlotTextureKey);
    return done;
}

bool ZXSkeletonAnimation::replaceSlotPicture(engine::Slot* slot, engine::Texture2D* texture,
                                             const std::string& pageName, const std::string& format,
                                             bool flip) {
    const std::string& slotName = slot->data().name;
    const engine::Size size = texture->getContentSize();

    // The box is taken before anything is disposed: the template may be the old replacement.
    Box box;
    if (!boxOf(setupAttachment(*slot), &box) && !boxOf(slot->attachment(), &box)) {
        box.width = size.width;
        box.height = size.height;
    }

    std::string error;
    auto replacement = std::make_unique<SlotAttachment>();
    replacement->slot = slot;
    replacement->atlas =
        engine::Atlas::createFromText(oneRegionAtlasText(pageName, format, size.width, size.height, flip), "",
                                      engine::skeletonTextureLoader(), &error);
    if (!replacement->atlas) {
        engine::log(engine::LogPriority::Warn, kTag, "set slot texture failed for slot %s: %s",
                    slotName.c_str(), error.c_str());
        return false;
    }
    replacement->loader = std::make_unique<engine::AtlasAttachmentLoader>(replacement->atlas);
    engine::Skin owner(kReplacementName);
    replacement->attachment =
        replacement->loader->newRegionAttachment(owner, kReplacementName, kReplacementName, &error);
    if (!replacement->attachment) {
        engine::log(engine::LogPriority::Warn, kTag, "set slot texture failed for slot %s: %s",
                    slotName.c_str(), error.c_str());
        return false;
    }
    engine::RegionAttachment& attachment = *replacement->attachment;
    attachment.x = box.x;
    attachment.y = box.y;
    attachment.rotation = box.rotation;
    attachment.scaleX = box.scaleX;
    attachment.scaleY = box.scaleY;
    attachment.width = box.width;
    attachment.height = box.height;
    replacement->loader->configureAttachment(attachment);
    if (!replacement->atlas->pages().front()->isBound()) {
        engine::log(engine::LogPriority::Warn, kTag,
                    "set slot texture failed for slot %s: page %s has no texture", slotName.c_str(),
                    pageName.c_str());
        return false;
    }
    // Offsets after binding: the region's coordinates come with the page size.
    attachment.updateOffset();

    disposeReplacementOf(slot);
    slot->setAttachment(&attachment);
    _slotAttachments.push_back(std::move(replacement));
    return true;
}

bool ZXSkeletonAnimation::hasSlotTexture(const std::string& slotName) const {
    engine::Slot* slot = findSlot(slotName);
    return slot && std::any_of(_slotAttachments.begin(), _slotAttachments.end(),
                               [slot](const std::unique_ptr<SlotAttachment>& r) { return r->slot == slot; });
}

bool ZXSkeletonAnimation::disposeReplacementOf(const engine::Slot* slot) {
    auto it = std::find_if(_slotAttachments.begin(), _slotAttachments.end(),
                           [slot](const std::unique_ptr<SlotAttachment>& r) { return r->slot == slot; });
    if (it == _slotAttachments.end()) return false;
    engine::RegionAttachment* attachment = (*it)->attachment.get();
    if ((*it)->slot->attachment() == attachment) (*it)->slot->setAttachment(nullptr);
    // Bound nodes that followed the picture follow its bone from now on.
    for (Binding& binding : _boneBindings)
        if (binding.attachment == attachment) binding.attachment = nullptr;
    _slotAttachments.erase(it);
    return true;
}

void ZXSkeletonAnimation::disposeSlotAttachment(const std::string& slotName) {
    if (engine::Slot* slot = findSlot(slotName)) disposeReplacementOf(slot);
}

void ZXSkeletonAnimation::clearSlotTexture(const std::string& slotName) {
    engine::Slot* slot = findSlot(slotName);
    if (!slot) return;
    disposeReplacementOf(slot);
    slot->setAttachment(nullptr);
}

// ---- pixels written into the atlas page

bool ZXSkeletonAnimation::setSlotAttachmentTexture(const std::string& slotName,
                                                   const std::string& attachmentName, engine::Image* image) {
    if (!image) {
        engine::log(engine::LogPriority::Warn, kTag,
                    "set slot attachment texture failed: no image for slot %s", slotName.c_str());
        return false;
    }
    return writeSlotPixels(slotName, attachmentName, image);
}

bool ZXSkeletonAnimation::setSlotAttachmentTexture(const std::string& slotName,
                                                   const std::string& attachmentName,
                                                   const std::string& file) {
    engine::RefPtr<engine::Image> image = engine::Image::make();
    if (!image->initWithImageFile(file)) {
        engine::log(engine::LogPriority::Warn, kTag, "set slot attachment texture failed: cannot load %s",
                    file.c_str());
        return false;
    }
    return writeSlotPixels(slotName, attachmentName, image.get());
}

bool ZXSkeletonAnimation::setSlotAttachmentTexture(const std::string& slotName, const std::string& file) {
    return setSlotAttachmentTexture(slotName, "", file);
}

bool ZXSkeletonAnimation::setSlotAttachmentTextureBlank(const std::string& slotName,
                                                        const std::string& attachmentName) {
    return writeSlotPixels(slotName, attachmentName, nullptr);
}

bool ZXSkeletonAnimation::writeSlotPixels(const std::string& slotName, const std::string& attachmentName,
                                          const engine::Image* image) {
    auto fail = [&](const std::string& why) {
        engine::log(engine::LogPriority::Warn, kTag, "set slot attachment texture failed for slot %s: %s",
                    slotName.c_str(), why.c_str());
        return false;
    };
    engine::Slot* slot = findSlot(slotName);
    if (!slot) return fail("no such slot");

    engine::Attachment* attachment = nullptr;
    if (!attachmentName.empty()) {
        // A misspelt name must not write over whatever the slot shows now.
        attachment = _skeleton->getAttachment(slot->data().index, attachmentName);
        if (!attachment) return fail("no attachment " + attachmentName);
    } else {
        attachment = slot->attachment();
        if (!attachment) attachment = setupAttachment(*slot);
        if (!attachment) return fail("no attachment");
    }

    const engine::AtlasRegion* region = nullptr;
    if (attachment->type() == engine::AttachmentType::Region) {
        region = static_cast<engine::RegionAttachment*>(attachment)->region();
    } else if (attachment->isMesh()) {
        region = static_cast<engine::MeshAttachment*>(attachment)->region();
    } else {
        return fail("attachment " + attachment->name() + " has no picture");
    }
    if (!region || !region->page) return fail("attachment " + attachment->name() + " has no region");
    engine::AtlasPage& page = *region->page;
    engine::Texture2D* texture = page.texture();
    if (!texture) return fail("page " + page.path() + " has no texture");

    // The picture is width x height; a region packed rotated fills height x width pixels.
    const int x = region->x, y = region->y, width = region->width, height = region->height;
    const int footprintW = region->rotate ? height : width, footprintH = region->rotate ? width : height;
    if (width <= 0 || height <= 0 || x < 0 || y < 0 || x + footprintW > texture->getPixelsWide() ||
        y + footprintH > texture->getPixelsHigh())
        return fail("region " + region->name + " lies outside its page");

    std::vector<uint8_t> pixels;
    const uint8_t* data = nullptr;
    if (image) {
        if (!image->getData() || image->getWidth() != width || image->getHeight() != height ||
            image->getDataLen() != static_cast<std::size_t>(width) * height * 4)
            return fail("image is " + std::to_string(image->getWidth()) + " x " +
                        std::to_string(image->getHeight()) + ", region " + region->name + " is " +
                        std::to_string(width) + " x " + std::to_string(height));
        data = image->getData();
        // The page blends as it was loaded: bring the pixels to the same alpha form.
        if (image->hasAlpha() && image->hasPremultipliedAlpha() != page.premultipliedAlpha) {
            engine::RefPtr<engine::Image> copy = engine::Image::make();
            copy->initWithRawData(data, width, height, image->hasPremultipliedAlpha());
            if (page.premultipliedAlpha) {
                copy->premultiplyAlpha();
            } else {
                copy->unpremultiplyAlpha();
            }
            pixels.assign(copy->getData(), copy->getData() + copy->getDataLen());
            data = pixels.data();
        }
    } else {
        pixels.assign(static_cast<std::size_t>(width) * height * 4, 0);
        data = pixels.data();
    }

    if (region->rotate && image) data = turnClockwise(data, width, height, &pixels);

    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    engine::gl::bindTexture2D(0, texture->getName());
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, footprintW, footprintH, GL_RGBA, GL_UNSIGNED_BYTE, data);
    engine::gl::bindTexture2D(0, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    return true;
}
