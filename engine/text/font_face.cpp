/*
 * Opens font files with FreeType and turns characters into metrics and coverage bitmaps at one
 * pixel size. FontFile::open reads the bytes, starts a library and probes a face; FontFace::create
 * then opens a sized face over the same bytes and adds a stroker when an outline is wanted.
 * FreeType reads those bytes in place, so each face shares ownership of its file. Metrics are
 * cached per character, while rendered pictures are handed to the caller and not kept.
 */
#include "engine/text/font_face.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <cmath>
#include <cstring>

#include "engine/base/content_miss.h"
#include "engine/base/log.h"
#include "engine/platform/file_utils.h"

namespace engine {
namespace {

const char* const kTag = "Font";

// FreeType measures in 1/64 pixel, so 96 becomes 1.5.
float fromFixed(FT_Pos value) {
    return static_cast<float>(value) / 64.0f;
}

// Repacks a FreeType bitmap into rows of exactly `width` bytes, whatever its own row step; one-bit
// pictures become 0 or 255. An empty bitmap leaves the coverage empty.
void copyBitmap(const FT_Bitmap& bitmap, int left, int top, GlyphBitmap& out) {
    out.width = static_cast<int>(bitmap.width);
    out.height = static_cast<int>(bitmap.rows);
    out.left = left;
    out.top = top;
    out.coverage.assign(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height), 0);
    for (int y = 0; y < out.height; ++y) {
        const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
        if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
            // Bits run from the high end of each byte: x = 10 reads byte 1 with mask 0x20.
            for (int x = 0; x < out.width; ++x)
                out.coverage[static_cast<std::size_t>(y * out.width + x)] =
                    (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
        } else {
            std::memcpy(&out.coverage[static_cast<std::size_t>(y * out.width)], row,
                        static_cast<std::size_t>(out.width));
        }
    }
}

}  // namespace

std::shared_ptr<FontFile> FontFile::open(const std::string& fileName) {
    FileUtils& files = FileUtils::getInstance();
    std::string path = files.fullPathForFilename(fileName);
    if (path.empty()) {
        logContentMissText(LogPriority::Error, "cannot open font %s: no such file", fileName.c_str());
        return nullptr;
    }
    // From here on an early return destroys the file, and its destructor closes the library if one
    // is open.
    std::shared_ptr<FontFile> file(new FontFile());
    file->_path = path;
    file->_bytes = files.getDataFromFile(path);
    if (file->_bytes.empty()) {
        log(LogPriority::Error, kTag, "cannot open font %s: empty or unreadable", path.c_str());
        return nullptr;
    }
    if (FT_Init_FreeType(&file->_library) != 0) {
        log(LogPriority::Error, kTag, "cannot open font %s: FreeType did not start", path.c_str());
        return nullptr;
    }
    // Checks once that a face can be read, so a broken file fails here and not per size.
    FT_Face probe = nullptr;
    if (FT_New_Memory_Face(file->_library, file->_bytes.data(), static_cast<FT_Long>(file->_bytes.size()), 0,
                           &probe) != 0) {
        log(LogPriority::Error, kTag, "cannot open font %s: not a font FreeType reads", path.c_str());
        return nullptr;
    }
    FT_Done_Face(probe);
    return file;
}

FontFile::~FontFile() {
    if (_library) FT_Done_FreeType(_library);
}

