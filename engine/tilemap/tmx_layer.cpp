/*
 * Turns one layer's grid of gids into textured quads and hands them to the renderer, one command
 * per tileset in use. Creation copies the map's tilesets and the layer's data, then build() makes
 * the batches and their quads, and updateColor() tints them. Changing a cell stores the new gid
 * and builds everything again. Batches point into the layer's own tileset list, so that list must
 * not change while they exist.
 */
#include "engine/tilemap/tmx_layer.h"

#include <utility>

#include "engine/base/log.h"
#include "engine/render/gl_program.h"
#include "engine/render/gl_program_state.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_cache.h"

namespace engine {

// Copies the map's fields one by one and leaves its layers out, so the cell arrays of the whole
// map are not duplicated in each layer node. Until autorelease() the node belongs to this
// function, which is why a failure deletes it directly.
TMXLayer* TMXLayer::create(const TMXMapInfo& map, const TMXLayerInfo& layer) {
    auto* node = new TMXLayer();
    node->_map.path = map.path;
    node->_map.width = map.width;
    node->_map.height = map.height;
    node->_map.tileSize = map.tileSize;
    node->_map.tilesets = map.tilesets;
    node->_info = layer;
    node->_tileSize = map.tileSize;
    if (!node->init() || !node->build()) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

// Matches by address, which works because tilesetForGid() returns pointers into the same
// _map.tilesets that the batches refer to. The result points into _batches and is stale once that
// vector grows or is cleared.
TMXLayer::Batch* TMXLayer::batchFor(uint32_t gid) {
    const TMXTilesetInfo* tileset = _map.tilesetForGid(gid);
    if (!tileset) return nullptr;
    for (Batch& b : _batches)
        if (b.tileset == tileset) return &b;
    return nullptr;
}

bool TMXLayer::build() {
    setContentSize(Size(_info.width * _tileSize.width, _info.height * _tileSize.height));
    setPosition(_info.offset.x, -_info.offset.y);  // the file's offsets grow downwards
    setVisible(_info.visible);
    setOpacity(_info.opacity);
    setCascadeOpacityEnabled(true);
    _batches.clear();
    // A tileset gets a batch, and its picture is loaded, when at least one cell uses it; a missing
    // picture for an unused tileset therefore does not fail the layer.
    for (const TMXTilesetInfo& tileset : _map.tilesets) {
        bool used = false;
        for (uint32_t gid : _info.gids)
            if (_map.tilesetForGid(gid) == &tileset) {
                used = true;
                break;
            }
        if (!used) continue;
        Batch batch;
        batch.tileset = &tileset;
        batch.texture = TextureCache::getInstance().addImage(tileset.imagePath);
        if (!batch.texture) {
            log(LogPriority::Error, "TMX",
                "cannot create tile map %s: layer %s: tileset picture %s cannot be loaded", _map.path.c_str(),
                _info.name.c_str(), tileset.imagePath.c_str());
            return false;
        }
        _batches.push_back(std::move(batch));
    }
    for (Batch& b : _batches)
        b.quads.clear();
    // Rows go from top to bottom, so within a batch a tall tile comes after the tiles of the row
    // above that it overlaps.
    for (int row = 0; row < _info.height; ++row) {
        for (int column = 0; column < _info.width; ++column) {
            uint32_t gid = _info.gidAt(column, row);
            // Flip bits without a tile number still mean an empty cell.
            if ((gid & ~TMXMapInfo::kFlipMask) == 0) continue;
            Batch* batch = batchFor(gid);
            if (!batch) continue;
            const TMXTilesetInfo& tileset = *batch->tileset;
            Rect rect = tileset.getRectForGid(gid);
            float texW = static_cast<float>(batch->texture->getPixelsWide());
            float texH = static_cast<float>(batch->texture->getPixelsHigh());
            // Texture corners: u from left to right, v from top to bottom.
            float u0 = rect.getMinX() / texW, u1 = rect.getMaxX() / texW;
            float v0 = rect.getMinY() / texH, v1 = rect.getMaxY() / texH;
            TexCoord tl{u0, v0}, tr{u1, v0}, bl{u0, v1}, br{u1, v1};
            // The diagonal flip must come before the other two. Diagonal plus horizontal puts the
            // picture's top-left corner at the quad's top right, a quarter turn clockwise; in the
            // other order the turn would go the opposite way.
            if (gid & TMXMapInfo::kFlippedDiagonally) std::swap(tr, bl);
            if (gid & TMXMapInfo::kFlippedHorizontally) {
                std::swap(tl, tr);
                std::swap(bl, br);
            }
            if (gid & TMXMapInfo::kFlippedVertically) {
                std::swap(tl, bl);
                std::swap(tr, br);
            }
            Vec2 origin = getPositionAt(column, row);
            // The quad takes the tileset's tile size, not the map's: a 32x64 tile in a 32x32 map
            // reaches one cell above its own.
            float w = tileset.tileSize.width, h = tileset.tileSize.height;
            Quad q;
            q.tl = {Vec3(origin.x, origin.y + h, 0), Color4B::WHITE, tl};
            q.bl = {Vec3(origin.x, origin.y, 0), Color4B::WHITE, bl};
            q.tr = {Vec3(origin.x + w, origin.y + h, 0), Color4B::WHITE, tr};
            q.br = {Vec3(origin.x + w, origin.y, 0), Color4B::WHITE, br};
            batch->quads.push_back(q);
        }
    }
    // The new quads are white until this applies the node's displayed colour and opacity.
    updateColor();
    return true;
}

// Flips the row, since rows count down and y grows up: with 10 rows of height 32, row 0 starts at
// y 288 and row 9 at 0.
Vec2 TMXLayer::getPositionAt(int column, int row) const {
    return Vec2(column * _tileSize.width, (_info.height - 1 - row) * _tileSize.height);
}

void TMXLayer::setTileGID(uint32_t gid, int column, int row) {
    if (column < 0 || row < 0 || column >= _info.width || row >= _info.height) return;
    _info.gids[static_cast<std::size_t>(row) * static_cast<std::size_t>(_info.width) +
               static_cast<std::size_t>(column)] = gid;
    if (gid != 0 && !batchFor(gid)) {
        const TMXTilesetInfo* tileset = _map.tilesetForGid(gid);
        if (tileset) {
            Batch batch;
            batch.tileset = tileset;
            batch.texture = TextureCache::getInstance().addImage(tileset->imagePath);
            if (batch.texture) _batches.push_back(std::move(batch));
        }
    }
    build();
}

void TMXLayer::updateColor() {
    const Color3B& c = getDisplayedColor();
    uint8_t a = getDisplayedOpacity();
    for (Batch& b : _batches) {
        // Premultiplied textures need the tint scaled by alpha too, to match the blend function
        // chosen in draw(): red 200 at alpha 128 becomes 100.
        bool premultiplied = b.texture && b.texture->hasPremultipliedAlpha();
        Color4B color =
            premultiplied ? Color4B(static_cast<uint8_t>(c.r * a / 255), static_cast<uint8_t>(c.g * a / 255),
                                    static_cast<uint8_t>(c.b * a / 255), a)
                          : Color4B(c, a);
        for (Quad& q : b.quads)
            q.tl.color = q.bl.color = q.tr.color = q.br.color = color;
    }
}

void TMXLayer::draw(Renderer* renderer, const Mat4& transform, uint32_t) {
    if (!renderer) return;
    GLProgramState* state = getGLProgramState();
    if (!state)
        state = GLProgramState::getOrCreateWithGLProgramName(
            GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
    for (Batch& b : _batches) {
        if (b.quads.empty()) continue;
        QuadCommand command;
        command.globalZ = getGlobalZOrder();
        command.texture = b.texture.get();
        command.programState = state;
        command.blend = b.texture->hasPremultipliedAlpha() ? BlendFunc::ALPHA_PREMULTIPLIED
                                                           : BlendFunc::ALPHA_NON_PREMULTIPLIED;
        // A pointer into the batch's vector, not a copy; rebuilding the batch makes it stale.
        command.quads = b.quads.data();
        command.quadCount = b.quads.size();
        command.modelView = transform;
        renderer->addCommand(command);
    }
}

}  // namespace engine
