/*
 * Lays text out into textured quads, one list per atlas page, and queues them for drawing. Changes
 * to text, font or layout end in relayout(), which settles the size, fetches the atlas, runs the
 * layout and rebuilds the quads. Colour changes need only updateColor(), which repaints the
 * corners of the existing quads, or a uniform that draw() sets. draw() picks the shader program
 * and adds a command for each page in use, the shadow's ahead of the text's.
 */
#include "engine/text/label.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/render/gl_program.h"
#include "engine/render/gl_program_cache.h"
#include "engine/render/gl_program_state.h"
#include "engine/render/renderer.h"
#include "engine/render/texture2d.h"
#include "engine/text/font_atlas_cache.h"
#include "engine/text/system_font.h"
#include "engine/text/utf8.h"

namespace engine {
namespace {

const char* const kTag = "Label";

// A size that is no number of points (not a number, beyond int) becomes 0, which no font takes.
int wholePoints(float size) {
    // A NaN fails both comparisons, and a float outside int's range must not reach the cast, whose
    // result would be undefined. Fractions are cut, so 23.9 gives 23; negative sizes pass through.
    return size > -2147483520.0f && size < 2147483520.0f ? static_cast<int>(size) : 0;
}

Vec4 toVec4(const Color4B& c) {
    return Vec4(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
}

}  // namespace

// Stores and decodes the text without laying it out. The factories set their alignment and size
// limits next, then lay out once, through relayout() or a font setter.
Label* Label::make(const std::string& text) {
    return createInitialised(new Label(), [&](Label* label) {
        if (!label->init()) return false;
        label->_text = text;
        label->_codePoints = utf8ToUtf32(text);
        return true;
    });
}

Label* Label::create() {
    Label* label = make();
    if (label) label->relayout();
    return label;
}

bool Label::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setCascadeOpacityEnabled(true);
    return true;
}

Label::~Label() = default;

// Unlike the TrueType and bitmap factories, this one still returns a label when no atlas can be
// had; that label takes `dimensions` as its content size and draws nothing.
Label* Label::createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlignment,
                                   TextVAlignment vAlignment) {
    Label* label = make(text);
    if (!label) return nullptr;
    label->_systemFontName = fontName;
    label->_systemFontSize = fontSize;
    label->_dimensions = dimensions;
    label->_hAlignment = hAlignment;
    label->_vAlignment = vAlignment;
    label->relayout();
    return label;
}

Label* Label::createWithTTF(const TTFConfig& config, const std::string& text, TextHAlignment hAlignment,
                            float maxLineWidth) {
    Label* label = make(text);
    if (!label) return nullptr;
    label->_hAlignment = hAlignment;
    label->_maxLineWidth = maxLineWidth;
    if (!label->setTTFConfig(config)) return nullptr;
    return label;
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    Label* label = make(text);
    if (!label) return nullptr;
    label->_dimensions = dimensions;
    label->_hAlignment = hAlignment;
    label->_vAlignment = vAlignment;
    if (!label->setTTFConfig(TTFConfig(fontFile, fontSize))) return nullptr;
    return label;
}

Label* Label::createWithBMFont(const std::string& fntFile, const std::string& text, TextHAlignment hAlignment,
                               float maxLineWidth, const Vec2& imageOffset) {
    Label* label = make(text);
    if (!label) return nullptr;
    label->_hAlignment = hAlignment;
    label->_maxLineWidth = maxLineWidth;
    if (!label->setBMFontFilePath(fntFile, imageOffset)) return nullptr;
    return label;
}

// Size and outline count only for TrueType files; a bitmap font is found by its file alone. The
// system font goes through the TrueType cache under its own path, so a TTF label using the same
// file, size and outline shares its atlas.
FontAtlas* Label::atlasFor(FontKind kind, const std::string& file, int size, int outline) const {
    FontAtlasCache& cache = FontAtlasCache::getInstance();
    switch (kind) {
        case FontKind::BMFont:
            return cache.getFontAtlasFNT(file);
        case FontKind::TTF:
            return cache.getFontAtlasTTF(file, size, outline);
        case FontKind::System: {
            std::string path = systemFontPath();
            return path.empty() ? nullptr : cache.getFontAtlasTTF(path, size, outline);
        }
    }
    return nullptr;
}

