#pragma once
// A bitmap font from a text ".fnt" file: info, common, page, char and kerning lines,
// with page pictures found next to the file.
//
// Reading is strict where a cut file shows: the common line, at least one page whose
// picture exists, and every character and kerning pair the counts announce must be
// there, and each char line must give its place and advance. Anything else a
// generator writes is ignored. Plain object; safe to read on any thread.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/text/glyph_source.h"

namespace engine {

struct BitmapFontChar {
    char32_t id = 0;
    // The picture in its page, in pixels from the page's top-left corner.
    int x = 0, y = 0, width = 0, height = 0;
    // From the pen to the picture's left edge, and from the line's top down to its top edge.
    int xOffset = 0, yOffset = 0;
    int xAdvance = 0;
    int page = 0;
};

class BitmapFont : public GlyphSource {
  public:
    // The file through the file utilities; null with one log line naming the file and
    // the fault when it is missing, cut short or names a page picture that is absent.
    static std::unique_ptr<BitmapFont> load(const std::string& fileName);
    // Parses the text of a file whose resolved path is `path` (pages are looked for in
    // its folder). Null with `error` set on failure; writes no log line.
    static std::unique_ptr<BitmapFont> parse(const std::string& text, const std::string& path,
                                             std::string& error);

    const std::string& getPath() const { return _path; }
    const std::string& getFace() const { return _face; }
    int getSize() const { return _size; }
    int getBase() const { return _base; }
    int getScaleW() const { return _scaleW; }
    int getScaleH() const { return _scaleH; }
    // Resolved page picture paths, by page id.
    const std::vector<std::string>& getPageFiles() const { return _pages; }
    const BitmapFontChar* findChar(char32_t id) const;
    std::size_t getCharCount() const { return _chars.size(); }

    float getLineHeight() const override { return static_cast<float>(_lineHeight); }
    float getAscender() const override { return static_cast<float>(_base); }
    bool getGlyphMetrics(char32_t c, GlyphMetrics& out) override;
    float getKerning(char32_t left, char32_t right) override;

  private:
    BitmapFont() = default;

    std::string _path;
    std::string _face;
    int _size = 0;
    int _lineHeight = 0;
    int _base = 0;
    int _scaleW = 0, _scaleH = 0;
    std::vector<std::string> _pages;
    std::unordered_map<char32_t, BitmapFontChar> _chars;
    std::unordered_map<uint64_t, int> _kernings;  // (left << 32) | right
};

}  // namespace engine
