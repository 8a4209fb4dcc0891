/*
 * Turns code points into placed glyphs in two passes: LineBreaker measures the text and cuts it
 * into index ranges, then layoutText sizes the content and walks each range with a pen to place
 * the ink. The second pass reuses the metrics and presence flags the breaker gathered, and both
 * passes must apply kerning and advances alike, or the measured widths would not match what is
 * placed. fitFontSize repeats the whole layout at falling sizes until it fits.
 */
#include "engine/text/text_layout.h"

#include <algorithm>
#include <cmath>

#include "engine/text/utf8.h"

namespace engine {
namespace {

// Tolerance for summed float advances: a line a hair over its limit still counts as fitting.
constexpr float kEpsilon = 0.01f;

// A half-open range of text indexes. The width ends at the last word, though the range may still
// hold the spaces after it.
struct Range {
    std::size_t first = 0;
    std::size_t end = 0;
    float width = 0;
};

class LineBreaker {
  public:
    LineBreaker(const std::u32string& text, GlyphSource& source, float wrapWidth, LineBreak mode)
        : _text(text), _source(source), _wrap(wrapWidth), _mode(mode) {
        _metrics.resize(text.size());
        _present.resize(text.size());
        for (std::size_t i = 0; i < text.size(); ++i) {
            char32_t c = text[i];
            // Line ends are marked absent without asking the source, so a '\r' before '\n' takes
            // no width and draws nothing.
            _present[i] = c != U'\n' && c != U'\r' && source.getGlyphMetrics(c, _metrics[i]);
        }
    }

    // The end of the text closes a paragraph like '\n' does, so "a\n" gives two lines, the second
    // empty. The lines are moved out, so call this once; present() and metrics() stay valid
    // afterwards.
    std::vector<Range> run(bool& fitsWidth) {
        std::size_t start = 0;
        for (std::size_t i = 0; i <= _text.size(); ++i) {
            if (i == _text.size() || _text[i] == U'\n') {
                breakParagraph(start, i);
                start = i + 1;
            }
        }
        fitsWidth = _fits;
        return std::move(_lines);
    }

    bool present(std::size_t i) const { return _present[i]; }
    const GlyphMetrics& metrics(std::size_t i) const { return _metrics[i]; }

  private:
    // Pen movement of character i after the previous drawn character `previous` (0: none).
    float stepOf(std::size_t i, char32_t previous) {
        if (!_present[i]) return 0;
        float kern = previous ? _source.getKerning(previous, _text[i]) : 0;
        return kern + _metrics[i].advance;
    }

