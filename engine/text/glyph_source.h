#pragma once
// What the text layout needs to know about a font: line metrics, each character's
// advance and picture bounds, and kerning. TrueType atlases and bitmap fonts both
// provide it, so both lay out by the same rules.

#include "engine/math/vec2.h"

namespace engine {

struct GlyphMetrics {
    // Pen movement after the character, in points.
    float advance = 0;
    // The picture relative to the pen on the baseline, y up; empty for a space. An
    // outlined font's pictures include the outline.
    Rect ink;
};

class GlyphSource {
  public:
    virtual ~GlyphSource() = default;
    // Distance between the baselines of two lines.
    virtual float getLineHeight() const = 0;
    // Distance from the top of a line down to its baseline.
    virtual float getAscender() const = 0;
    // False when the font has no glyph for the character: the layout skips it.
    virtual bool getGlyphMetrics(char32_t c, GlyphMetrics& out) = 0;
    // Extra pen movement between two neighbours (usually negative); 0 without kerning.
    virtual float getKerning(char32_t left, char32_t right) = 0;
};

}  // namespace engine
