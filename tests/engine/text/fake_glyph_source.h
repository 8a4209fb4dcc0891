#pragma once
// A monospaced glyph source for layout tests: every character it knows advances
// `advance` points and has a picture one point inside its cell, rising `ascent` above
// the baseline and reaching 2 below it. Characters in `missing` are absent.

#include <map>
#include <string>
#include <utility>

#include "engine/text/glyph_source.h"

namespace engine::test {

class FakeGlyphSource : public GlyphSource {
  public:
    explicit FakeGlyphSource(float advance = 10, float lineHeight = 16, float ascender = 12)
        : advance(advance), lineHeight(lineHeight), ascender(ascender) {}

    float getLineHeight() const override { return lineHeight; }
    float getAscender() const override { return ascender; }
    bool getGlyphMetrics(char32_t c, GlyphMetrics& out) override {
        if (missing.find(c) != std::u32string::npos) return false;
        out.advance = advance;
        out.ink = c == U' ' ? Rect() : Rect(1, -2, advance - 2, ascender - 2 + 2);
        return true;
    }
    float getKerning(char32_t left, char32_t right) override {
        auto it = kerning.find({left, right});
        return it == kerning.end() ? 0.0f : it->second;
    }

    float advance;
    float lineHeight;
    float ascender;
    std::u32string missing;
    std::map<std::pair<char32_t, char32_t>, float> kerning;
};

}  // namespace engine::test
