/*
 * Converts between UTF-8 bytes and 32-bit code points, and tells which characters allow a line
 * break without a space. Neither converter reports an error: a value or byte that is not valid
 * becomes U+FFFD and the loop goes on. No state is kept between calls.
 */
#include "engine/text/utf8.h"

namespace engine {

std::u32string utf8ToUtf32(const std::string& text) {
    std::u32string out;
    // Each pass consumes at least one byte and appends one code point, so the byte count is an
    // upper bound.
    out.reserve(text.size());
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        unsigned char lead = bytes[i];
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        }
        int extra = 0;
        char32_t value = 0;
        // Smallest value that needs this length: C0 80 decodes to 0, below 0x80, so it is refused
        // as overlong.
        char32_t minimum = 0;
        if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            value = lead & 0x1F;
            minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            value = lead & 0x0F;
            minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            value = lead & 0x07;
            minimum = 0x10000;
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The last continuation byte must lie inside the text before the loop below reads it.
        bool good = i + static_cast<std::size_t>(extra) < n;
        for (int k = 1; good && k <= extra; ++k) {
            unsigned char c = bytes[i + static_cast<std::size_t>(k)];
            if ((c & 0xC0) != 0x80) {
                good = false;
                break;
            }
            // Six payload bits join per byte: E2 82 AC goes 0x2, 0x82, 0x20AC.
            value = (value << 6) | (c & 0x3F);
        }
        if (good && (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)))
            good = false;
        if (!good) {
            out.push_back(0xFFFD);
            // Step over the lead byte alone, so the bytes after it are examined afresh: E2 82 41
            // gives U+FFFD twice, then A.
            ++i;
            continue;
        }
        out.push_back(value);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

std::string utf32ToUtf8(const std::u32string& text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) {
        // Replaced before the length is chosen, so a surrogate comes out as the three bytes EF BF
        // BD.
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

bool isBreakableWithoutSpace(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF)        // CJK radicals, punctuation, kana, ideographs
           || (c >= 0xAC00 && c <= 0xD7AF)     // hangul syllables
           || (c >= 0xF900 && c <= 0xFAFF)     // compatibility ideographs
           || (c >= 0xFF00 && c <= 0xFFEF)     // full-width forms
           || (c >= 0x20000 && c <= 0x2FA1F);  // supplementary ideographs
}

}  // namespace engine