bool Label::setTTFConfig(const TTFConfig& config) {
    int size = wholePoints(config.fontSize);
    int outline = std::max(0, config.outlineSize);
    // The atlas is asked for before any field changes, so a font that cannot be used leaves the
    // label as it was. relayout() then finds it in the cache, or takes a smaller one when the text
    // has to shrink.
    if (!atlasFor(FontKind::TTF, config.fontFilePath, size, outline)) {
        log(LogPriority::Error, kTag, "cannot use font %s at size %d; the label keeps its font",
            config.fontFilePath.c_str(), size);
        return false;
    }
    _kind = FontKind::TTF;
    _ttfFile = config.fontFilePath;
    // The whole size is kept, so getTTFConfig() reports 23 after a request for 23.9.
    _ttfSize = static_cast<float>(size);
    _outlineSize = outline;
    relayout();
    return true;
}

// A system label reports kSystemFontFile and its size as it was set, fraction included. A bitmap
// label returns a default config.
TTFConfig Label::getTTFConfig() const {
    if (_kind == FontKind::TTF) return TTFConfig(_ttfFile, _ttfSize, _outlineSize);
    if (_kind == FontKind::System) return TTFConfig(kSystemFontFile, _systemFontSize, _outlineSize);
    return TTFConfig();
}

bool Label::setBMFontFilePath(const std::string& fntFile, const Vec2& imageOffset) {
    // Checked first for the same reason as in setTTFConfig(); the zeros are not used for a bitmap
    // font.
    if (!atlasFor(FontKind::BMFont, fntFile, 0, 0)) {
        log(LogPriority::Error, kTag, "cannot use bitmap font %s; the label keeps its font", fntFile.c_str());
        return false;
    }
    _kind = FontKind::BMFont;
    _bmFontFile = fntFile;
    _imageOffset = imageOffset;
    relayout();
    return true;
}

// The name is only stored: the file of a system label comes from systemFontPath(). A label that is
// already of this kind therefore needs no new layout, while one of another kind switches over.
void Label::setSystemFontName(const std::string& name) {
    _systemFontName = name;
    if (_kind == FontKind::System) return;
    _kind = FontKind::System;
    relayout();
}

void Label::setSystemFontSize(float size) {
    _systemFontSize = size;
    // For other kinds the size just waits until the label turns to the system font.
    if (_kind != FontKind::System) return;
    relayout();
}

float Label::getLineHeight() const {
    return _atlas ? _atlas->metrics().getLineHeight() : 0.0f;
}

void Label::setString(const std::string& text) {
    if (text == _text) return;
    _text = text;
    // Decoded once here, so layouts caused by other properties reuse the code points.
    _codePoints = utf8ToUtf32(text);
    relayout();
}

void Label::setTextColor(const Color4B& color) {
    _textColor = color;
    updateColor();
}

// The colour is stored for every kind, but a bitmap label stops after the warning. A size of 0 or
// less keeps the current width, or takes 1 when there is none: with a width of 3 set, passing 0
// keeps 3.
void Label::enableOutline(const Color4B& color, int outlineSize) {
    _outlineColor = color;
    if (_kind == FontKind::BMFont) {
        log(LogPriority::Warn, kTag, "bitmap-font label %s: outlines are drawn for TrueType fonts only",
            _bmFontFile.c_str());
        return;
    }
    int width = outlineSize > 0 ? outlineSize : (_outlineSize > 0 ? _outlineSize : 1);
    // Only the width calls for a new layout, because it selects another atlas and changes the
    // padding. The colour is a uniform that draw() sets each time.
    if (width == _outlineSize) {
        updateColor();
        return;
    }
    _outlineSize = width;
    relayout();
}

// No layout is needed: the shadow is drawn from the text's own quads with a shifted matrix.
void Label::enableShadow(const Color4B& color, const Size& offset, int blurRadius) {
    _shadowEnabled = true;
    _shadowColor = color;
    _shadowOffset = offset;
    _shadowBlur = blurRadius;
    updateColor();
}

