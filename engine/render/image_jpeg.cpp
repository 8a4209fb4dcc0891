// JPEG decoding and encoding of Image, over libjpeg-turbo.
#include <cstddef>  // jpeglib.h needs size_t and FILE declared first
#include <cstdio>

#include <jerror.h>
#include <jpeglib.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>

#include "engine/base/log.h"
#include "engine/render/image.h"

namespace engine {

namespace {

// Extends libjpeg's error manager with a jump target and a flag. The base must stay the first
// member, because the callbacks receive a pointer to it and cast that to the whole struct.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    bool truncated = false;
};

void reportError(j_common_ptr info) {
    char message[JMSG_LENGTH_MAX];
    info->err->format_message(info, message);
    log(LogPriority::Error, "render", "jpeg: %s", message);
    // libjpeg does not expect error_exit to return, so control goes back to the setjmp of the
    // running decode or encode, which cleans up.
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

// Keeps libjpeg from printing to stderr; fatal errors are logged by reportError instead.
void ignoreMessage(j_common_ptr) {}

// libjpeg pads a file that ends early with grey and calls it a warning; a cut-off
// picture is a broken file here.
void noteTruncation(j_common_ptr info, int level) {
    // Negative levels are warnings. Others than the early end of data are dropped and decoding
    // goes on.
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF)
        reinterpret_cast<ErrorManager*>(info->err)->truncated = true;
}

}  // namespace

// Decodes into a local buffer and changes the members only once the whole picture has been read,
// so a failure leaves the image's pixels as they were.
bool Image::decodeJpeg(const uint8_t* data, size_t length) {
    jpeg_decompress_struct info;
    ErrorManager errors;
    // jpeg_std_error fills in every default handler, so the overrides must follow it.
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = reportError;
    errors.base.output_message = ignoreMessage;
    errors.base.emit_message = noteTruncation;
    std::vector<uint8_t> pixels;  // before setjmp, so a longjmp skips no destructor
    std::vector<uint8_t> row;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(length));
    jpeg_read_header(&info, TRUE);
    // jpeg_read_header chooses a default output format, so this must come after it and before
    // decompression starts. This libjpeg-turbo format writes opaque alpha bytes, giving four bytes
    // per pixel without a second pass.
    info.out_color_space = JCS_EXT_RGBA;
    // Checked before the pixel buffer is allocated, which limits it to 16384 x 16384 x 4 bytes, or
    // 1 GiB.
    if (info.image_width > static_cast<JDIMENSION>(MAX_SIDE) ||
        info.image_height > static_cast<JDIMENSION>(MAX_SIDE)) {
        log(LogPriority::Error, "render", "jpeg: %u x %u is larger than %d on a side", info.image_width,
            info.image_height, MAX_SIDE);
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_start_decompress(&info);
    size_t width = info.output_width, height = info.output_height;
    pixels.resize(width * height * 4);
    // jpeg_read_scanlines advances output_scanline, which both ends the loop and selects the
    // target row.
    while (info.output_scanline < info.output_height) {
        JSAMPROW target = pixels.data() + static_cast<size_t>(info.output_scanline) * width * 4;
        jpeg_read_scanlines(&info, &target, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    if (errors.truncated) {
        log(LogPriority::Error, "render", "jpeg: the data ends before the picture does");
        return false;
    }

    _width = static_cast<int>(width);
    _height = static_cast<int>(height);
    _data.swap(pixels);
    _hasAlpha = false;
    _premultiplied = false;
    _format = Format::Jpeg;
    return true;
}

std::vector<uint8_t> Image::encodeJpeg(int quality) const {
    std::vector<uint8_t> out;
    if (_data.empty()) return out;
    jpeg_compress_struct info;
    ErrorManager errors;
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = reportError;
    errors.base.output_message = ignoreMessage;
    // A null buffer makes jpeg_mem_dest allocate one with malloc and grow it as needed, so it is
    // released with free.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    std::vector<uint8_t> row(static_cast<size_t>(_width) * 3);
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        return out;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(_width);
    info.image_height = static_cast<JDIMENSION>(_height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so that is set first; the quality then
    // adjusts the tables made here.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        const uint8_t* source = _data.data() + static_cast<size_t>(info.next_scanline) * _width * 4;
        // Drops alpha by copying three bytes of every four: pixel 2 moves from source byte 8 to
        // row byte 6.
        for (int x = 0; x < _width; ++x)
            std::memcpy(&row[static_cast<size_t>(x) * 3], source + x * 4, 3);
        JSAMPROW target = row.data();
        jpeg_write_scanlines(&info, &target, 1);
    }
    // Finishing flushes the last data and settles buffer and size, so the copy comes after it and
    // before the free.
    jpeg_finish_compress(&info);
    out.assign(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}

}  // namespace engine
