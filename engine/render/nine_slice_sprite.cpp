/*
 * Draws a picture stretched to the node's size while its borders keep their own size, by cutting
 * it into a grid of nine quads. The create and init variants find a texture and rectangle and end
 * in initWithTexture, which resets the shared fields. Setters that affect the geometry or vertex
 * colours just mark it dirty; rebuild() then computes vertices and indices when draw() or
 * getVertices() next needs them. draw() passes that geometry to the renderer with a shader and
 * blend function chosen to suit the sprite.
 */
#include "engine/render/nine_slice_sprite.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/render/gl_program_state.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_frame_cache.h"
#include "engine/render/texture_cache.h"

namespace engine {

namespace {

// Cut positions along one side: 0, first border, size - second border, size. Borders
// that do not fit shrink in proportion.
void cuts(float size, float first, float second, float out[4]) {
    // For size 30 with borders 20 and 40, the total of 60 is too large, so they shrink to 10 and
    // 20. The cuts become 0, 10, 10, 30 and the middle strip has no width.
    float borders = first + second;
    if (borders > size && borders > 0) {
        first = size * first / borders;
        second = size * second / borders;
    }
    out[0] = 0;
    out[1] = first;
    out[2] = size - second;
    out[3] = size;
}

}  // namespace

NineSliceSprite* NineSliceSprite::create() {
    return createInitialised(new NineSliceSprite(), [](NineSliceSprite* s) { return s->init(); });
}

NineSliceSprite* NineSliceSprite::create(const std::string& file) {
    return createInitialised(new NineSliceSprite(),
                             [&](NineSliceSprite* s) { return s->initWithFile(file); });
}

NineSliceSprite* NineSliceSprite::create(const std::string& file, const Rect& rect) {
    return createInitialised(new NineSliceSprite(),
                             [&](NineSliceSprite* s) { return s->initWithFile(file, rect); });
}

NineSliceSprite* NineSliceSprite::create(const std::string& file, const Rect& rect, const Rect& capInsets) {
    return createInitialised(new NineSliceSprite(),
                             [&](NineSliceSprite* s) { return s->initWithFile(file, rect, capInsets); });
}

NineSliceSprite* NineSliceSprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    return createInitialised(new NineSliceSprite(),
                             [&](NineSliceSprite* s) { return s->initWithSpriteFrame(frame, capInsets); });
}

NineSliceSprite* NineSliceSprite::createWithSpriteFrameName(const std::string& name, const Rect& capInsets) {
    return createInitialised(new NineSliceSprite(),
                             [&](NineSliceSprite* s) { return s->initWithSpriteFrameName(name, capInsets); });
}

bool NineSliceSprite::init() {
    // Without a texture the sprite is valid but has no geometry, so draw() adds no command.
    return initWithTexture(nullptr, Rect(), false, Rect());
}

bool NineSliceSprite::initWithFile(const std::string& file) {
    Texture2D* texture = TextureCache::getInstance().addImage(file);
    if (!texture) return false;
    return initWithTexture(texture, Rect(Vec2(), texture->getContentSize()), false, Rect());
}

bool NineSliceSprite::initWithFile(const std::string& file, const Rect& rect) {
    // Empty insets are passed on and stand for the middle third when the geometry is built.
    return initWithFile(file, rect, Rect());
}

bool NineSliceSprite::initWithFile(const std::string& file, const Rect& rect, const Rect& capInsets) {
    Texture2D* texture = TextureCache::getInstance().addImage(file);
    if (!texture) return false;
    // A rectangle of zero size selects the whole texture.
    Rect r = rect.size.isZero() ? Rect(Vec2(), texture->getContentSize()) : rect;
    return initWithTexture(texture, r, false, capInsets);
}

bool NineSliceSprite::initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    if (!frame) {
        log(LogPriority::Error, "render", "nine-slice sprite: no sprite frame");
        return false;
    }
    // The rotated flag has to travel with the rectangle, since it changes how rebuild() maps
    // picture positions into the texture.
    return initWithTexture(frame->getTexture(), frame->getRect(), frame->isRotated(), capInsets);
}

