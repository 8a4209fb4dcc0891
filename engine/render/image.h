#pragma once
// CPU pixels: always RGBA8888, rows from the top of the picture down.
//
// Decodes PNG (palette, grey, 16-bit and tRNS are expanded) and JPEG, from a file
// (through the file utilities) or from bytes; encodes PNG (RGBA, or RGB on request)
// and JPEG (RGB). Decoding and encoding are safe from any thread: an Image holds no
// shared state and is a plain object until it is handed to the GL thread. Worker
// threads make theirs with make(), never with create(), because the release pool
// belongs to the GL thread.
//
// Premultiplied alpha: a PNG with alpha is premultiplied as it is decoded, unless the
// premultiplication switch is off and the decoding thread is the one that turned it
// off (see setPremultiplyAlphaOff). Pictures without alpha, and pictures kept straight,
// report hasPremultipliedAlpha() false, so their sprites blend with straight alpha.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/ref.h"

namespace engine {

class Image : public Ref {
  public:
    enum class Format { Unknown, Png, Jpeg, Raw };

    // Pictures with a longer side are refused as they are decoded: no texture could hold
    // them, and a broken header must not ask for gigabytes.
    static constexpr int MAX_SIDE = 16384;

    // An empty image in the release pool (GL thread).
    static Image* create();
    // An empty image owned by the returned pointer alone, for any thread.
    static RefPtr<Image> make();

    // Decodes the named file, found through the file utilities' search path. False with
    // a log line for a missing file or bytes that are not a PNG or JPEG picture.
    bool initWithImageFile(const std::string& path);
    // Decodes PNG or JPEG bytes (the format is told by the first bytes).
    bool initWithImageData(const uint8_t* data, size_t length);
    // Takes width x height RGBA bytes as they are; `premultiplied` says what they hold.
    bool initWithRawData(const uint8_t* rgba, int width, int height, bool premultiplied);

    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    // width x height x 4 bytes, or null for an empty image.
    uint8_t* getData() { return _data.empty() ? nullptr : _data.data(); }
    const uint8_t* getData() const { return _data.empty() ? nullptr : _data.data(); }
    size_t getDataLen() const { return _data.size(); }
    bool hasAlpha() const { return _hasAlpha; }
    bool hasPremultipliedAlpha() const { return _premultiplied; }
    // For code that converts the bytes itself: says what they hold from now on.
    void setPremultipliedAlpha(bool premultiplied) { _premultiplied = premultiplied; }
    Format getFileType() const { return _format; }
    // The resolved path of the decoded file; "" for images from bytes or pixels.
    const std::string& getFilePath() const { return _filePath; }

    // Writes a PNG (".png") or JPEG (".jpg", ".jpeg") file, told by the extension. PNG
    // keeps alpha unless `toRGB`; JPEG is always RGB. The bytes are written as they are:
    // callers un-premultiply first when the file must hold straight colour.
    // False with a log line on failure.
    bool saveToFile(const std::string& path, bool toRGB = false) const;
    // The same encodings into memory; empty on failure.
    std::vector<uint8_t> encodePng(bool toRGB = false) const;
    std::vector<uint8_t> encodeJpeg(int quality = 90) const;

    // Turns the picture upside down in place.
    void flipVertical();
    // In place, and the premultiplied flag follows. Each does nothing when the image
    // already is in the asked form.
    void premultiplyAlpha();
    void unpremultiplyAlpha();

    // The premultiplication switch. Off takes a recursive lock and clears the flag; on
    // sets the flag and gives the lock back, so off and on pair on one thread. While the
    // flag is off, a PNG decode tries the lock without waiting: the holder gets it and
    // keeps the pixels straight, other threads (the image-loading thread) do not and
    // premultiply as usual.
    static void setPremultiplyAlphaOff();
    static void setPremultiplyAlphaOn();
    static bool isPremultiplyAlphaOn();

    // c x a / 255, rounded: the one premultiplication every decode and helper uses.
    static uint8_t premultiplied(uint8_t channel, uint8_t alpha) {
        return static_cast<uint8_t>((channel * alpha + 127) / 255);
    }

  protected:
    Image() = default;

  private:
    bool decodePng(const uint8_t* data, size_t length);
    bool decodeJpeg(const uint8_t* data, size_t length);
    // Whether a PNG with alpha just decoded on this thread is premultiplied now.
    static bool shouldPremultiplyDecodedPng();

    int _width = 0;
    int _height = 0;
    std::vector<uint8_t> _data;
    bool _hasAlpha = false;
    bool _premultiplied = false;
    Format _format = Format::Unknown;
    std::string _filePath;
};

}  // namespace engine
