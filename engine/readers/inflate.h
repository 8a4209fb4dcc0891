#pragma once
// Decompression of zlib and gzip streams (embedded particle textures, tile-map layers).

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// Inflates a zlib or gzip stream (told by its header). False for a damaged or cut stream,
// or when the output would pass `maxSize` bytes (a guard against decompression bombs).
bool inflateData(const uint8_t* data, std::size_t length, std::vector<uint8_t>& out,
                 std::size_t maxSize = 64u << 20);
inline bool inflateData(const std::vector<uint8_t>& data, std::vector<uint8_t>& out,
                        std::size_t maxSize = 64u << 20) {
    return inflateData(data.data(), data.size(), out, maxSize);
}

}  // namespace engine