bool NineSliceSprite::initWithSpriteFrameName(const std::string& name, const Rect& capInsets) {
    SpriteFrame* frame = SpriteFrameCache::getInstance().getSpriteFrameByName(name);
    if (!frame) {
        log(LogPriority::Error, "render", "nine-slice sprite: no sprite frame named %s", name.c_str());
        return false;
    }
    return initWithSpriteFrame(frame, capInsets);
}

bool NineSliceSprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                      const Rect& capInsets) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    _texture = texture;
    _rect = rect;
    _rotated = rotated;
    _capInsets = capInsets;
    // Blend function and vertex colours must agree on the alpha form of the texture. A sprite
    // without a texture is treated as premultiplied.
    bool premultiplied = !texture || texture->hasPremultipliedAlpha();
    _blendFunc = premultiplied ? BlendFunc::ALPHA_PREMULTIPLIED : BlendFunc::ALPHA_NON_PREMULTIPLIED;
    _opacityModifyRGB = premultiplied;
    // The node starts at the picture's natural size; a later setContentSize stretches it.
    Node::setContentSize(rect.size);
    _dirty = true;
    return true;
}

void NineSliceSprite::setCapInsets(const Rect& insets) {
    _capInsets = insets;
    _dirty = true;
}

void NineSliceSprite::setScale9Enabled(bool enabled) {
    _scale9Enabled = enabled;
    _dirty = true;
}

void NineSliceSprite::setContentSize(const Size& size) {
    Node::setContentSize(size);
    _dirty = true;
}

void NineSliceSprite::setState(State state) {
    // No rebuild is needed, because the state affects just the shader picked in draw().
    _state = state;
}

void NineSliceSprite::setOpacityModifyRGB(bool modify) {
    _opacityModifyRGB = modify;
    _dirty = true;
}

void NineSliceSprite::updateColor() {
    // Colour and opacity are baked into the vertices, so a change to either needs new ones.
    _dirty = true;
}

const std::vector<Vertex>& NineSliceSprite::getVertices() const {
    if (_dirty) rebuild();
    return _vertices;
}

