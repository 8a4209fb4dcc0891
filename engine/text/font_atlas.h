#pragma once
// Glyph pictures of one font packed into pages, shared by every label of that font.
//
// A TrueType atlas belongs to one (file, size, outline) face and rasterises glyphs on
// first use into coverage pages of kPageSize square, packed in shelves with a one-pixel
// gap; a new page opens when one is full. An outlined face keeps two pictures per
// glyph: the outline (the glyph grown by the width, drawn first) and the fill. A
// bitmap-font atlas takes its pictures from the font's page files as they are.
//
// The layout asks the atlas for metrics, so the boxes it places are those of the
// pictures actually drawn. GL thread only.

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

class FontAtlas : public Ref, public GlyphSource {
  public:
    static constexpr int kPageSize = 512;

    // Autoreleased; null for a null face or font.
    static FontAtlas* createWithFace(std::unique_ptr<FontFace> face);
    static FontAtlas* createWithBitmapFont(std::unique_ptr<BitmapFont> font);

    struct Picture {
        // -1: nothing to draw.
        int page = -1;
        // In page pixels from the page's top-left corner.
        Rect pixels;
        // Relative to the pen on the baseline, y up, in points.
        Rect quad;
        bool empty() const { return page < 0; }
    };
    struct Glyph {
        float advance = 0;
        Picture fill;
        // Only in outlined TrueType atlases.
        Picture outline;
    };

    // The glyph, rasterised and packed on first use; null when the font lacks it.
    const Glyph* getGlyph(char32_t c);

    bool isBitmapFont() const { return _bitmapFont != nullptr; }
    // The TrueType face, or null for a bitmap font.
    FontFace* getFace() const { return _face.get(); }
    // The bitmap font, or null for a TrueType atlas.
    BitmapFont* getBitmapFont() const { return _bitmapFont.get(); }
    int getOutlineWidth() const { return _face ? _face->getOutlineWidth() : 0; }

    // Coverage pages of a TrueType atlas; a bitmap font's pages are its files.
    struct Page {
        int width = kPageSize;
        int height = kPageSize;
        std::vector<uint8_t> coverage;
        // Changed since the page's pixels were last taken (uploaded).
        bool dirty = true;
    };
    std::size_t getPageCount() const;
    const Page* getPage(std::size_t index) const;
    // Marks a page's pixels as taken.
    void markPageClean(std::size_t index);

    float getLineHeight() const override;
    float getAscender() const override;
    bool getGlyphMetrics(char32_t c, GlyphMetrics& out) override;
    float getKerning(char32_t left, char32_t right) override;

  private:
    FontAtlas() = default;
    bool pack(const GlyphBitmap& bitmap, Picture& out);

    std::unique_ptr<FontFace> _face;
    std::unique_ptr<BitmapFont> _bitmapFont;
    std::unordered_map<char32_t, std::unique_ptr<Glyph>> _glyphs;
    std::unordered_map<char32_t, bool> _missing;
    std::vector<Page> _pages;
    // The open shelf of the last page.
    int _shelfX = 0, _shelfY = 0, _shelfHeight = 0;
};

}  // namespace engine