void Label::disableEffect() {
    _shadowEnabled = false;
    if (_outlineSize != 0) {
        // The outline is part of the atlas pictures, so removing it means fetching another atlas;
        // a shadow is dropped by its flag alone.
        _outlineSize = 0;
        relayout();
    }
}

void Label::setDimensions(float width, float height) {
    if (_dimensions == Size(width, height)) return;
    _dimensions = Size(width, height);
    relayout();
}

void Label::setMaxLineWidth(float width) {
    if (_maxLineWidth == width) return;
    _maxLineWidth = width;
    relayout();
}

void Label::setLineBreak(LineBreak mode) {
    if (_lineBreak == mode) return;
    _lineBreak = mode;
    relayout();
}

void Label::setAlignment(TextHAlignment hAlignment) {
    setHorizontalAlignment(hAlignment);
}

// The other alignment setters end here, so one comparison guards them all and changing both values
// costs one layout.
void Label::setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment) {
    if (_hAlignment == hAlignment && _vAlignment == vAlignment) return;
    _hAlignment = hAlignment;
    _vAlignment = vAlignment;
    relayout();
}

void Label::setHorizontalAlignment(TextHAlignment hAlignment) {
    setAlignment(hAlignment, _vAlignment);
}

void Label::setVerticalAlignment(TextVAlignment vAlignment) {
    setAlignment(_hAlignment, vAlignment);
}

void Label::setOverflow(Overflow overflow) {
    if (_overflow == overflow) return;
    _overflow = overflow;
    relayout();
}

void Label::setBlendFunc(const BlendFunc& blend) {
    _blendFunc = blend;
    _blendSetByUser = true;
}

// Until a caller sets a blend function, the answer follows the atlas pages, so it may change when
// the label switches between font kinds.
BlendFunc Label::getBlendFunc() const {
    if (_blendSetByUser) return _blendFunc;
    return _atlas && _atlas->pagesArePremultiplied() ? BlendFunc::ALPHA_PREMULTIPLIED
                                                     : BlendFunc::ALPHA_NON_PREMULTIPLIED;
}

