#pragma once
// A TrueType face at one pixel size, through FreeType: line metrics, glyph metrics,
// kerning and rasterised glyphs, with an optional outline from FreeType's stroker.
//
// The file's bytes are shared by every size made from them (FontFile). Points equal
// pixels. GL thread only, like the atlases that use it: FreeType faces are not
// thread-safe.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/text/glyph_source.h"

struct FT_LibraryRec_;
struct FT_FaceRec_;
struct FT_StrokerRec_;

namespace engine {

// The bytes of a font file and the FreeType library that reads them.
class FontFile {
  public:
    // Reads a file found through the file utilities. Null, with a log line, when it is
    // missing or FreeType cannot read a face from it.
    static std::shared_ptr<FontFile> open(const std::string& fileName);
    ~FontFile();
    FontFile(const FontFile&) = delete;
    FontFile& operator=(const FontFile&) = delete;

    const std::string& getPath() const { return _path; }

  private:
    friend class FontFace;
    FontFile() = default;
    std::string _path;
    std::vector<uint8_t> _bytes;
    ::FT_LibraryRec_* _library = nullptr;
};

// Coverage bytes of one rasterised glyph, rows from the top.
struct GlyphBitmap {
    int width = 0;
    int height = 0;
    // From the pen to the left column, and from the baseline up to the top row.
    int left = 0;
    int top = 0;
    std::vector<uint8_t> coverage;
};

class FontFace : public GlyphSource {
  public:
    // A face of the file at `pixelSize`, outlined by `outlineWidth` pixels when above 0.
    // Null with a log line when the size cannot be set.
    static std::unique_ptr<FontFace> create(std::shared_ptr<FontFile> file, int pixelSize, int outlineWidth);
    ~FontFace() override;
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    int getPixelSize() const { return _pixelSize; }
    int getOutlineWidth() const { return _outlineWidth; }
    const std::string& getPath() const { return _file->getPath(); }
    bool hasKerning() const;

    float getLineHeight() const override { return _lineHeight; }
    float getAscender() const override { return _ascender; }
    float getDescender() const { return _descender; }
    // Ink bounds from the glyph metrics, grown by the outline; an atlas reports the
    // exact bounds of the rendered pictures instead.
    bool getGlyphMetrics(char32_t c, GlyphMetrics& out) override;
    float getKerning(char32_t left, char32_t right) override;
    bool hasGlyph(char32_t c) const;

    // The filled glyph. False when the font lacks it; a space gives an empty bitmap.
    bool renderGlyph(char32_t c, GlyphBitmap& out);
    // The glyph grown by the outline width (the area under the fill and around it).
    // False when the face has no outline or lacks the glyph.
    bool renderOutline(char32_t c, GlyphBitmap& out);

  private:
    FontFace() = default;
    unsigned glyphIndex(char32_t c) const;

    std::shared_ptr<FontFile> _file;
    ::FT_FaceRec_* _face = nullptr;
    ::FT_StrokerRec_* _stroker = nullptr;
    int _pixelSize = 0;
    int _outlineWidth = 0;
    float _lineHeight = 0;
    float _ascender = 0;
    float _descender = 0;
    struct CachedMetrics {
        bool present = false;
        GlyphMetrics metrics;
    };
    std::unordered_map<char32_t, CachedMetrics> _metrics;
};

}  // namespace engine