// Builds the face step by step; when a step fails, the destructor frees the parts already made and
// the caller gets null.
std::unique_ptr<FontFace> FontFace::create(std::shared_ptr<FontFile> file, int pixelSize, int outlineWidth) {
    if (!file) return nullptr;
    if (pixelSize <= 0) {
        log(LogPriority::Error, kTag, "cannot use font %s at size %d", file->getPath().c_str(), pixelSize);
        return nullptr;
    }
    std::unique_ptr<FontFace> face(new FontFace());
    face->_file = std::move(file);
    FontFile& f = *face->_file;
    if (FT_New_Memory_Face(f._library, f._bytes.data(), static_cast<FT_Long>(f._bytes.size()), 0,
                           &face->_face) != 0) {
        log(LogPriority::Error, kTag, "cannot open font %s", f.getPath().c_str());
        return nullptr;
    }
    // Lookups pass Unicode code points, so the Unicode map must be the active one.
    FT_Select_Charmap(face->_face, FT_ENCODING_UNICODE);
    // A width of 0 tells FreeType to use the height for both.
    if (FT_Set_Pixel_Sizes(face->_face, 0, static_cast<FT_UInt>(pixelSize)) != 0) {
        log(LogPriority::Error, kTag, "cannot use font %s at size %d", f.getPath().c_str(), pixelSize);
        return nullptr;
    }
    face->_pixelSize = pixelSize;
    face->_outlineWidth = std::max(0, outlineWidth);
    const FT_Size_Metrics& metrics = face->_face->size->metrics;
    // Line metrics are rounded to whole pixels, which keeps baselines on the pixel grid. The
    // descender is negative when it lies below the baseline.
    face->_ascender = std::round(fromFixed(metrics.ascender));
    face->_descender = std::round(fromFixed(metrics.descender));
    face->_lineHeight = std::round(fromFixed(metrics.height));
    if (face->_outlineWidth > 0) {
        if (FT_Stroker_New(f._library, &face->_stroker) != 0) {
            log(LogPriority::Error, kTag, "cannot outline font %s", f.getPath().c_str());
            return nullptr;
        }
        // The radius is in 1/64 pixel too: an outline of 2 is passed as 128.
        FT_Stroker_Set(face->_stroker, static_cast<FT_Fixed>(face->_outlineWidth) * 64,
                       FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
    }
    return face;
}

// The body runs before the members are destroyed, so the stroker and the face are released while
// _file still keeps the library and bytes alive.
FontFace::~FontFace() {
    if (_stroker) FT_Stroker_Done(_stroker);
    if (_face) FT_Done_Face(_face);
}

bool FontFace::hasKerning() const {
    return FT_HAS_KERNING(_face);
}

// Index 0 is FreeType's answer for a character the font does not map.
unsigned FontFace::glyphIndex(char32_t c) const {
    return FT_Get_Char_Index(_face, static_cast<FT_ULong>(c));
}

bool FontFace::hasGlyph(char32_t c) const {
    return glyphIndex(c) != 0;
}

// Asks FreeType once per character and remembers misses as well, as entries with `present` false.
// `out` is left untouched when the result is false.
bool FontFace::getGlyphMetrics(char32_t c, GlyphMetrics& out) {
    auto found = _metrics.find(c);
    if (found == _metrics.end()) {
        CachedMetrics entry;
        unsigned index = glyphIndex(c);
        if (index != 0 && FT_Load_Glyph(_face, index, FT_LOAD_DEFAULT) == 0) {
            const FT_Glyph_Metrics& m = _face->glyph->metrics;
            entry.present = true;
            entry.metrics.advance = fromFixed(_face->glyph->advance.x);
            // A space has no size, so it keeps its advance and an empty ink box.
            if (m.width > 0 && m.height > 0) {
                // Hinted outlines land on whole pixels; the rasteriser's box is the ceiling.
                float left = std::floor(fromFixed(m.horiBearingX));
                float top = std::ceil(fromFixed(m.horiBearingY));
                float right = std::ceil(fromFixed(m.horiBearingX + m.width));
                float bottom = std::floor(fromFixed(m.horiBearingY - m.height));
                float o = static_cast<float>(_outlineWidth);
                // With left 1, right 8, top 11, bottom -2 and an outline of 2, the box starts at
                // (-1, -4) and measures 11 by 17.
                entry.metrics.ink = Rect(left - o, bottom - o, right - left + 2 * o, top - bottom + 2 * o);
            }
        }
        found = _metrics.emplace(c, entry).first;
    }
    if (!found->second.present) return false;
    out = found->second.metrics;
    return true;
}

float FontFace::getKerning(char32_t left, char32_t right) {
    if (!FT_HAS_KERNING(_face)) return 0;
    FT_Vector delta{0, 0};
    // A failed lookup counts as no kerning. The delta is in 1/64 pixel, so -64 pulls the pen back
    // by one.
    if (FT_Get_Kerning(_face, glyphIndex(left), glyphIndex(right), FT_KERNING_DEFAULT, &delta) != 0) return 0;
    return fromFixed(delta.x);
}

bool FontFace::renderGlyph(char32_t c, GlyphBitmap& out) {
    unsigned index = glyphIndex(c);
    if (index == 0 || FT_Load_Glyph(_face, index, FT_LOAD_RENDER) != 0) return false;
    const FT_GlyphSlot slot = _face->glyph;
    // The picture lives in the face's single glyph slot until the next load, so it is copied out
    // at once.
    copyBitmap(slot->bitmap, slot->bitmap_left, slot->bitmap_top, out);
    return true;
}

bool FontFace::renderOutline(char32_t c, GlyphBitmap& out) {
    if (!_stroker) return false;
    unsigned index = glyphIndex(c);
    // The stroker works on curves, so embedded bitmaps are passed over, and a glyph that still has
    // no outline is refused below.
    if (index == 0 || FT_Load_Glyph(_face, index, FT_LOAD_NO_BITMAP) != 0) return false;
    if (_face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return false;
    FT_Glyph glyph = nullptr;
    // This copy belongs to the function. Each conversion below frees its input and puts the new
    // glyph in its place only on success, so after a failure `glyph` is still valid and must be
    // released here.
    if (FT_Get_Glyph(_face->glyph, &glyph) != 0) return false;
    // The outer border alone, filled, is the glyph grown by the stroke radius.
    if (FT_Glyph_StrokeBorder(&glyph, _stroker, 0, 1) != 0 ||
        FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1) != 0) {
        FT_Done_Glyph(glyph);
        return false;
    }
    // The cast holds because FT_Glyph_To_Bitmap has replaced the outline glyph with a bitmap
    // glyph.
    auto* bitmapGlyph = reinterpret_cast<FT_BitmapGlyph>(glyph);
    copyBitmap(bitmapGlyph->bitmap, bitmapGlyph->left, bitmapGlyph->top, out);
    FT_Done_Glyph(glyph);
    return true;
}

}  // namespace engine
