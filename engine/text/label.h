#pragma once
// A text node: TrueType fonts (a file, or the system-font stand-in) drawn from shared
// glyph atlases, or bitmap fonts drawn from their page pictures.
//
// Layout (see text_layout.h) runs whenever the text, the font or the box changes, so
// getContentSize() is exact right after any setter. The content is the box when
// dimensions are set, else the text's natural size plus the outline on every side.
// The anchor is (0.5, 0.5).
//
// Colour: the text colour (alpha included) is the label's own; the node colour and
// opacity multiply it and cascade like any node's. TrueType glyphs are drawn with the
// label programs (straight alpha): the outline, when enabled, lies under the fill in
// the same quad; the shadow is the text again in its colour at its offset, under it.
// Bitmap-font glyphs are drawn like sprites from their premultiplied pages.
//
// Failures: a font that cannot be opened makes the create functions return null and
// leaves a configured label with its previous font; one log line says which file.
// Characters the font lacks draw nothing. GL thread only.

#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "engine/math/types.h"
#include "engine/render/render_command.h"
#include "engine/scene/node.h"
#include "engine/text/font_atlas.h"
#include "engine/text/text_layout.h"

namespace engine {

class GLProgramState;

struct TTFConfig {
    std::string fontFilePath;
    // Whole points; fractions are cut.
    float fontSize = 12;
    int outlineSize = 0;

    TTFConfig() = default;
    TTFConfig(const std::string& file, float size = 12, int outline = 0)
        : fontFilePath(file), fontSize(size), outlineSize(outline) {}
};

class Label : public Node {
  public:
    static constexpr float kDefaultFontSize = 12;

    enum class FontKind { System, TTF, BMFont };