    // Greedy filling: a word joins the current line if it fits, else the line is closed before it.
    // `pen` counts spaces too, while line.width is updated only after a word, which keeps trailing
    // spaces out of alignment.
    void breakParagraph(std::size_t first, std::size_t end) {
        Range line{first, first, 0};
        float pen = 0;
        char32_t previous = 0;
        bool hasWord = false;
        auto finish = [&](std::size_t lineEnd) {
            line.end = lineEnd;
            if (_wrap > 0 && line.width > _wrap + kEpsilon) _fits = false;
            _lines.push_back(line);
        };
        if (_wrap <= 0) {
            for (std::size_t i = first; i < end; ++i) {
                pen += stepOf(i, previous);
                if (_present[i]) previous = _text[i];
                if (!isLayoutSpace(_text[i])) line.width = pen;
            }
            finish(end);
            return;
        }
        std::size_t i = first;
        // Spaces that open the paragraph are kept: they are the writer's indent.
        while (i < end && isLayoutSpace(_text[i])) {
            pen += stepOf(i, previous);
            if (_present[i]) previous = _text[i];
            ++i;
        }
        while (i < end) {
            // A word: a run of characters up to a space, or one character of a script
            // without spaces.
            std::size_t wordEnd = i + 1;
            // With X from a script without spaces, "abXc" gives the words "ab", "X" and "c".
            if (!isBreakableWithoutSpace(_text[i]))
                while (wordEnd < end && !isLayoutSpace(_text[wordEnd]) &&
                       !isBreakableWithoutSpace(_text[wordEnd]))
                    ++wordEnd;
            float wordWidth = 0;
            char32_t wordPrevious = previous;
            for (std::size_t k = i; k < wordEnd; ++k) {
                wordWidth += stepOf(k, wordPrevious);
                if (_present[k]) wordPrevious = _text[k];
            }
            // With a wrap of 100, a pen at 70 and a word of 40, 110 is too wide and the word moves
            // down. Without the hasWord test, a first word that is too wide would leave an empty
            // line above it.
            if (hasWord && pen + wordWidth > _wrap + kEpsilon) {
                finish(i);
                line = Range{i, i, 0};
                pen = 0;
                previous = 0;
                hasWord = false;
                // Measured again because kerning against the previous line's last character no
                // longer applies.
                wordWidth = 0;
                wordPrevious = 0;
                for (std::size_t k = i; k < wordEnd; ++k) {
                    wordWidth += stepOf(k, wordPrevious);
                    if (_present[k]) wordPrevious = _text[k];
                }
            }
            if (!hasWord && wordWidth > _wrap + kEpsilon && _mode == LineBreak::Default) {
                // Too long for any line: break it between characters.
                _fits = false;
                for (std::size_t k = i; k < wordEnd; ++k) {
                    float step = stepOf(k, previous);
                    // hasWord now means the line holds a drawn character, so a glyph wider than
                    // the wrap still gets a line. At a wrap of 100 and advances of 30, three
                    // glyphs fit (90) and the fourth (120) starts a new line.
                    if (hasWord && pen + step > _wrap + kEpsilon) {
                        finish(k);
                        line = Range{k, k, 0};
                        pen = 0;
                        previous = 0;
                        step = stepOf(k, previous);
                    }
                    pen += step;
                    if (_present[k]) {
                        previous = _text[k];
                        hasWord = true;
                    }
                    line.width = pen;
                }
            } else {
                pen += wordWidth;
                previous = wordPrevious;
                line.width = pen;
                hasWord = true;
            }
            i = wordEnd;
            // These spaces move only the pen: they separate the next word, or vanish when a wrap
            // resets the pen.
            while (i < end && isLayoutSpace(_text[i])) {
                pen += stepOf(i, previous);
                if (_present[i]) previous = _text[i];
                ++i;
            }
        }
        finish(end);
    }

