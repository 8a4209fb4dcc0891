#pragma once
// UTF-8 to code points and back. Text is UTF-8 everywhere in the engine; layout works
// on code points.

#include <string>

namespace engine {

// Decodes UTF-8. A malformed sequence (a stray continuation byte, a cut or overlong
// sequence, a surrogate, a value above U+10FFFF) becomes one U+FFFD per bad byte, so
// bad input never stops the text and never hides the good characters after it.
std::u32string utf8ToUtf32(const std::string& text);
std::string utf32ToUtf8(const std::u32string& text);

// Characters a line may break after without a space: CJK ideographs, kana, hangul and
// their punctuation, for scripts written without spaces between words.
bool isBreakableWithoutSpace(char32_t c);
// Space and tab; a line break is handled by the layout itself.
inline bool isLayoutSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == U'\u3000';
}

}  // namespace engine
