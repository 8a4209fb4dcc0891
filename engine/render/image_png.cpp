// PNG decoding and encoding of Image, over libpng.
#include <png.h>

#include <csetjmp>
#include <cstring>

#include "engine/base/log.h"
#include "engine/render/image.h"

namespace engine {

namespace {

// A read position over bytes owned by the caller. The offset never passes the length, so the
// subtraction in readFromMemory cannot wrap.
struct MemoryReader {
    const uint8_t* data;
    size_t length;
    size_t offset;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t count) {
    auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
    // With 100 bytes, offset 90 and a request for 20, the 10 left are too few and png_error jumps
    // out before the copy.
    if (reader->length - reader->offset < count) png_error(png, "truncated PNG data");
    std::memcpy(out, reader->data + reader->offset, count);
    reader->offset += count;
}

// libpng delivers the file in pieces, and each is appended to the vector given as the io pointer.
void writeToMemory(png_structp png, png_bytep data, png_size_t count) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + count);
}

// Passing null instead would make libpng use its default flush, which treats the io pointer as a
// FILE.
void flushNothing(png_structp) {}

// libpng's messages go to the engine log, once per failed picture.
void reportError(png_structp png, png_const_charp message) {
    log(LogPriority::Error, "render", "png: %s", message);
    // libpng requires an error handler not to return; this lands in the setjmp branch of decodePng
    // or encodePng.
    png_longjmp(png, 1);
}

void ignoreWarning(png_structp, png_const_charp) {}

}  // namespace

// Asks libpng to convert every supported layout to RGBA rows, reads them into a local buffer and
// then swaps it in. Any error before the swap leaves the image's pixels unchanged.
bool Image::decodePng(const uint8_t* data, size_t length) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, reportError, ignoreWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    MemoryReader reader{data, length, 0};
    // Allocated before setjmp so a longjmp never skips a destructor.
    std::vector<uint8_t> pixels;
    std::vector<png_bytep> rows;
    bool alpha = false;
    png_uint_32 width = 0, height = 0;

    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &reader, readFromMemory);
    // Makes png_read_info reject an oversized header, before any pixel memory is requested.
    png_set_user_limits(png, MAX_SIDE, MAX_SIDE);
    png_read_info(png, info);
    width = png_get_image_width(png, info);
    height = png_get_image_height(png, info);
    int colorType = png_get_color_type(png, info);
    int bitDepth = png_get_bit_depth(png, info);
    // Palette and colour-key transparency live in a tRNS chunk, not in the colour type, so both
    // sources have to be checked for alpha.
    bool transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    alpha = transparency || (colorType & PNG_COLOR_MASK_ALPHA) != 0;

    // The requests below bring each pixel to four 8-bit channels. Opaque 8-bit grey, for example,
    // grows from one byte to three, and the filler adds 0xFF as the fourth.
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (transparency) png_set_tRNS_to_alpha(png);
    if (bitDepth == 16) png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    if (!alpha) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    // Applies the requested conversions to info, so that png_get_rowbytes reports the converted
    // size: 40 bytes for a width of 10.
    png_read_update_info(png, info);

    // The row pointers assume exactly four bytes per pixel; a longer row would be written past its
    // place. The product cannot overflow with the width limited to 16384.
    if (width == 0 || height == 0 || png_get_rowbytes(png, info) != width * 4)
        png_error(png, "unexpected layout");
    pixels.resize(static_cast<size_t>(width) * height * 4);
    // Pointers are taken after pixels has its final size, since a later resize could move the
    // storage.
    rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = pixels.data() + static_cast<size_t>(y) * width * 4;
    png_read_image(png, rows.data());
    // Reads on to the end chunk, so a file cut off after its pixels still fails.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);

    _width = static_cast<int>(width);
    _height = static_cast<int>(height);
    _data.swap(pixels);
    _hasAlpha = alpha;
    // A reused image may still have this flag set, and premultiplyAlpha would then return without
    // converting the new pixels.
    _premultiplied = false;
    _format = Format::Png;
    if (alpha && shouldPremultiplyDecodedPng()) premultiplyAlpha();
    return true;
}

std::vector<uint8_t> Image::encodePng(bool toRGB) const {
    std::vector<uint8_t> out;
    if (_data.empty()) return out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, reportError, ignoreWarning);
    if (!png) return out;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return out;
    }
    // Both vectors are filled before setjmp, so a jump back skips none of their destructors.
    std::vector<uint8_t> rgb;
    std::vector<png_const_bytep> rows(static_cast<size_t>(_height));
    if (toRGB) {
        rgb.resize(static_cast<size_t>(_width) * _height * 3);
        // Source and target advance by 4 and 3 bytes: pixel 2 is copied from byte 8 to byte 6,
        // leaving its alpha behind.
        for (size_t i = 0, j = 0; i < _data.size(); i += 4, j += 3)
            std::memcpy(&rgb[j], &_data[i], 3);
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        // Part of the file may already have been appended, and callers take an empty result as the
        // sign of failure.
        out.clear();
        return out;
    }
    png_set_write_fn(png, &out, writeToMemory, flushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(_width), static_cast<png_uint_32>(_height), 8,
                 toRGB ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // The row step has to match the chosen buffer, three bytes per pixel for rgb and four for the
    // image's own data.
    size_t stride = static_cast<size_t>(_width) * (toRGB ? 3 : 4);
    const uint8_t* base = toRGB ? rgb.data() : _data.data();
    for (int y = 0; y < _height; ++y)
        rows[static_cast<size_t>(y)] = base + y * stride;
    png_write_image(png, const_cast<png_bytepp>(rows.data()));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

}  // namespace engine
