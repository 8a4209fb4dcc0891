// Feeds arbitrary bytes to the picture decoders (PNG and JPEG). A decoded picture has a
// size within the limits and RGBA bytes for every pixel, and survives a PNG round trip
// with the same size and the same bytes.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/render/image.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static const bool silenced = (fuzzing::silenceLog(), true);
    (void)silenced;
    engine::RefPtr<engine::Image> image = engine::Image::make();
    if (!image->initWithImageData(data, size)) return 0;

    int width = image->getWidth(), height = image->getHeight();
    FUZZ_CHECK(width > 0 && width <= engine::Image::MAX_SIDE);
    FUZZ_CHECK(height > 0 && height <= engine::Image::MAX_SIDE);
    FUZZ_CHECK(image->getDataLen() == static_cast<std::size_t>(width) * height * 4);

    // Large pictures would make the round trip the whole run.
    if (static_cast<long>(width) * height > 512 * 512) return 0;
    std::vector<uint8_t> png = image->encodePng();
    FUZZ_CHECK(!png.empty());
    engine::RefPtr<engine::Image> again = engine::Image::make();
    // Read back as written: the bytes were premultiplied already, or opaque.
    engine::Image::setPremultiplyAlphaOff();
    bool decoded = again->initWithImageData(png.data(), png.size());
    engine::Image::setPremultiplyAlphaOn();
    FUZZ_CHECK(decoded);
    FUZZ_CHECK(again->getWidth() == width && again->getHeight() == height);
    FUZZ_CHECK(std::memcmp(again->getData(), image->getData(), image->getDataLen()) == 0);
    return 0;
}
