/*
 * Turns a rectangle's size, scale, rotation and atlas trim into four corners, places them with a
 * bone's matrix and pairs them with texture coordinates. updateOffset caches the corners in
 * _offsets and computeWorldVertices reads only that cache, so a changed field has no effect on the
 * shape until updateOffset runs again. Both outputs list the corners in the same order, which
 * keeps picture and shape matched.
 */
#include "engine/skeleton/region_attachment.h"

#include <cmath>

#include "engine/skeleton/atlas.h"
#include "engine/skeleton/bone.h"

namespace engine {

// Leaves _offsets as they were, so updateOffset must follow before the copied geometry shows.
void RegionAttachment::copyGeometryFrom(const RegionAttachment& other) {
    x = other.x;
    y = other.y;
    scaleX = other.scaleX;
    scaleY = other.scaleY;
    rotation = other.rotation;
    width = other.width;
    height = other.height;
}

void RegionAttachment::updateOffset() {
    // Without a region (or with a degenerate one) the picture fills the whole box.
    float originalW = width, originalH = height, packedW = width, packedH = height, offX = 0, offY = 0;
    if (const AtlasRegion* picture = region();
        picture && picture->originalWidth != 0 && picture->originalHeight != 0) {
        originalW = picture->originalWidth;
        originalH = picture->originalHeight;
        packedW = static_cast<float>(picture->width);
        packedH = static_cast<float>(picture->height);
        offX = picture->offsetX;
        offY = picture->offsetY;
    }
    // With width 100, original width 200, packed width 120, offset 20 and scale 1, unitX is 0.5,
    // so left is -50 + 10 = -40 and right is -40 + 60 = 20: the trimmed margins stay empty.
    float unitX = originalW != 0 ? width / originalW * scaleX : 0;
    float unitY = originalH != 0 ? height / originalH * scaleY : 0;
    float left = -width / 2 * scaleX + offX * unitX;
    float bottom = -height / 2 * scaleY + offY * unitY;
    float right = left + packedW * unitX;
    float top = bottom + packedH * unitY;

    float r = degreesToRadians(rotation), cosR = std::cos(r), sinR = std::sin(r);
    const float corners[8] = {left, bottom, left, top, right, top, right, bottom};
    for (int i = 0; i < 8; i += 2) {
        _offsets[i] = x + corners[i] * cosR - corners[i + 1] * sinR;
        _offsets[i + 1] = y + corners[i] * sinR + corners[i + 1] * cosR;
    }
}

void RegionAttachment::computeWorldVertices(const Bone& bone, float* out, int stride) const {
    for (int i = 0; i < 4; ++i) {
        float ox = _offsets[i * 2], oy = _offsets[i * 2 + 1];
        out[i * stride] = bone.a() * ox + bone.b() * oy + bone.worldX();
        out[i * stride + 1] = bone.c() * ox + bone.d() * oy + bone.worldY();
    }
}

void RegionAttachment::computeUVs(float* out, int stride) const {
    float left = u(), top = v(), right = u2(), bottom = v2();
    // Corners bottom-left, top-left, top-right, bottom-right of the picture.
    float uv[8];
    // For a turned region the picture's left edge, from bottom to top, runs along the region's top
    // edge on the page, from left to right.
    if (regionRotate()) {
        const float turned[8] = {left, top, right, top, right, bottom, left, bottom};
        std::copy(turned, turned + 8, uv);
    } else {
        const float upright[8] = {left, bottom, left, top, right, top, right, bottom};
        std::copy(upright, upright + 8, uv);
    }
    for (int i = 0; i < 4; ++i) {
        out[i * stride] = uv[i * 2];
        out[i * stride + 1] = uv[i * 2 + 1];
    }
}

}  // namespace engine