    // A system-font label of the default size and no text, configured later.
    static Label* create();
    // The font name is recorded and ignored: the face is the system-font stand-in.
    static Label* createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                       const Size& dimensions = Size(),
                                       TextHAlignment hAlignment = TextHAlignment::LEFT,
                                       TextVAlignment vAlignment = TextVAlignment::TOP);
    static Label* createWithTTF(const TTFConfig& config, const std::string& text,
                                TextHAlignment hAlignment = TextHAlignment::LEFT, float maxLineWidth = 0);
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size(),
                                TextHAlignment hAlignment = TextHAlignment::LEFT,
                                TextVAlignment vAlignment = TextVAlignment::TOP);
    // The page pictures are found next to the ".fnt" file; `imageOffset` shifts where the
    // glyph pictures are read in the pages.
    static Label* createWithBMFont(const std::string& fntFile, const std::string& text,
                                   TextHAlignment hAlignment = TextHAlignment::LEFT, float maxLineWidth = 0,
                                   const Vec2& imageOffset = Vec2());

    bool init() override;

    // ---- font
    FontKind getFontKind() const { return _kind; }
    // Switches to the TrueType file, size and outline; false (the label keeps its font)
    // when the file cannot be opened.
    bool setTTFConfig(const TTFConfig& config);
    // The TrueType configuration; a system-font label reports the stand-in's path.
    TTFConfig getTTFConfig() const;
    bool setBMFontFilePath(const std::string& fntFile, const Vec2& imageOffset = Vec2());
    const std::string& getBMFontFilePath() const { return _bmFontFile; }
    // Switches to the system font (from a bitmap or TrueType font too).
    void setSystemFontName(const std::string& name);
    const std::string& getSystemFontName() const { return _systemFontName; }
    void setSystemFontSize(float size);
    float getSystemFontSize() const { return _systemFontSize; }
    // The size glyphs are drawn at: the configured one, or the fitted one when shrinking.
    int getRenderedFontSize() const { return _renderedSize; }
    float getLineHeight() const;
    // The atlas drawn from; null when the font could not be opened.
    FontAtlas* getFontAtlas() const { return _atlas.get(); }

    // ---- text
    void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    // Code points, not bytes.
    int getStringLength() const { return static_cast<int>(_codePoints.size()); }
    int getLineCount() const { return static_cast<int>(_layout.lines.size()); }
    // The last layout: lines, glyph boxes in the label's space.
    const TextLayout& getTextLayout() const { return _layout; }

    // ---- colour and effects
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return _textColor; }
    // TrueType fonts only; a width of -1 keeps the current one (1 when there is none).
    void enableOutline(const Color4B& color, int outlineSize = -1);
    int getOutlineSize() const { return _outlineSize; }
    const Color4B& getOutlineColor() const { return _outlineColor; }
    // Blur is recorded; only 0 is drawn.
    void enableShadow(const Color4B& color = Color4B::BLACK, const Size& offset = Size(2, -2),
                      int blurRadius = 0);
    bool isShadowEnabled() const { return _shadowEnabled; }
    const Size& getShadowOffset() const { return _shadowOffset; }
    const Color4B& getShadowColor() const { return _shadowColor; }
    int getShadowBlurRadius() const { return _shadowBlur; }
    // Outline and shadow off.
    void disableEffect();

    // ---- box
    void setDimensions(float width, float height);
    const Size& getDimensions() const { return _dimensions; }
    void setWidth(float width) { setDimensions(width, _dimensions.height); }
    void setHeight(float height) { setDimensions(_dimensions.width, height); }
    // Wraps at the width when the dimensions give none; 0 keeps one line per paragraph.
    void setMaxLineWidth(float width);
    float getMaxLineWidth() const { return _maxLineWidth; }
    void setLineBreak(LineBreak mode);
    LineBreak getLineBreak() const { return _lineBreak; }
    void setAlignment(TextHAlignment hAlignment);
    void setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment);
    void setHorizontalAlignment(TextHAlignment hAlignment);
    void setVerticalAlignment(TextVAlignment vAlignment);
    TextHAlignment getHorizontalAlignment() const { return _hAlignment; }
    TextVAlignment getVerticalAlignment() const { return _vAlignment; }
    // Shrink lowers a TrueType label's size by whole points until the text fits its
    // box; a bitmap font clamps instead.
    void setOverflow(Overflow overflow);
    Overflow getOverflow() const { return _overflow; }

    // By default straight alpha for TrueType glyphs and the page's own for bitmap fonts.
    void setBlendFunc(const BlendFunc& blend);
    BlendFunc getBlendFunc() const;

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

  protected:
    Label() = default;
    ~Label() override;
    void updateColor() override;

  private:
    // Initialised and autoreleased with the text, not laid out yet.
    static Label* make(const std::string& text = "");
    // Opens the atlas for the current font settings; null with a log line on failure.
    FontAtlas* atlasFor(FontKind kind, const std::string& file, int size, int outline) const;
    // Lays the text out again and rebuilds the quads.
    void relayout();
    // One quad command a page that has glyphs (and a texture), drawn with the state.
    void addPageCommands(Renderer* renderer, GLProgramState* state, const BlendFunc& blend,
                         const Mat4& modelView);

    FontKind _kind = FontKind::System;
    std::string _systemFontName;
    float _systemFontSize = kDefaultFontSize;
    std::string _ttfFile;
    float _ttfSize = kDefaultFontSize;
    std::string _bmFontFile;
    Vec2 _imageOffset;
    int _outlineSize = 0;
    int _renderedSize = static_cast<int>(kDefaultFontSize);
    RefPtr<FontAtlas> _atlas;

    std::string _text;
    std::u32string _codePoints;
    TextLayout _layout;

    Size _dimensions;
    float _maxLineWidth = 0;
    LineBreak _lineBreak = LineBreak::Default;
    TextHAlignment _hAlignment = TextHAlignment::LEFT;
    TextVAlignment _vAlignment = TextVAlignment::TOP;
    Overflow _overflow = Overflow::None;

    Color4B _textColor = Color4B::WHITE;
    Color4B _outlineColor = Color4B::BLACK;
    bool _shadowEnabled = false;
    Color4B _shadowColor = Color4B::BLACK;
    Size _shadowOffset{2, -2};
    int _shadowBlur = 0;
    BlendFunc _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    bool _blendSetByUser = false;

    // Glyph quads in the label's space, one list per atlas page.
    std::vector<std::vector<Quad>> _pageQuads;
    RefPtr<GLProgramState> _fillState;
    RefPtr<GLProgramState> _shadowState;
};

}  // namespace engine
