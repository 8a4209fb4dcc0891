/*
 * Draws a posed skeleton as a scene node, turning each visible slot into one triangle command. The
 * factories run an init method, and both init paths end in initWithData, which builds the skeleton
 * that the other methods use without a null check, so init must succeed first. The pose methods
 * forward to that skeleton. Drawing takes the pose as it stands and does not update world
 * transforms itself, so updateWorldTransform belongs after pose changes and before the draw.
 */
#include "engine/skeleton/skeleton_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/render/render_command.h"
#include "engine/render/renderer.h"
#include "engine/scene/director.h"
#include "engine/skeleton/atlas.h"
#include "engine/skeleton/mesh_attachment.h"
#include "engine/skeleton/prefetch_trail.h"
#include "engine/skeleton/region_attachment.h"
#include "engine/skeleton/skeleton_json.h"
#include "engine/skeleton/skeleton_texture_glue.h"

namespace engine {
namespace {
const char* const kTag = "skeleton";
// Two triangles, 0-1-2 and 2-3-0, share the edge between corners 0 and 2, so a region needs four
// vertices rather than six.
const uint16_t kQuadIndices[6] = {0, 1, 2, 2, 3, 0};

// The skeletons drawn in a frame, in drawing order.
PrefetchTrail& drawTrail() {
    // Built on the first call and shared by every skeleton node from then on; draw passes it the
    // frame count.
    static PrefetchTrail trail;
    return trail;
}
}  // namespace

SkeletonRenderer::SkeletonRenderer() = default;
SkeletonRenderer::~SkeletonRenderer() = default;

SkeletonRenderer* SkeletonRenderer::createWithData(SkeletonData* data) {
    return createInitialised(new SkeletonRenderer(),
                             [&](SkeletonRenderer* node) { return node->initWithData(data, false); });
}

SkeletonRenderer* SkeletonRenderer::createWithFile(const std::string& jsonPath, const std::string& atlasPath,
                                                   float scale) {
    std::string error;
    // The atlas comes first because the skeleton's attachments are resolved against it. A failure
    // here returns before any node is allocated.
    auto atlas = Atlas::createFromFile(atlasPath, skeletonTextureLoader(), &error);
    if (!atlas) {
        log(LogPriority::Error, kTag, "cannot read skeleton atlas: %s", error.c_str());
        return nullptr;
    }
    return createWithFile(jsonPath, std::move(atlas), scale);
}

SkeletonRenderer* SkeletonRenderer::createWithFile(const std::string& jsonPath, std::shared_ptr<Atlas> atlas,
                                                   float scale) {
    return createInitialised(new SkeletonRenderer(), [&](SkeletonRenderer* node) {
        // The move empties the captured atlas, so this initialiser can do its work only once; a
        // second run would get a null atlas and fail.
        return node->initWithFile(jsonPath, std::move(atlas), scale);
    });
}

bool SkeletonRenderer::initWithData(SkeletonData* data, bool owns) {
    // Null data is rejected before the base node is initialised, and the skeleton is built only
    // once both checks pass.
    if (!data || !Node::init()) return false;
    _data = data;
    _ownsData = owns;
    _skeleton = std::make_unique<Skeleton>(data);
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

bool SkeletonRenderer::initWithFile(const std::string& jsonPath, std::shared_ptr<Atlas> atlas, float scale) {
    if (!atlas) return false;
    // The reader gets its own copy of the pointer, because the atlas is still needed for the node
    // after the read.
    SkeletonJson reader(atlas);
    reader.scale = scale;
    RefPtr<SkeletonData> data = reader.readSkeletonDataFile(jsonPath);
    if (!data) {
        log(LogPriority::Error, kTag, "cannot read skeleton: %s", reader.error().c_str());
        return false;
    }
    // Keeps the atlas with the node, since draw follows attachments to its regions, pages and
    // textures. This happens only after a successful read, so a failed one leaves the member
    // untouched.
    _ownAtlas = std::move(atlas);
    return initWithData(data.get(), true);
}

void SkeletonRenderer::updateWorldTransform() {
    _skeleton->updateWorldTransform();
}
void SkeletonRenderer::setToSetupPose() {
    _skeleton->setToSetupPose();
}
void SkeletonRenderer::setBonesToSetupPose() {
    _skeleton->setBonesToSetupPose();
}
void SkeletonRenderer::setSlotsToSetupPose() {
    _skeleton->setSlotsToSetupPose();
}
Bone* SkeletonRenderer::findBone(const std::string& name) const {
    return _skeleton->findBone(name);
}
Slot* SkeletonRenderer::findSlot(const std::string& name) const {
    return _skeleton->findSlot(name);
}
bool SkeletonRenderer::setSkin(const std::string& name) {
    return _skeleton->setSkin(name);
}

Attachment* SkeletonRenderer::getAttachment(const std::string& slotName,
                                            const std::string& attachmentName) const {
    return _skeleton->getAttachment(slotName, attachmentName);
}

bool SkeletonRenderer::setAttachment(const std::string& slotName, const std::string& attachmentName) {
    return _skeleton->setAttachment(slotName, attachmentName);
}

// Picks the blend factors for a slot. With premultiplied alpha the source colour already carries
// its alpha, so Additive takes it at full strength (GL_ONE) and Normal uses the premultiplied
// pair. Multiply and Screen use the same factors either way.
BlendFunc SkeletonRenderer::blendFunc(SlotBlendMode mode, bool premultipliedAlpha) {
    switch (mode) {
        case SlotBlendMode::Additive:
            return premultipliedAlpha ? BlendFunc{GL_ONE, GL_ONE} : BlendFunc::ADDITIVE;
        case SlotBlendMode::Multiply:
            return {GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA};
        case SlotBlendMode::Screen:
            return {GL_ONE, GL_ONE_MINUS_SRC_COLOR};
        case SlotBlendMode::Normal:
            break;
    }
    return premultipliedAlpha ? BlendFunc::ALPHA_PREMULTIPLIED : BlendFunc::ALPHA_NON_PREMULTIPLIED;
}

// Walks the slots in drawing order, so later slots land over earlier ones. Each slot is filtered,
// coloured, written into the renderer's vertices and then submitted. Slots that show nothing are
// dropped before any vertices are reserved.
void SkeletonRenderer::draw(Renderer* renderer, const Mat4& transform, uint32_t) {
    if (!renderer) return;
    const Color3B& nodeColor = getDisplayedColor();
    const Color4F& skeletonColor = _skeleton->color;
    // The node's and the skeleton's shares of every slot's colour, in the order each
    // slot's product is taken.
    const float baseA = getDisplayedOpacity() / 255.0f * skeletonColor.a;
    // Bytes become fractions here, once for all slots: a node red of 51 and a skeleton red of 0.5
    // give 0.2 * 0.5 = 0.1.
    const float baseR = nodeColor.r / 255.0f * skeletonColor.r;
    const float baseG = nodeColor.g / 255.0f * skeletonColor.g;
    const float baseB = nodeColor.b / 255.0f * skeletonColor.b;
    const float globalZ = getGlobalZOrder();
    // A 2D node's transform is applied while the vertices are written, through the same
    // sums the renderer uses: one pass over them instead of two. The identity and other
    // transforms are left to the renderer. A copy, which the vertex stores cannot alias.
    const Mat4 placed = transform;
    const bool flat = placed.isFlat() && !placed.isIdentity();
    // One command for every slot: the fields that differ are set per slot. Flat transforms
    // are applied while writing, so the command's own stays the identity.
    TrianglesCommand command;
    command.globalZ = globalZ;
    // The transform must be applied in exactly one place. Setting it here for a flat node as well
    // would move the vertices twice.
    if (!flat) command.modelView = transform;
    const std::vector<Slot*>& drawOrder = _skeleton->drawOrder();
    // A null note only skips the noting; nothing drawn below depends on it.
    PrefetchTrail::Note* note = drawTrail().next(Director::getInstance()->getTotalFrames());
    if (note) {
        // The slots first: a note keeps only its first spans.
        note->add(drawOrder.data(), drawOrder.size() * sizeof(Slot*));
        for (Slot* slot : drawOrder)
            note->add(slot, sizeof(Slot));
        _skeleton->noteLines(*note);
    }
    for (Slot* slot : drawOrder) {
        Attachment* attachment = slot->attachment();
        if (!attachment) continue;
        const AtlasRegion* region = nullptr;
        const Color4F* attachmentColor = nullptr;
        RegionAttachment* picture = nullptr;
        MeshAttachment* mesh = nullptr;
        std::size_t vertexCount = 0;
        const uint16_t* indices = nullptr;
        std::size_t indexCount = 0;
        const AttachmentType kind = attachment->type();
        if (kind == AttachmentType::Region) {
            picture = static_cast<RegionAttachment*>(attachment);
            region = picture->region();
            attachmentColor = &picture->color;
            vertexCount = 4;
            indices = kQuadIndices;
            indexCount = 6;
        } else if (Attachment::isMeshKind(kind)) {
            mesh = static_cast<MeshAttachment*>(attachment);
            region = mesh->region();
            attachmentColor = &mesh->color;
            vertexCount = static_cast<std::size_t>(mesh->vertexCount());
            // The command is given the mesh's own index list by pointer, with no copy made.
            indices = mesh->triangles.data();
            indexCount = mesh->triangles.size();
        } else {
            continue;  // bounding boxes are never drawn
        }
        if (!region || !region->page || vertexCount == 0 || indexCount == 0) continue;
        Texture2D* texture = region->page->texture();
        if (!texture) continue;

        const Color4F& slotColor = slot->color;
        float a = baseA * slotColor.a * attachmentColor->a;
        // Checked before the other channels and the vertex work, so a slot faded to zero costs
        // almost nothing.
        if (a <= 0) continue;
        float r = baseR * slotColor.r * attachmentColor->r;
        float g = baseG * slotColor.g * attachmentColor->g;
        float b = baseB * slotColor.b * attachmentColor->b;
        const bool premultiplied = region->page->premultipliedAlpha;
        // Scales by alpha before the cap below, so red 0.8 with alpha 0.5 becomes 0.4. The commas
        // keep all three products under the one condition.
        if (premultiplied) r *= a, g *= a, b *= a;
        // Tints can multiply to more than 1, so each channel is capped before it is turned into a
        // byte colour.
        Color4B color(Color4F(std::min(r, 1.0f), std::min(g, 1.0f), std::min(b, 1.0f), std::min(a, 1.0f)));

        // Positions and texture coordinates go straight into the renderer's vertices.
        float corners[8], uvs[8];
        float* positions = corners;
        float* coords = uvs;
        if (picture) {
            picture->computeWorldVertices(slot->bone(), corners);
            picture->computeUVs(uvs);
        } else {
            // These member buffers are reused from slot to slot and grow only when a mesh needs
            // more room. Each holds an x, y pair per vertex, hence twice the count.
            _positions.resize(vertexCount * 2);
            _uvs.resize(vertexCount * 2);
            mesh->computeWorldVertices(*slot, _positions.data());
            mesh->computeUVs(_uvs.data());
            // Taken after the resizes, which may move the storage.
            positions = _positions.data();
            coords = _uvs.data();
        }
        // Reserves exactly the count that the loop fills, so no reserved vertex is left unwritten.
        Vertex* vertices = renderer->reserveVertices(vertexCount);
        for (std::size_t i = 0; i < vertexCount; ++i) {
            Vertex& v = vertices[i];
            // Coordinates are packed in pairs: vertex 2 reads elements 4 and 5.
            Vec2 p(positions[i * 2], positions[i * 2 + 1]);
            if (flat) p = placed.transformPoint(p);
            v.position = Vec3(p.x, p.y, 0);
            v.color = color;
            v.texCoord = {coords[i * 2], coords[i * 2 + 1]};
        }
        // The command is reused, so texture, blend and triangles must all be set again here or the
        // previous slot's values would carry over.
        command.texture = texture;
        command.blend = blendFunc(slot->data().blendMode, premultiplied);
        command.triangles = {vertices, vertexCount, indices, indexCount};
        renderer->addCommand(command);
    }
}

// Scales the skeleton's bounds and offsets them by the node's position; no other part of the
// node's transform enters the result.
Rect SkeletonRenderer::getBoundingBox() const {
    float minX, minY, maxX, maxY;
    const Vec2& position = getPosition();
    // Without bounds the result is an empty rectangle at the node's position, and the four unset
    // floats are never read.
    if (!_skeleton->getBounds(&minX, &minY, &maxX, &maxY)) return Rect(position, Size());
    float sx = getScaleX(), sy = getScaleY();
    // A mirrored axis swaps the ends; the box is always the one from the smaller to the larger.
    float x0 = position.x + minX * sx, x1 = position.x + maxX * sx;
    float y0 = position.y + minY * sy, y1 = position.y + maxY * sy;
    return Rect(std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0), std::abs(y1 - y0));
}

}  // namespace engine
