#pragma once
// Glyph pictures of one font packed into pages, shared by every label of that font.
//
// A TrueType atlas belongs to one (file, size, outline) face. Glyphs are rasterised on
// first use into RGBA pages of kPageSize square, packed in shelves with a one-pixel
// gap, a new page opening when one is full. A texel holds the fill coverage in alpha;
// an outlined face puts the outline's coverage (the glyph grown by the width) in red
// and the fill inside it, so one quad draws both with the outline label program. A
// plain face's texels are white. A bitmap-font atlas takes its pictures from the
// font's page files as they are.
//
// Pages become textures when first drawn; glyphs added later are uploaded before the
// next draw. The layout asks the atlas for metrics, so the boxes it places are those
// of the pictures drawn. GL thread only.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/ref.h"
#include "engine/math/vec2.h"
#include "engine/text/bitmap_font.h"
#include "engine/text/font_face.h"
#include "engine/text/glyph_source.h"

namespace engine {

class Texture2D;

class FontAtlas : public Ref {
  public:
    static constexpr int kPageSize = 512;

    // Autoreleased; null for a null face or font.
    static FontAtlas* createWithFace(std::unique_ptr<FontFace> face);
    static FontAtlas* createWithBitmapFont(std::unique_ptr<BitmapFont> font);
    ~FontAtlas() override;

    struct Glyph {
        float advance = 0;
        // -1: nothing to draw (a space).
        int page = -1;
        // In page pixels from the page's top-left corner.
        Rect pixels;
        // Relative to the pen on the baseline, y up, in points.
        Rect quad;
        bool hasPicture() const { return page >= 0; }
    };

    // The glyph, rasterised and packed on first use; null when the font lacks it.
    const Glyph* getGlyph(char32_t c);

    bool isBitmapFont() const { return _bitmapFont != nullptr; }
    // The TrueType face, or null for a bitmap font.
    FontFace* getFace() const { return _face.get(); }
    // The bitmap font, or null for a TrueType atlas.
    BitmapFont* getBitmapFont() const { return _bitmapFont.get(); }
    int getOutlineWidth() const { return _face ? _face->getOutlineWidth() : 0; }

    // Pixels of a TrueType page, RGBA rows from the top; null for bitmap fonts.
    const std::vector<uint8_t>* getPagePixels(std::size_t index) const;
    std::size_t getPageCount() const;
    // The page's texture, uploading what changed since the last call. A bitmap font's
    // pages come from the texture cache; null (with a log line, once) when a picture
    // cannot be loaded. Needs a current GL context.
    Texture2D* getPageTexture(std::size_t index);
    // The bitmap font's pages are premultiplied pictures drawn with the sprite program;
    // TrueType pages hold coverage for the label programs.
    bool pagesArePremultiplied() const;

    // The layout's view of the atlas.
    GlyphSource& metrics() { return _metrics; }

  private:
    FontAtlas();
    bool pack(const GlyphBitmap& fill, const GlyphBitmap* outline, Glyph& out);

    class Metrics : public GlyphSource {
      public:
        explicit Metrics(FontAtlas& atlas) : _atlas(atlas) {}
        float getLineHeight() const override;
        float getAscender() const override;
        bool getGlyphMetrics(char32_t c, GlyphMetrics& out) override;
        float getKerning(char32_t left, char32_t right) override;

      private:
        FontAtlas& _atlas;
    };

    struct Page {
        std::vector<uint8_t> rgba;
        RefPtr<Texture2D> texture;
        // Rows changed since the last upload: [dirtyTop, dirtyBottom), empty when clean.
        int dirtyTop = kPageSize, dirtyBottom = 0;
        bool failed = false;
    };

    std::unique_ptr<FontFace> _face;
    std::unique_ptr<BitmapFont> _bitmapFont;
    std::unordered_map<char32_t, Glyph> _glyphs;
    std::unordered_map<char32_t, bool> _missing;
    std::vector<Page> _pages;
    // The open shelf of the last TrueType page.
    int _shelfX = 0, _shelfY = 0, _shelfHeight = 0;
    Metrics _metrics;
};

}  // namespace engine
