/*
 * Supplies glyph pictures and the texture pages that hold them, from one of two sources. With a
 * font face, getGlyph renders each character on first use and pack places it on a page in memory;
 * with a bitmap font the pages are finished pictures and only their places are looked up.
 * getPageTexture uploads rows changed since its last call, so it must be called after the glyphs
 * to be drawn have been fetched. Metrics takes its glyph sizes through getGlyph too, so measuring
 * text also fills the pages.
 */
#include "engine/text/font_atlas.h"

#include <algorithm>
#include <cstring>

#include "engine/base/log.h"
#include "engine/render/texture2d.h"
#include "engine/render/texture_cache.h"

namespace engine {
namespace {

const char* const kTag = "FontAtlas";
constexpr int kGap = 1;

}  // namespace

FontAtlas::FontAtlas() : _metrics(*this) {}

FontAtlas::~FontAtlas() = default;

// The atlas is returned autoreleased, so a caller that keeps it must retain it. A null face gives
// null.
FontAtlas* FontAtlas::createWithFace(std::unique_ptr<FontFace> face) {
    if (!face) return nullptr;
    auto* atlas = new FontAtlas();
    atlas->_face = std::move(face);
    atlas->autorelease();
    return atlas;
}

FontAtlas* FontAtlas::createWithBitmapFont(std::unique_ptr<BitmapFont> font) {
    if (!font) return nullptr;
    auto* atlas = new FontAtlas();
    atlas->_bitmapFont = std::move(font);
    // One empty slot is made per page file; each picture is loaded only when its texture is first
    // asked for.
    atlas->_pages.resize(atlas->_bitmapFont->getPageFiles().size());
    atlas->autorelease();
    return atlas;
}

// Fills pages in rows, called shelves, from left to right and top to bottom. On a fresh page a
// 10x12 box lands at (1, 1) and moves the shelf position to 11, so the next box starts at x = 12;
// the shelf is then at least 13 high. An empty box returns true without taking space, leaving the
// glyph with no picture.
bool FontAtlas::pack(const GlyphBitmap& fill, const GlyphBitmap* outline, Glyph& out) {
    // The picture is the outline's box when there is one: the fill lies inside it.
    const GlyphBitmap& box = outline ? *outline : fill;
    if (box.width <= 0 || box.height <= 0) return true;
    // A box too big for an empty page would never fit, so it is refused before any shelf or page
    // is changed. getGlyph still keeps such a glyph, with its advance.
    if (box.width + kGap > kPageSize || box.height + kGap > kPageSize) {
        log(LogPriority::Warn, kTag, "glyph of %dx%d pixels does not fit a page of %s", box.width, box.height,
            _face->getPath().c_str());
        return false;
    }
    // The new shelf starts below the tallest box of the old one, so boxes of different heights
    // cannot overlap.
    if (_pages.empty() || _shelfX + box.width + kGap > kPageSize) {
        _shelfY += _shelfHeight;
        _shelfX = 0;
        _shelfHeight = 0;
    }
    // Packing goes on at the top left of a new page; space left on earlier pages is not used
    // again.
    if (_pages.empty() || _shelfY + box.height + kGap > kPageSize) {
        Page page;
        // A plain face's texels are white, so only alpha varies; an outlined face's start clear.
        uint8_t rgb = outline ? 0 : 255;
        page.rgba.resize(static_cast<std::size_t>(kPageSize) * kPageSize * 4);
        for (std::size_t i = 0; i < page.rgba.size(); i += 4) {
            page.rgba[i] = page.rgba[i + 1] = page.rgba[i + 2] = rgb;
            page.rgba[i + 3] = 0;
        }
        page.dirtyTop = 0;
        page.dirtyBottom = kPageSize;
        _pages.push_back(std::move(page));
        _shelfX = _shelfY = _shelfHeight = 0;
    }
    Page& page = _pages.back();
    // The gap leaves a clear border on every side, so filtering never picks up a neighbour.
    const int x = _shelfX + kGap, y = _shelfY + kGap;
    auto texel = [&](int column, int row) {
        return &page.rgba[(static_cast<std::size_t>(y + row) * kPageSize +
                           static_cast<std::size_t>(x + column)) *
                          4];
    };
    // The outline's coverage goes into red and the fill's into alpha, so one texel carries both
    // shapes; green and blue stay 0.
    if (outline) {
        for (int row = 0; row < outline->height; ++row)
            for (int column = 0; column < outline->width; ++column)
                texel(column, row)[0] =
                    outline->coverage[static_cast<std::size_t>(row * outline->width + column)];
    }
    // Shifts the fill to its place inside the outline's box. With left edges at 2 and 0, dx is 2;
    // tops are measured upwards while rows run downwards, so an outline top of 12 and a fill top
    // of 10 give dy = 2.
    const int dx = outline ? fill.left - outline->left : 0;
    const int dy = outline ? outline->top - fill.top : 0;
    for (int row = 0; row < fill.height; ++row)
        for (int column = 0; column < fill.width; ++column) {
            int tx = column + dx, ty = row + dy;
            // Fill texels that fall outside the box are dropped, so they cannot write into a
            // neighbour or past the page.
            if (tx < 0 || ty < 0 || tx >= box.width || ty >= box.height) continue;
            texel(tx, ty)[3] = fill.coverage[static_cast<std::size_t>(row * fill.width + column)];
        }
    // The changed range only grows here; getPageTexture empties it after an upload.
    page.dirtyTop = std::min(page.dirtyTop, y);
    page.dirtyBottom = std::max(page.dirtyBottom, y + box.height);
    _shelfX += box.width + kGap;
    _shelfHeight = std::max(_shelfHeight, box.height + kGap);
    out.page = static_cast<int>(_pages.size()) - 1;
    out.pixels = Rect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(box.width),
                      static_cast<float>(box.height));
    // The box relative to the pen and the baseline, y up: a top of 12 and a height of 15 put the
    // bottom edge at -3.
    out.quad = Rect(static_cast<float>(box.left), static_cast<float>(box.top - box.height),
                    static_cast<float>(box.width), static_cast<float>(box.height));
    return true;
}

