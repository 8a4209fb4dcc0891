#include "engine/text/font_atlas.h"

#include <cstring>

#include "engine/base/log.h"

namespace engine {
namespace {

const char* const kTag = "FontAtlas";
constexpr int kGap = 1;

Rect unionOf(const Rect& a, const Rect& b) {
    if (a.size.width <= 0 || a.size.height <= 0) return b;
    if (b.size.width <= 0 || b.size.height <= 0) return a;
    return a.unionWithRect(b);
}

}  // namespace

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
    atlas->autorelease();
    return atlas;
}

bool FontAtlas::pack(const GlyphBitmap& bitmap, Picture& out) {
    if (bitmap.width <= 0 || bitmap.height <= 0) return true;
    if (bitmap.width + kGap > kPageSize || bitmap.height + kGap > kPageSize) {
        log(LogPriority::Warn, kTag, "glyph of %dx%d pixels does not fit a page of %s", bitmap.width,
            bitmap.height, _face->getPath().c_str());
        return false;
    }
    if (_pages.empty() || _shelfX + bitmap.width + kGap > kPageSize) {
        _shelfY += _shelfHeight;
        _shelfX = 0;
        _shelfHeight = 0;
    }
    if (_pages.empty() || _shelfY + bitmap.height + kGap > kPageSize) {
        Page page;
        page.coverage.assign(static_cast<std::size_t>(kPageSize) * kPageSize, 0);
        _pages.push_back(std::move(page));
        _shelfX = _shelfY = _shelfHeight = 0;
    }
    Page& page = _pages.back();
    // The gap leaves a clear border on every side, so filtering never picks up a neighbour.
    int x = _shelfX + kGap, y = _shelfY + kGap;
    for (int row = 0; row < bitmap.height; ++row)
        std::memcpy(&page.coverage[static_cast<std::size_t>((y + row) * kPageSize + x)],
                    &bitmap.coverage[static_cast<std::size_t>(row * bitmap.width)],
                    static_cast<std::size_t>(bitmap.width));
    page.dirty = true;
    _shelfX += bitmap.width + kGap;
    _shelfHeight = std::max(_shelfHeight, bitmap.height + kGap);
    out.page = static_cast<int>(_pages.size()) - 1;
    out.pixels = Rect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(bitmap.width),
                      static_cast<float>(bitmap.height));
    out.quad = Rect(static_cast<float>(bitmap.left), static_cast<float>(bitmap.top - bitmap.height),
                    static_cast<float>(bitmap.width), static_cast<float>(bitmap.height));
    return true;
}

const FontAtlas::Glyph* FontAtlas::getGlyph(char32_t c) {
    auto found = _glyphs.find(c);
    if (found != _glyphs.end()) return found->second.get();
    if (_missing.count(c)) return nullptr;
    auto glyph = std::make_unique<Glyph>();
    if (_bitmapFont) {
        const BitmapFontChar* ch = _bitmapFont->findChar(c);
        if (!ch) {
            _missing[c] = true;
            return nullptr;
        }
        glyph->advance = static_cast<float>(ch->xAdvance);
        if (ch->width > 0 && ch->height > 0) {
            glyph->fill.page = ch->page;
            glyph->fill.pixels = Rect(static_cast<float>(ch->x), static_cast<float>(ch->y),
                                      static_cast<float>(ch->width), static_cast<float>(ch->height));
            glyph->fill.quad = Rect(static_cast<float>(ch->xOffset),
                                    static_cast<float>(_bitmapFont->getBase() - ch->yOffset - ch->height),
                                    static_cast<float>(ch->width), static_cast<float>(ch->height));
        }
    } else {
        GlyphMetrics metrics;
        GlyphBitmap bitmap;
        if (!_face->getGlyphMetrics(c, metrics) || !_face->renderGlyph(c, bitmap)) {
            _missing[c] = true;
            return nullptr;
        }
        glyph->advance = metrics.advance;
        pack(bitmap, glyph->fill);
        if (_face->getOutlineWidth() > 0) {
            GlyphBitmap outline;
            if (_face->renderOutline(c, outline)) pack(outline, glyph->outline);
        }
    }
    return _glyphs.emplace(c, std::move(glyph)).first->second.get();
}

std::size_t FontAtlas::getPageCount() const {
    return _bitmapFont ? _bitmapFont->getPageFiles().size() : _pages.size();
}

const FontAtlas::Page* FontAtlas::getPage(std::size_t index) const {
    return index < _pages.size() ? &_pages[index] : nullptr;
}

void FontAtlas::markPageClean(std::size_t index) {
    if (index < _pages.size()) _pages[index].dirty = false;
}

float FontAtlas::getLineHeight() const {
    return _face ? _face->getLineHeight() : _bitmapFont->getLineHeight();
}

float FontAtlas::getAscender() const {
    return _face ? _face->getAscender() : _bitmapFont->getAscender();
}

bool FontAtlas::getGlyphMetrics(char32_t c, GlyphMetrics& out) {
    const Glyph* glyph = getGlyph(c);
    if (!glyph) return false;
    out.advance = glyph->advance;
    out.ink = Rect();
    if (!glyph->fill.empty()) out.ink = glyph->fill.quad;
    if (!glyph->outline.empty()) out.ink = unionOf(out.ink, glyph->outline.quad);
    return true;
}

float FontAtlas::getKerning(char32_t left, char32_t right) {
    return _face ? _face->getKerning(left, right) : _bitmapFont->getKerning(left, right);
}

}  // namespace engine
