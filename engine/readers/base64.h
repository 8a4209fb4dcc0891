#pragma once
// Base64 decoding for data embedded in text files (particle textures, tile-map layers).

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Decodes standard base64 ("+/" alphabet). White space is skipped and the "=" padding
// may be left out. False for any other character, or a digit after the padding.
bool decodeBase64(const std::string& text, std::vector<uint8_t>& bytes);

}  // namespace engine