    // Text and source are held by reference and must outlive the breaker.
    const std::u32string& _text;
    GlyphSource& _source;
    float _wrap;
    LineBreak _mode;
    std::vector<GlyphMetrics> _metrics;
    std::vector<bool> _present;
    std::vector<Range> _lines;
    bool _fits = true;
};

}  // namespace

TextLayout layoutText(const std::u32string& text, GlyphSource& source, const TextLayoutOptions& options) {
    TextLayout out;
    const float pad = std::max(0.0f, options.padding);
    float wrap = options.dimensions.width > 0 ? options.dimensions.width : options.maxLineWidth;
    // A width of 100 with padding 2 wraps at 96. A box too narrow for its padding keeps the full
    // width, since a wrap of zero or less would turn wrapping off.
    if (wrap > 0 && wrap - 2 * pad > 0) wrap -= 2 * pad;

    LineBreaker breaker(text, source, wrap, options.lineBreak);
    // Empty text gets no lines at all, where run() would give one empty line.
    std::vector<Range> ranges = text.empty() ? std::vector<Range>{} : breaker.run(out.fitsWidth);

    const float lineHeight = source.getLineHeight();
    const float blockHeight = lineHeight * static_cast<float>(ranges.size());
    float widest = 0;
    for (const Range& r : ranges)
        widest = std::max(widest, r.width);

    const bool fixedWidth = options.dimensions.width > 0;
    const bool fixedHeight = options.dimensions.height > 0 && options.overflow != Overflow::ResizeHeight;
    out.contentSize.width = fixedWidth ? options.dimensions.width : widest + 2 * pad;
    out.contentSize.height = fixedHeight ? options.dimensions.height : blockHeight + 2 * pad;
    if (fixedHeight && blockHeight + 2 * pad > options.dimensions.height + kEpsilon) out.fitsHeight = false;

    // Top edge of the first line, y up. For a height of 100, padding 2 and a block of 40, it is 98
    // at the top, 70 centred and 42 at the bottom.
    float blockTop = out.contentSize.height - pad;
    if (options.vAlignment == TextVAlignment::CENTER)
        blockTop = (out.contentSize.height + blockHeight) / 2;
    else if (options.vAlignment == TextVAlignment::BOTTOM)
        blockTop = pad + blockHeight;

    const float inner = out.contentSize.width - 2 * pad;
    const bool clamp = options.overflow == Overflow::Clamp || options.overflow == Overflow::Shrink;
    for (std::size_t l = 0; l < ranges.size(); ++l) {
        const Range& r = ranges[l];
        LayoutLine line;
        line.width = r.width;
        line.first = r.first;
        line.count = r.end - r.first;
        // Each line is rounded from the unrounded block top, so rounding errors do not add up down
        // the text.
        line.baseline = std::round(blockTop - source.getAscender() - lineHeight * static_cast<float>(l));
        float x = pad;
        if (options.hAlignment == TextHAlignment::CENTER)
            x += std::round((inner - r.width) / 2);
        else if (options.hAlignment == TextHAlignment::RIGHT)
            x += inner - r.width;
        char32_t previous = 0;
        for (std::size_t i = r.first; i < r.end; ++i) {
            // `previous` is left alone, so kerning pairs the drawn characters on either side, as
            // in stepOf().
            if (!breaker.present(i)) continue;
            char32_t c = text[i];
            if (previous) x += source.getKerning(previous, c);
            previous = c;
            const GlyphMetrics& m = breaker.metrics(i);
            PlacedGlyph glyph;
            glyph.character = c;
            glyph.pen = Vec2(x, line.baseline);
            glyph.ink =
                Rect(x + m.ink.origin.x, line.baseline + m.ink.origin.y, m.ink.size.width, m.ink.size.height);
            glyph.line = static_cast<int>(l);
            x += m.advance;
            // Tested after the pen has moved, so a space keeps its width without adding a glyph.
            if (m.ink.size.width <= 0 || m.ink.size.height <= 0) continue;
            // Drops whole glyphs, and only against fixed sides: in a box 100 wide, ink ending at
            // 100.4 stays and at 100.6 goes.
            if (clamp) {
                const float slack = 0.5f;
                if (fixedWidth &&
                    (glyph.ink.getMinX() < -slack || glyph.ink.getMaxX() > out.contentSize.width + slack))
                    continue;
                if (fixedHeight &&
                    (glyph.ink.getMinY() < -slack || glyph.ink.getMaxY() > out.contentSize.height + slack))
                    continue;
            }
            out.glyphs.push_back(glyph);
        }
        out.lines.push_back(line);
    }
    return out;
}

int fitFontSize(const std::u32string& text, int size, const TextLayoutOptions& options,
                const std::function<GlyphSource*(int size)>& sourceOfSize) {
    const bool boxed =
        options.dimensions.width > 0 || options.dimensions.height > 0 || options.maxLineWidth > 0;
    if (!boxed || size <= 1) return std::max(1, size);
    TextLayoutOptions trial = options;
    // ResizeHeight would ignore the box height, and the height test could then never fail.
    trial.overflow = Overflow::None;
    for (int s = size; s >= 1; --s) {
        GlyphSource* source = sourceOfSize(s);
        // With size 24 and no source at 20, the result is 21, the last size tried, even though the
        // text did not fit there.
        if (!source) return s < size ? s + 1 : size;
        if (layoutText(text, *source, trial).fits()) return s;
    }
    return 1;
}

}  // namespace engine