// Rebuilds everything derived from the stored properties, in an order where each step feeds the
// next: options, font file, fitted size, atlas, layout, content size, quads and finally their
// colours. The stored font size is never changed by shrinking; the size in use goes to
// _renderedSize, so a later layout starts again from the requested one.
void Label::relayout() {
    TextLayoutOptions options;
    options.dimensions = _dimensions;
    options.maxLineWidth = _maxLineWidth;
    options.hAlignment = _hAlignment;
    options.vAlignment = _vAlignment;
    options.lineBreak = _lineBreak;
    options.overflow = _overflow;
    // A bitmap label may still carry an outline width from an earlier TrueType font, which must
    // not pad it.
    options.padding = _kind == FontKind::BMFont ? 0 : static_cast<float>(_outlineSize);

    std::string file = _kind == FontKind::TTF ? _ttfFile : _kind == FontKind::BMFont ? _bmFontFile : "";
    int size = wholePoints(_kind == FontKind::TTF ? _ttfSize : _systemFontSize);
    if (_kind == FontKind::System) file = systemFontPath();
    // Bitmap fonts have pictures of one size, so Shrink does not change their size here.
    if (_kind != FontKind::BMFont && _overflow == Overflow::Shrink && !file.empty()) {
        FontAtlasCache& cache = FontAtlasCache::getInstance();
        int outline = _outlineSize;
        // Sizes are tried on measuring faces, which hold metrics and no pictures, so a rejected
        // size leaves no atlas behind.
        size = fitFontSize(_codePoints, size, options,
                           [&](int s) -> GlyphSource* { return cache.getMeasuringFace(file, s, outline); });
    }
    _renderedSize = size;
    _atlas = file.empty() && _kind != FontKind::BMFont ? nullptr : atlasFor(_kind, file, size, _outlineSize);

    // Cleared before the early return, so a label that lost its atlas does not keep drawing old
    // glyphs.
    _pageQuads.clear();
    if (!_atlas) {
        _layout = TextLayout();
        setContentSize(_dimensions);
        return;
    }
    _layout = layoutText(_codePoints, _atlas->metrics(), options);
    setContentSize(_layout.contentSize);

    for (const PlacedGlyph& placed : _layout.glyphs) {
        const FontAtlas::Glyph* glyph = _atlas->getGlyph(placed.character);
        // Spaces move the pen but have no picture, so they get no quad.
        if (!glyph || !glyph->hasPicture()) continue;
        std::size_t page = static_cast<std::size_t>(glyph->page);
        // The index is the atlas's page number. Text that uses only page 2 leaves lists 0 and 1
        // empty, and addPageCommands() skips those.
        if (_pageQuads.size() <= page) _pageQuads.resize(page + 1);
        // Page sizes: TrueType pages are square; a bitmap font says its own.
        float pageW = FontAtlas::kPageSize, pageH = FontAtlas::kPageSize;
        Rect pixels = glyph->pixels;
        if (BitmapFont* font = _atlas->getBitmapFont()) {
            pageW = static_cast<float>(font->getScaleW());
            pageH = static_cast<float>(font->getScaleH());
            // A file that leaves the page size out is read at its picture's size.
            if (pageW <= 0 || pageH <= 0) {
                // This makes layout itself load the picture, which needs a current GL context.
                // Glyphs of a page that cannot be loaded are left out.
                Texture2D* texture = _atlas->getPageTexture(page);
                if (!texture) continue;
                pageW = static_cast<float>(texture->getPixelsWide());
                pageH = static_cast<float>(texture->getPixelsHigh());
            }
            // The offset moves where the picture is read from in the page, not where the glyph is
            // placed.
            pixels.origin += _imageOffset;
        }
        // Pixels 128 to 192 on a page 512 wide become 0.25 to 0.375. Rows count from the top of
        // the page, so the top edge has the smaller value.
        float left = pixels.getMinX() / pageW, right = pixels.getMaxX() / pageW;
        float top = pixels.getMinY() / pageH, bottom = pixels.getMaxY() / pageH;
        // This is the quad's bottom-left corner, with y up. A pen at (10, 20), an origin of (1,
        // -3) and a size of 8 by 12 span (11, 17) to (19, 29).
        float x = placed.pen.x + glyph->quad.origin.x, y = placed.pen.y + glyph->quad.origin.y;
        float w = glyph->quad.size.width, h = glyph->quad.size.height;
        Quad q;
        q.tl = {Vec3(x, y + h, 0), Color4B::WHITE, {left, top}};
        q.bl = {Vec3(x, y, 0), Color4B::WHITE, {left, bottom}};
        q.tr = {Vec3(x + w, y + h, 0), Color4B::WHITE, {right, top}};
        q.br = {Vec3(x + w, y, 0), Color4B::WHITE, {right, bottom}};
        _pageQuads[page].push_back(q);
    }
    // The quads were built white, so the displayed colour and opacity have to be put in after each
    // rebuild.
    updateColor();
}

// Writes the node's displayed colour and opacity into every corner. Bitmap labels also mix in the
// text colour here; for the others draw() passes it as a uniform, and including it here as well
// would apply it twice.
void Label::updateColor() {
    const Color3B& c = getDisplayedColor();
    uint8_t opacity = getDisplayedOpacity();
    Color4B vertex;
    if (_kind == FontKind::BMFont) {
        // Premultiplied pages: the colour is scaled by its alpha, as premultiplied blending needs.
        unsigned a = _textColor.a * opacity / 255u;
        // Integer steps that round down: node 200, text 255 and alpha 128 give 200, then 200 * 128
        // / 255 = 100.
        auto channel = [&](uint8_t node, uint8_t text) {
            return static_cast<uint8_t>(node * text / 255u * a / 255u);
        };
        vertex = Color4B(channel(c.r, _textColor.r), channel(c.g, _textColor.g), channel(c.b, _textColor.b),
                         static_cast<uint8_t>(a));
        // Pages with plain alpha keep the colour at full strength, since blending applies the
        // alpha itself.
        if (_atlas && !_atlas->pagesArePremultiplied())
            vertex = Color4B(static_cast<uint8_t>(c.r * _textColor.r / 255u),
                             static_cast<uint8_t>(c.g * _textColor.g / 255u),
                             static_cast<uint8_t>(c.b * _textColor.b / 255u), static_cast<uint8_t>(a));
    } else {
        // The label programs take the text colour as a uniform and multiply by this one.
        vertex = Color4B(c, opacity);
    }
    for (auto& quads : _pageQuads)
        for (Quad& q : quads)
            q.tl.color = q.bl.color = q.tr.color = q.br.color = vertex;
}

