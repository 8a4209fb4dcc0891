#pragma once
// Line breaking and placement of text inside a label's box.
//
// The layout works on code points and a glyph source; it draws nothing. Lines break
// at '\n', and, when a wrap width is set, at spaces; characters of scripts written
// without spaces (CJK) are break points of their own. A word wider than the wrap
// width is broken between characters, unless the label breaks only at spaces, in
// which case it overflows on its own line. Spaces at a wrap point are dropped.
//
// Coordinates are in the label's own space: origin at the bottom-left of the content,
// y up. The content size is the box when dimensions are set, else the text's natural
// size; `padding` (the outline width) is added around the text on every side.

#include <functional>
#include <string>
#include <vector>

#include "engine/math/vec2.h"
#include "engine/text/glyph_source.h"

namespace engine {

// The engine's alignment codes: left / top 0, centre 1, right / bottom 2.
enum class TextHAlignment { LEFT = 0, CENTER = 1, RIGHT = 2 };
enum class TextVAlignment { TOP = 0, CENTER = 1, BOTTOM = 2 };

enum class LineBreak {
    // At spaces; a word longer than the width is broken between characters.
    Default,
    // At spaces only; a longer word runs past the width.
    SpacesOnly,
};

// What happens to text that does not fit a box with a fixed height.
enum class Overflow {
    // Drawn past the box.
    None,
    // Glyphs that leave the box are not drawn.
    Clamp,
    // The label lowers its font size until the text fits (see fitFontSize), then clamps.
    Shrink,
    // The box's height follows the text.
    ResizeHeight,
};

struct TextLayoutOptions {
    // Width > 0: wrap at the width and fix the content width. Height > 0: fix the height.
    Size dimensions;
    // Wrap width used when the dimensions give none; 0 keeps one line per paragraph.
    float maxLineWidth = 0;
    TextHAlignment hAlignment = TextHAlignment::LEFT;
    TextVAlignment vAlignment = TextVAlignment::TOP;
    LineBreak lineBreak = LineBreak::Default;
    Overflow overflow = Overflow::None;
    // Room kept around the text on every side (an outline's width).
    float padding = 0;
};

struct PlacedGlyph {
    char32_t character = 0;
    // The pen on the baseline.
    Vec2 pen;
    // The picture's bounds in the label's space.
    Rect ink;
    int line = 0;
};

struct LayoutLine {
    // Advance width of the line without its trailing spaces.
    float width = 0;
    float baseline = 0;
    // The line's first character in the input and how many it holds.
    std::size_t first = 0;
    std::size_t count = 0;
};

struct TextLayout {
    // Glyphs with a picture, in text order (spaces and missing glyphs hold none).
    std::vector<PlacedGlyph> glyphs;
    std::vector<LayoutLine> lines;
    Size contentSize;
    // No word had to be broken and no line runs past the wrap width.
    bool fitsWidth = true;
    // The lines fit the fixed height (always true without one).
    bool fitsHeight = true;
    bool fits() const { return fitsWidth && fitsHeight; }
};

TextLayout layoutText(const std::u32string& text, GlyphSource& source, const TextLayoutOptions& options);

// The largest size from `size` down to 1 at which the text fits the box, using the
// source of each size; 1 when nothing fits, and `size` itself when the box leaves the
// text free (no dimensions). A null source for a size ends the search at the last one.
int fitFontSize(const std::u32string& text, int size, const TextLayoutOptions& options,
                const std::function<GlyphSource*(int size)>& sourceOfSize);

}  // namespace engine
