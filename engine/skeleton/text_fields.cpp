/*
 * Cuts text fields into trimmed parts and reads them as numbers or colour channels, answering bad
 * input with false.
 */
#include "engine/skeleton/text_fields.h"

#include <charconv>

namespace engine::text {

std::string trim(const std::string& text) {
    std::size_t begin = text.find_first_not_of(" \t");
    // Empty or all-blank text; without this return npos would reach substr, which throws.
    if (begin == std::string::npos) return "";
    std::size_t end = text.find_last_not_of(" \t");
    return text.substr(begin, end - begin + 1);
}

std::vector<std::string> splitCommas(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t comma = text.find(',', start);
        // Empty parts are kept: "a,,b" gives three parts, and an empty text gives one empty part.
        parts.push_back(
            trim(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return parts;
}

bool parseNumber(const std::string& text, float* out) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    // from_chars takes a leading minus but not a plus.
    if (begin != end && *begin == '+') ++begin;
    if (begin == end) return false;
    auto result = std::from_chars(begin, end, *out, std::chars_format::general);
    // "12px" reads as 12 but stops at the p, so it is refused.
    return result.ec == std::errc() && result.ptr == end;
}

bool parseNumbers(const std::string& text, std::vector<float>* out) {
    out->clear();
    for (const std::string& part : splitCommas(text)) {
        float value = 0;
        // On failure `out` keeps the numbers read before the bad part.
        if (!parseNumber(part, &value)) return false;
        out->push_back(value);
    }
    return true;
}

bool parseHexColor(const std::string& text, float rgba[4]) {
    if (text.size() != 6 && text.size() != 8) return false;
    for (std::size_t i = 0; i < 4; ++i) {
        // With six digits the fourth channel starts at 6, past the end, so alpha is 1.
        if (i * 2 >= text.size()) {
            rgba[i] = 1;
            continue;
        }
        unsigned value = 0;
        auto result = std::from_chars(text.data() + i * 2, text.data() + i * 2 + 2, value, 16);
        if (result.ec != std::errc() || result.ptr != text.data() + i * 2 + 2) return false;
        rgba[i] = value / 255.0f;
    }
    return true;
}

}  // namespace engine::text