void Label::draw(Renderer* renderer, const Mat4& transform, uint32_t) {
    if (!renderer || !_atlas || _pageQuads.empty()) return;
    const bool bitmap = _kind == FontKind::BMFont;
    GLProgramCache& programs = GLProgramCache::getInstance();
    const char* name = bitmap             ? GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP
                       : _outlineSize > 0 ? GLProgram::SHADER_NAME_LABEL_OUTLINE
                                          : GLProgram::SHADER_NAME_LABEL_NORMAL;
    GLProgram* program = programs.getGLProgram(name);
    // The program changes when an outline is switched on or off or the font kind changes, and the
    // state must follow it.
    if (!_fillState || _fillState->getGLProgram() != program) {
        // TrueType labels carry their colours as uniforms, so each needs a state of its own.
        _fillState =
            bitmap ? GLProgramState::getOrCreateWithGLProgram(program) : GLProgramState::create(program);
        if (!_fillState) return;
    }
    if (!bitmap) {
        // Set at each draw, which is why a new text or outline colour needs no rebuilt state.
        _fillState->setUniformVec4(GLProgram::UNIFORM_NAME_TEXT_COLOR, toVec4(_textColor));
        if (_outlineSize > 0)
            _fillState->setUniformVec4(GLProgram::UNIFORM_NAME_OUTLINE_COLOR, toVec4(_outlineColor));
    }

    const BlendFunc blend = getBlendFunc();
    if (_shadowEnabled && !bitmap) {
        if (!_shadowState)
            _shadowState = GLProgramState::create(programs.getGLProgram(GLProgram::SHADER_NAME_LABEL_SHADOW));
        if (_shadowState) {
            // The shadow keeps the text's opacity: its alpha times the text colour's.
            Color4B shadow = _shadowColor;
            // Two alphas of 128 give 64. The node's opacity is not included, because the quads
            // already carry it in their vertex colour.
            shadow.a = static_cast<uint8_t>(shadow.a * _textColor.a / 255u);
            _shadowState->setUniformVec4(GLProgram::UNIFORM_NAME_TEXT_COLOR, toVec4(shadow));
            addPageCommands(renderer, _shadowState.get(), blend,
                            transform * Mat4::translation(_shadowOffset.width, _shadowOffset.height, 0));
        }
    }
    addPageCommands(renderer, _fillState.get(), blend, transform);
}

// Adds one command per page in use, since a command carries a single texture. The shadow and the
// text both come through here with the same quads, differing in state and matrix.
void Label::addPageCommands(Renderer* renderer, GLProgramState* state, const BlendFunc& blend,
                            const Mat4& modelView) {
    for (std::size_t page = 0; page < _pageQuads.size(); ++page) {
        if (_pageQuads[page].empty()) continue;
        QuadCommand command;
        command.globalZ = getGlobalZOrder();
        // Uploads glyphs packed since the last draw, including those other labels added to the
        // shared page. If no texture can be had, the page is skipped below.
        command.texture = _atlas->getPageTexture(page);
        command.programState = state;
        command.blend = blend;
        // A pointer into the label's own list, not a copy: it holds only until relayout() clears
        // or refills _pageQuads.
        command.quads = _pageQuads[page].data();
        command.quadCount = _pageQuads[page].size();
        command.modelView = modelView;
        if (command.texture) renderer->addCommand(command);
    }
}

}  // namespace engine
