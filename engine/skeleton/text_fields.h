#pragma once
// Small text helpers shared by the atlas and skeleton readers. Locale-independent.

#include <string>
#include <vector>

namespace engine::text {

// Without leading and trailing spaces and tabs.
std::string trim(const std::string& text);
// The comma-separated parts, each trimmed.
std::vector<std::string> splitCommas(const std::string& text);
// Comma-separated decimal numbers ("64.000000, -2"); false when any part is not one.
bool parseNumbers(const std::string& text, std::vector<float>* out);
// One decimal number filling the whole text.
bool parseNumber(const std::string& text, float* out);
// "RRGGBB" or "RRGGBBAA" hexadecimal into 0..1 channels; false for anything else.
bool parseHexColor(const std::string& text, float rgba[4]);

}  // namespace engine::text