// Both outcomes are remembered, so each character is looked up or rendered at most once, including
// those the font lacks.
const FontAtlas::Glyph* FontAtlas::getGlyph(char32_t c) {
    auto found = _glyphs.find(c);
    if (found != _glyphs.end()) return &found->second;
    if (_missing.count(c)) return nullptr;
    Glyph glyph;
    if (_bitmapFont) {
        const BitmapFontChar* ch = _bitmapFont->findChar(c);
        if (!ch) {
            _missing[c] = true;
            return nullptr;
        }
        glyph.advance = static_cast<float>(ch->xAdvance);
        if (ch->width > 0 && ch->height > 0) {
            glyph.page = ch->page;
            glyph.pixels = Rect(static_cast<float>(ch->x), static_cast<float>(ch->y),
                                static_cast<float>(ch->width), static_cast<float>(ch->height));
            // The same baseline arithmetic as BitmapFont::getGlyphMetrics; the two must stay in
            // step, or measured and drawn glyphs would differ.
            glyph.quad = Rect(static_cast<float>(ch->xOffset),
                              static_cast<float>(_bitmapFont->getBase() - ch->yOffset - ch->height),
                              static_cast<float>(ch->width), static_cast<float>(ch->height));
        }
    } else {
        GlyphMetrics metrics;
        GlyphBitmap fill;
        if (!_face->getGlyphMetrics(c, metrics) || !_face->renderGlyph(c, fill)) {
            _missing[c] = true;
            return nullptr;
        }
        glyph.advance = metrics.advance;
        GlyphBitmap outline;
        // When there is no outline width, or the outline cannot be rendered or is empty, the fill
        // is packed alone.
        bool outlined = _face->getOutlineWidth() > 0 && _face->renderOutline(c, outline) && outline.width > 0;
        pack(fill, outlined ? &outline : nullptr, glyph);
    }
    return &_glyphs.emplace(c, glyph).first->second;
}

// Bitmap font pages keep no pixels here, since they are loaded straight into textures, so they
// give null.
const std::vector<uint8_t>* FontAtlas::getPagePixels(std::size_t index) const {
    if (_bitmapFont || index >= _pages.size()) return nullptr;
    return &_pages[index].rgba;
}

std::size_t FontAtlas::getPageCount() const {
    return _pages.size();
}

bool FontAtlas::pagesArePremultiplied() const {
    return _bitmapFont != nullptr;
}

Texture2D* FontAtlas::getPageTexture(std::size_t index) {
    if (index >= _pages.size()) return nullptr;
    Page& page = _pages[index];
    if (_bitmapFont) {
        // The flag stops a picture that cannot be loaded from being tried and logged again at each
        // call.
        if (!page.texture && !page.failed) {
            page.texture = TextureCache::getInstance().addImage(_bitmapFont->getPageFiles()[index]);
            if (!page.texture) {
                page.failed = true;
                log(LogPriority::Error, kTag, "bitmap font %s: page %zu cannot be loaded",
                    _bitmapFont->getPath().c_str(), index);
            }
        }
        return page.texture.get();
    }
    if (!page.texture) {
        page.texture = Texture2D::create();
        // On failure the texture is cleared and the changed range is left alone, so the next call
        // tries the whole page again.
        if (!page.texture || !page.texture->initWithData(page.rgba.data(), kPageSize, kPageSize, false)) {
            page.texture = nullptr;
            return nullptr;
        }
        // A top at the page size and a bottom of 0 mean that nothing has changed, and let the min
        // and max in pack start a new range.
        page.dirtyTop = kPageSize;
        page.dirtyBottom = 0;
    } else if (page.dirtyBottom > page.dirtyTop) {
        // Uploads full-width rows only: a range from 40 to 60 starts at the first byte of row 40
        // and sends 20 rows.
        page.texture->updateWithData(&page.rgba[static_cast<std::size_t>(page.dirtyTop) * kPageSize * 4], 0,
                                     page.dirtyTop, kPageSize, page.dirtyBottom - page.dirtyTop);
        page.dirtyTop = kPageSize;
        page.dirtyBottom = 0;
    }
    return page.texture.get();
}

float FontAtlas::Metrics::getLineHeight() const {
    // Each create function sets exactly one source and refuses null, so without a face there is a
    // bitmap font.
    return _atlas._face ? _atlas._face->getLineHeight() : _atlas._bitmapFont->getLineHeight();
}

float FontAtlas::Metrics::getAscender() const {
    return _atlas._face ? _atlas._face->getAscender() : _atlas._bitmapFont->getAscender();
}

// Asks the atlas rather than the font, so a character that is measured is already packed when it
// is drawn.
bool FontAtlas::Metrics::getGlyphMetrics(char32_t c, GlyphMetrics& out) {
    const Glyph* glyph = _atlas.getGlyph(c);
    if (!glyph) return false;
    out.advance = glyph->advance;
    out.ink = glyph->hasPicture() ? glyph->quad : Rect();
    return true;
}

float FontAtlas::Metrics::getKerning(char32_t left, char32_t right) {
    return _atlas._face ? _atlas._face->getKerning(left, right) : _atlas._bitmapFont->getKerning(left, right);
}

}  // namespace engine
