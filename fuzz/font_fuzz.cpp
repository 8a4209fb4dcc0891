// Feeds arbitrary bytes to the TrueType reader as a font file; the first byte picks the
// pixel size and the outline. A face that opens measures and renders glyphs whose
// pictures hold a coverage byte for every pixel.

#include <cstddef>
#include <cstdint>

#include "engine/text/font_face.h"
#include "fuzz/fuzz_support.h"

namespace {

engine::testing::TempFolder& folder() {
    static engine::testing::TempFolder* made = [] {
        fuzzing::silenceLog();
        return new engine::testing::TempFolder();
    }();
    return *made;
}

void checkBitmap(const engine::GlyphBitmap& bitmap) {
    FUZZ_CHECK(bitmap.width >= 0 && bitmap.height >= 0);
    FUZZ_CHECK(bitmap.coverage.size() == static_cast<std::size_t>(bitmap.width) * bitmap.height);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    std::string path = folder().write("input.ttf", fuzzing::text(data + 1, size - 1));
    std::shared_ptr<engine::FontFile> file = engine::FontFile::open(path);
    if (!file) return 0;
    int pixelSize = 4 + data[0] % 48;
    int outline = (data[0] >> 6) % 3;
    std::unique_ptr<engine::FontFace> face = engine::FontFace::create(file, pixelSize, outline);
    if (!face) return 0;

    (void)face->getLineHeight();
    (void)face->getAscender();
    char32_t previous = 0;
    for (char32_t c : {U'A', U'g', U' ', U'\u00E9', U'\u661F', U'\U0001F600', U'?'}) {
        engine::GlyphMetrics metrics;
        (void)face->getGlyphMetrics(c, metrics);
        if (previous) (void)face->getKerning(previous, c);
        previous = c;
        engine::GlyphBitmap fill;
        if (face->renderGlyph(c, fill)) checkBitmap(fill);
        engine::GlyphBitmap around;
        if (face->renderOutline(c, around)) checkBitmap(around);
    }
    return 0;
}
