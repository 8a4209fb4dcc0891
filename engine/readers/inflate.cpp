#include "engine/readers/inflate.h"

#include <zlib.h>

namespace engine {

bool inflateData(const uint8_t* data, std::size_t length, std::vector<uint8_t>& out, std::size_t maxSize) {
    out.clear();
    if (!data || length == 0) return false;
    z_stream stream{};
    // 15 window bits plus 32: zlib or gzip, whichever header the stream has.
    if (inflateInit2(&stream, 15 + 32) != Z_OK) return false;
    stream.next_in = const_cast<Bytef*>(data);
    stream.avail_in = static_cast<uInt>(length);
    uint8_t chunk[16384];
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = chunk;
        stream.avail_out = sizeof chunk;
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) break;
        std::size_t produced = sizeof chunk - stream.avail_out;
        if (out.size() + produced > maxSize) {
            status = Z_MEM_ERROR;
            break;
        }
        out.insert(out.end(), chunk, chunk + produced);
        // No progress with input left means the stream is cut short.
        if (status == Z_OK && produced == 0 && stream.avail_in == 0) {
            status = Z_BUF_ERROR;
            break;
        }
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END) out.clear();
    return status == Z_STREAM_END;
}

}  // namespace engine