void NineSliceSprite::rebuild() const {
    // Cleared before the early return, so a sprite with nothing to show is not rebuilt on every
    // draw. The old vertices are emptied first and cannot be drawn by mistake.
    _dirty = false;
    _vertices.clear();
    _indices.clear();
    const Size& content = getContentSize();
    float w = _rect.size.width, h = _rect.size.height;
    if (!_texture || w <= 0 || h <= 0) return;

    // Borders in picture pixels; zero insets mean the middle third.
    Rect insets = _capInsets.size.isZero() && _capInsets.origin.isZero() ? Rect(w / 3, h / 3, w / 3, h / 3)
                                                                         : _capInsets;
    // The insets describe the stretchable centre, and the borders are what is left around it. A
    // picture 30 wide with a centre at x 10 and width 12 has a left border of 10 and a right
    // border of 30 - 22 = 8. Clamping right to w - left keeps the two from overlapping.
    float left = std::clamp(insets.origin.x, 0.0f, w);
    float top = std::clamp(insets.origin.y, 0.0f, h);
    float right = std::clamp(w - insets.getMaxX(), 0.0f, w - left);
    float bottom = std::clamp(h - insets.getMaxY(), 0.0f, h - top);

    // Picture cuts (x from the left, y from the top) and node cuts (y from the bottom).
    float px[4] = {0, left, w - right, w};
    float pyTop[4] = {0, top, h - bottom, h};
    float nx[4], ny[4];
    // With those borders and a node 100 wide, the node cuts are 0, 10, 92, 100 against picture
    // cuts 0, 10, 22, 30: the middle grows from 12 to 82 and the borders stay.
    cuts(content.width, left, right, nx);
    // Node y grows upwards, so the bottom border goes first here, the reverse of the order in
    // pyTop.
    cuts(content.height, bottom, top, ny);
    int n = _scale9Enabled ? 4 : 2;
    // With two cuts per side the grid is a single quad, so the second entry must be the far edge
    // instead of the first border.
    if (!_scale9Enabled) {
        px[1] = w;
        pyTop[1] = h;
        nx[1] = content.width;
        ny[1] = content.height;
    }

    float texW = static_cast<float>(_texture->getPixelsWide());
    float texH = static_cast<float>(_texture->getPixelsHigh());
    Color3B c = getDisplayedColor();
    uint8_t a = getDisplayedOpacity();
    Color4B color(c, a);
    // Scales colour by opacity as premultiplied blending expects, with the same rounding as the
    // image pixels: red 200 at opacity 128 becomes 100.
    if (_opacityModifyRGB)
        color = Color4B(Image::premultiplied(c.r, a), Image::premultiplied(c.g, a),
                        Image::premultiplied(c.b, a), a);

    for (int j = 0; j < n; ++j) {                                   // rows from the bottom of the node
        // Row 0 is the bottom of the node and takes the last picture cut, h; row 3 takes 0. This
        // turns picture rows, counted from the top, to match the node.
        float pictureY = n == 4 ? pyTop[3 - j] : (j == 0 ? h : 0);  // the matching picture row from its top
        for (int i = 0; i < n; ++i) {                               // columns from the left
            Vertex v;
            v.position = Vec3(nx[i], ny[j], 0);
            v.color = color;
            float pictureX = px[i];
            // The rectangle's size is that of the upright picture, so its height runs along
            // texture x. With origin (100, 50) and h 20, the picture's top left corner is read
            // from texture pixel (120, 50).
            if (_rotated) {
                // Stored turned clockwise: picture x runs down the texture, picture y leftwards.
                v.texCoord = {(_rect.origin.x + (h - pictureY)) / texW, (_rect.origin.y + pictureX) / texH};
            } else {
                v.texCoord = {(_rect.origin.x + pictureX) / texW, (_rect.origin.y + pictureY) / texH};
            }
            _vertices.push_back(v);
        }
    }
    // Neighbouring quads share vertices, so the full grid needs 16 vertices and 9 x 6 = 54
    // indices.
    for (int j = 0; j + 1 < n; ++j)
        for (int i = 0; i + 1 < n; ++i) {
            // Vertices were stored row by row from the bottom. For j 1 and i 2 in a grid of 4, bl
            // is 6, br 7, tl 10 and tr 11.
            auto bl = static_cast<uint16_t>(j * n + i);
            auto br = static_cast<uint16_t>(bl + 1);
            auto tl = static_cast<uint16_t>(bl + n);
            auto tr = static_cast<uint16_t>(tl + 1);
            // Both triangles run counter-clockwise with y up and share the edge from bl to tr.
            _indices.insert(_indices.end(), {tl, bl, tr, tr, bl, br});
        }
}

void NineSliceSprite::draw(Renderer* renderer, const Mat4& transform, uint32_t) {
    if (!renderer) return;
    if (_dirty) rebuild();
    if (_vertices.empty()) return;
    TrianglesCommand command;
    command.globalZ = getGlobalZOrder();
    command.texture = _texture.get();
    // Grey takes precedence over a program state set on the node; the default shader is used when
    // the node has none.
    if (_state == State::GRAY)
        command.programState = GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_GRAYSCALE);
    else if (!(command.programState = getGLProgramState()))
        command.programState = GLProgramState::getOrCreateWithGLProgramName(
            GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
    command.blend = _blendFunc;
    // The command is given pointers into this sprite's own vectors, and rebuild() clears and
    // refills those vectors.
    command.triangles = {_vertices.data(), _vertices.size(), _indices.data(), _indices.size()};
    // Vertex positions are in node space, so a moved node needs a new transform here but no
    // rebuild.
    command.modelView = transform;
    renderer->addCommand(command);
}

}  // namespace engine
