/*
 * Drives Image through its encoders and decoders and compares exact pixels, sizes and flags. Most
 * tests build an image with raw(), encode it to memory or a file, and load it again; the colour
 * type table instead writes its PNGs with libpng through writePng(), to reach stored formats that
 * raw RGBA input does not describe. Premultiplying on load is switched per thread by paired off
 * and on calls, so a test that switches it off must switch it back on before it can return.
 * Otherwise the tests after it would decode straight pixels.
 */
#include "engine/render/image.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <thread>
#include <vector>

#include "engine/testing/gl_test_support.h"
#include "engine/testing/log_capture.h"
#include "engine/testing/temp_folder.h"

// The fixture table leaves trailing fields of PngFixture at their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace engine {
namespace {

using testing::pixelAt;

// A PNG of any colour type, written with libpng so each expansion path is reached.
struct PngFixture {
    int width, height, colorType, bitDepth;
    std::vector<uint8_t> rows;  // packed rows as the format stores them
    std::vector<png_color> palette;
    // One alpha per palette entry, counted from entry 0; a shorter list leaves the remaining
    // entries opaque.
    std::vector<uint8_t> paletteAlpha;
    // When set, colorKey names the one colour that is to be read as fully transparent.
    bool hasColorKey = false;
    png_color_16 colorKey{};
};

// Encodes the fixture in memory: libpng hands each finished piece of the file to the callback,
// which appends it to the vector passed as its io pointer.
std::vector<uint8_t> writePng(const PngFixture& fixture) {
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t n) {
            auto* o = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
            o->insert(o->end(), data, data + n);
        },
        nullptr);
    png_set_IHDR(png, info, fixture.width, fixture.height, fixture.bitDepth, fixture.colorType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!fixture.palette.empty())
        png_set_PLTE(png, info, fixture.palette.data(), static_cast<int>(fixture.palette.size()));
    if (!fixture.paletteAlpha.empty())
        png_set_tRNS(png, info, fixture.paletteAlpha.data(), static_cast<int>(fixture.paletteAlpha.size()),
                     nullptr);
    if (fixture.hasColorKey)
        png_set_tRNS(png, info, nullptr, 0, const_cast<png_color_16*>(&fixture.colorKey));
    // Writes the header, palette and transparency chunks, so everything set above has to be in
    // place first, and rows can only follow it.
    png_write_info(png, info);
    // Bytes in one stored row, whatever the bit depth: the 1 x 2 fixture with 16-bit RGBA has 16
    // bytes, so 8 a row. The height must not be zero and must divide the data evenly.
    size_t stride = fixture.rows.size() / fixture.height;
    for (int y = 0; y < fixture.height; ++y)
        png_write_row(png, fixture.rows.data() + y * stride);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Turns a refused decode into null, so callers can test the pointer; a successful one follows the
// calling thread's premultiply setting.
RefPtr<Image> decode(const std::vector<uint8_t>& bytes) {
    RefPtr<Image> image = Image::make();
    if (!image->initWithImageData(bytes.data(), bytes.size())) return nullptr;
    return image;
}

// The premultiplied flag describes what the bytes already are and does not convert them: 50, 25,
// 0, 128 passed with true reads back the same in the flip test.
RefPtr<Image> raw(int width, int height, std::vector<uint8_t> rgba, bool premultiplied) {
    RefPtr<Image> image = Image::make();
    image->initWithRawData(rgba.data(), width, height, premultiplied);
    return image;
}

TEST(ImagePng, EveryColourTypeBecomesRgbaWithAlphaPremultiplied) {
    struct Case {
        const char* name;
        PngFixture fixture;
        bool hasAlpha;
        Color4B first, second;
    };
    // Equals the first pixel of the colour key fixture, which therefore gets alpha 0 and
    // premultiplies to 0, 0, 0, 0, while the second pixel stays opaque.
    png_color_16 key{};
    key.red = 10;
    key.green = 20;
    key.blue = 30;
    // Expected values follow from widening to 8 bits, then multiplying by alpha. The 4-bit grey
    // byte 0x0F holds two pixels, 0 and 15, and 15 x 17 = 255. Grey 100 with alpha 128 gives 100 x
    // 128 / 255 = 50. Samples of 16 bits are stored high byte first, so 0x8000 becomes 128 and
    // 0x0101 becomes 1. In the tRNS palette only entry 0 has an alpha, so entry 1 stays at 255.
    const Case cases[] = {
        {"grey 8",
         {2, 1, PNG_COLOR_TYPE_GRAY, 8, {0x40, 0xC0}},
         false,
         {64, 64, 64, 255},
         {192, 192, 192, 255}},
        {"grey 4", {2, 1, PNG_COLOR_TYPE_GRAY, 4, {0x0F}}, false, {0, 0, 0, 255}, {255, 255, 255, 255}},
        {"grey alpha",
         {2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {100, 128, 200, 255}},
         true,
         {50, 50, 50, 128},
         {200, 200, 200, 255}},
        {"palette with tRNS",
         {2, 1, PNG_COLOR_TYPE_PALETTE, 8, {0, 1}, {{255, 0, 0}, {0, 0, 255}}, {128}},
         true,
         {128, 0, 0, 128},
         {0, 0, 255, 255}},
        {"palette opaque",
         {2, 1, PNG_COLOR_TYPE_PALETTE, 8, {1, 0}, {{255, 0, 0}, {0, 0, 255}}},
         false,
         {0, 0, 255, 255},
         {255, 0, 0, 255}},
        {"rgb 16",
         {2, 1, PNG_COLOR_TYPE_RGB, 16, {0xFF, 0xFF, 0x80, 0x00, 0, 0, 0x01, 0x01, 0, 0, 0xFF, 0}},
         false,
         {255, 128, 0, 255},
         {1, 0, 255, 255}},
        {"rgba 16",
         {1, 2, PNG_COLOR_TYPE_RGBA, 16, {0xFF, 0xFF, 0, 0, 0, 0, 0x80, 0x80, 0, 0, 0, 0, 0xFF, 0, 0xFF, 0}},
         true,
         {128, 0, 0, 128},
         {0, 0, 255, 255}},
        {"rgb colour key",
         {2, 1, PNG_COLOR_TYPE_RGB, 8, {10, 20, 30, 40, 50, 60}, {}, {}, true, key},
         true,
         {0, 0, 0, 0},
         {40, 50, 60, 255}},
    };
    for (const Case& c : cases) {
        RefPtr<Image> image = decode(writePng(c.fixture));
        ASSERT_TRUE(image) << c.name;
        EXPECT_EQ(image->getDataLen(), static_cast<size_t>(c.fixture.width * c.fixture.height * 4)) << c.name;
        EXPECT_EQ(image->hasAlpha(), c.hasAlpha) << c.name;
        // Opaque pictures are expected to report false here, since there is no alpha to multiply
        // by.
        EXPECT_EQ(image->hasPremultipliedAlpha(), c.hasAlpha) << c.name;
        // The second pixel lies to the right in the two-wide fixtures and below in the 1 x 2 one.
        int x2 = c.fixture.width > 1 ? 1 : 0, y2 = c.fixture.width > 1 ? 0 : 1;
        EXPECT_EQ(pixelAt(*image, 0, 0), c.first) << c.name;
        EXPECT_EQ(pixelAt(*image, x2, y2), c.second) << c.name;
    }
}

TEST(ImagePng, SwitchedOffOnThisThreadKeepsStraightPixelsAndSaysSo) {
    std::vector<uint8_t> png = raw(1, 1, {200, 100, 50, 128}, false)->encodePng();
    Image::setPremultiplyAlphaOff();
    RefPtr<Image> straight = decode(png);
    // Switched back on before any assertion, because a failing ASSERT leaves the test at once and
    // would leave the setting off. The second decode then gives 200 x 128 / 255 = 100, and
    // likewise 50 and 25.
    Image::setPremultiplyAlphaOn();
    RefPtr<Image> premultiplied = decode(png);

    ASSERT_TRUE(straight && premultiplied);
    EXPECT_EQ(pixelAt(*straight, 0, 0), Color4B(200, 100, 50, 128));
    EXPECT_FALSE(straight->hasPremultipliedAlpha());
    EXPECT_TRUE(straight->hasAlpha());
    EXPECT_EQ(pixelAt(*premultiplied, 0, 0), Color4B(100, 50, 25, 128));
    EXPECT_TRUE(premultiplied->hasPremultipliedAlpha());
}

TEST(ImagePng, SwitchedOffOnTheGLThreadAnotherThreadStillPremultiplies) {
    std::vector<uint8_t> png = raw(1, 1, {200, 100, 50, 128}, false)->encodePng();
    Image::setPremultiplyAlphaOff();
    Color4B workerPixel;
    bool workerPremultiplied = false;
    // The worker only stores its findings; they are compared on the main thread after the join.
    std::thread worker([&] {
        RefPtr<Image> image = decode(png);
        workerPixel = pixelAt(*image, 0, 0);
        workerPremultiplied = image->hasPremultipliedAlpha();
    });
    // Joining before the on call keeps the worker's whole decode inside the span where this thread
    // has premultiplying off.
    worker.join();
    // Decoded while off still holds here, which shows the worker's run did not disturb this
    // thread's setting.
    RefPtr<Image> own = decode(png);
    Image::setPremultiplyAlphaOn();

    EXPECT_EQ(workerPixel, Color4B(100, 50, 25, 128));
    EXPECT_TRUE(workerPremultiplied);
    EXPECT_EQ(pixelAt(*own, 0, 0), Color4B(200, 100, 50, 128));
}

TEST(ImagePng, NestedOffCallsStayOffUntilTheLastOnAndAStrayOnIsRefused) {
    Image::setPremultiplyAlphaOff();
    Image::setPremultiplyAlphaOff();
    Image::setPremultiplyAlphaOn();
    // One off is still held: another thread cannot take the lock.
    bool workerGotLock = true;
    std::vector<uint8_t> png = raw(1, 1, {200, 100, 50, 128}, false)->encodePng();
    // The worker is expected to load premultiplied pixels, which turns the flag false; it starts
    // true so that a worker that stored nothing would fail the check.
    std::thread([&] { workerGotLock = !decode(png)->hasPremultipliedAlpha(); }).join();
    // Balances the second of the two off calls, so premultiplying is on again from here.
    Image::setPremultiplyAlphaOn();
    EXPECT_FALSE(workerGotLock);
    EXPECT_TRUE(Image::isPremultiplyAlphaOn());

    // Capturing starts after the balanced calls, so the message can only come from the extra on
    // call below.
    testing::LogCapture log;
    Image::setPremultiplyAlphaOn();
    EXPECT_TRUE(log.contains("without a matching off"));
}

TEST(ImagePng, SaveAndLoadRoundTripsTheBytes) {
    testing::TempFolder temp;
    // The last pixel has colours larger than its alpha of 7, which true premultiplied data never
    // has. Any conversion or clamping during the save would change it.
    const std::vector<uint8_t> pixels = {255, 0, 0, 255, 10, 200, 30, 128, 0, 0, 0, 0, 90, 60, 30, 7};
    struct Case {
        const char* name;
        bool premultiplied;
    };
    // Both cases expect the same results, since the loader sees only the stored bytes: pixels
    // saved as premultiplied are multiplied again when loaded with the setting on.
    for (const Case& c : {Case{"straight", false}, Case{"premultiplied", true}}) {
        std::string path = temp / (std::string(c.name) + ".png");
        ASSERT_TRUE(raw(2, 2, pixels, c.premultiplied)->saveToFile(path)) << c.name;

        // Kept straight, the file's bytes come back exactly as they were written.
        Image::setPremultiplyAlphaOff();
        RefPtr<Image> asStored = Image::make();
        // The result is kept in a variable so that premultiplying is back on before the ASSERT can
        // leave the test.
        bool loaded = asStored->initWithImageFile(path);
        Image::setPremultiplyAlphaOn();
        ASSERT_TRUE(loaded) << c.name;
        EXPECT_EQ(std::vector<uint8_t>(asStored->getData(), asStored->getData() + asStored->getDataLen()),
                  pixels)
            << c.name;
        EXPECT_EQ(asStored->getFilePath(), path);

        // Premultiplied on load, every colour channel becomes c x a / 255 rounded.
        RefPtr<Image> premultiplied = Image::make();
        ASSERT_TRUE(premultiplied->initWithImageFile(path)) << c.name;
        for (size_t i = 0; i < pixels.size(); ++i) {
            // The index i - i % 4 + 3 finds the alpha of the same pixel: for byte 5 it is 5 - 1 +
            // 3 = 7, so 200 with alpha 128 becomes 100. Alpha bytes themselves stay as they are.
            uint8_t expected =
                i % 4 == 3 ? pixels[i] : Image::premultiplied(pixels[i], pixels[i - i % 4 + 3]);
            EXPECT_EQ(premultiplied->getData()[i], expected) << c.name << " byte " << i;
        }
    }
}

TEST(ImagePng, SavedAsRgbDropsAlphaAndLoadsOpaque) {
    testing::TempFolder temp;
    std::string path = temp / "rgb.png";
    // The second argument asks for RGB. Alpha 40 is dropped without scaling the colours, so 30,
    // 60, 90 come back unchanged with alpha 255.
    ASSERT_TRUE(raw(1, 1, {30, 60, 90, 40}, false)->saveToFile(path, true));
    RefPtr<Image> image = Image::make();
    ASSERT_TRUE(image->initWithImageFile(path));
    EXPECT_FALSE(image->hasAlpha());
    EXPECT_FALSE(image->hasPremultipliedAlpha());
    EXPECT_EQ(pixelAt(*image, 0, 0), Color4B(30, 60, 90, 255));
}

TEST(ImageJpeg, RoundTripIsCloseOpaqueAndNeverPremultiplied) {
    testing::TempFolder temp;
    std::vector<uint8_t> pixels;
    // An alpha of 10 would darken the colours heavily if it were applied; the check below expects
    // them near their full values.
    for (int i = 0; i < 16 * 16; ++i)
        pixels.insert(pixels.end(), {200, 40, 90, 10});
    std::string path = temp / "photo.jpg";
    ASSERT_TRUE(raw(16, 16, pixels, false)->saveToFile(path));
    RefPtr<Image> image = Image::make();
    ASSERT_TRUE(image->initWithImageFile(path));
    EXPECT_EQ(image->getFileType(), Image::Format::Jpeg);
    EXPECT_FALSE(image->hasAlpha());
    EXPECT_FALSE(image->hasPremultipliedAlpha());
    // JPEG is lossy, so even one flat colour is compared with a tolerance of 4.
    EXPECT_TRUE(testing::pixelNear(*image, 8, 8, Color4B(200, 40, 90, 255), 4));
}

TEST(Image, BrokenInputFailsWithALogLine) {
    std::vector<uint8_t> png = raw(4, 4, std::vector<uint8_t>(64, 200), false)->encodePng();
    std::vector<uint8_t> jpeg = raw(16, 16, std::vector<uint8_t>(1024, 100), false)->encodeJpeg();
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* logged;
    };
    // A header that claims 100000 x 100000 pixels, with a valid checksum.
    std::vector<uint8_t> giant = png;
    // Width starts at byte 16, after the 8-byte signature and the chunk's length and type of 4
    // bytes each; height follows at 20. The bytes 00 01 86 A0 are 100000, high byte first.
    for (int i : {16, 20}) {
        giant[i] = 0;
        giant[i + 1] = 0x01;
        giant[i + 2] = 0x86;
        giant[i + 3] = 0xA0;
    }
    // The checksum covers the 4-byte type and 13 data bytes from byte 12 on, and is stored at 12 +
    // 17 = 29. Left stale, it would make the header fail as damaged before its size is judged.
    uLong crc = crc32(0, giant.data() + 12, 17);
    for (int i = 0; i < 4; ++i)
        giant[29 + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
    const Case cases[] = {
        {"giant png", giant, "png: Invalid IHDR data"},
        {"truncated png", std::vector<uint8_t>(png.begin(), png.begin() + png.size() / 2), "png:"},
        {"truncated jpeg", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + jpeg.size() / 2), "jpeg:"},
        {"not a picture", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}, "neither PNG nor JPEG"},
        {"empty", {}, "neither PNG nor JPEG"},
    };
    for (const Case& c : cases) {
        testing::LogCapture log;
        RefPtr<Image> image = Image::make();
        // The empty case passes a size of 0 and a pointer that may be null, and must fail like any
        // other unknown data.
        EXPECT_FALSE(image->initWithImageData(c.bytes.data(), c.bytes.size())) << c.name;
        EXPECT_TRUE(log.contains(c.logged)) << c.name;
    }
    testing::LogCapture log;
    EXPECT_FALSE(Image::make()->initWithImageFile("/no/such/picture.png"));
    EXPECT_TRUE(log.contains("cannot find /no/such/picture.png"));
    // The extension selects the format, and one that is neither PNG nor JPEG is refused.
    EXPECT_FALSE(raw(1, 1, {0, 0, 0, 0}, false)->saveToFile(std::string("/tmp/picture.gif")));
}

TEST(Image, FlipsVerticallyAndUnpremultipliesInPlace) {
    // With three rows the outer two change places and the middle one must stay put.
    RefPtr<Image> image = raw(1, 3, {1, 1, 1, 255, 2, 2, 2, 255, 50, 25, 0, 128}, true);
    image->flipVertical();
    EXPECT_EQ(pixelAt(*image, 0, 0), Color4B(50, 25, 0, 128));
    EXPECT_EQ(pixelAt(*image, 0, 1), Color4B(2, 2, 2, 255));
    EXPECT_EQ(pixelAt(*image, 0, 2), Color4B(1, 1, 1, 255));

    // Divides by alpha: 50 x 255 / 128 rounds to 100 and 25 to 50. The image must then count as
    // straight, since a second division would turn 100 into 199.
    image->unpremultiplyAlpha();
    EXPECT_FALSE(image->hasPremultipliedAlpha());
    EXPECT_EQ(pixelAt(*image, 0, 0), Color4B(100, 50, 0, 128));
    image->unpremultiplyAlpha();  // already straight: unchanged
    EXPECT_EQ(pixelAt(*image, 0, 0), Color4B(100, 50, 0, 128));

    // Alpha 0 has nothing to divide by, so the pixel must stay all zero.
    RefPtr<Image> transparent = raw(1, 1, {0, 0, 0, 0}, true);
    transparent->unpremultiplyAlpha();
    EXPECT_EQ(pixelAt(*transparent, 0, 0), Color4B(0, 0, 0, 0));
}

TEST(Image, DecodesOnSeveralThreadsAtOnce) {
    std::vector<uint8_t> pixels;
    // The alpha i x 7 runs through all 256 byte values, so nearly every pixel depends on the
    // premultiplying step being right.
    for (int i = 0; i < 64 * 64; ++i)
        pixels.insert(pixels.end(), {uint8_t(i), uint8_t(i >> 4), uint8_t(255 - i), uint8_t(i * 7)});
    std::vector<uint8_t> png = raw(64, 64, pixels, false)->encodePng();
    RefPtr<Image> reference = decode(png);
    std::vector<std::thread> threads;
    // Each thread counts in its own element and the totals are read after the joins, so no lock is
    // needed.
    std::vector<int> matches(4, 0);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 10; ++round) {
                RefPtr<Image> image = decode(png);
                // A failed decode lowers the count instead of crashing the thread on a null image.
                if (image && std::equal(image->getData(), image->getData() + image->getDataLen(),
                                        reference->getData()))
                    ++matches[t];
            }
        });
    for (auto& thread : threads)
        thread.join();
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(matches[t], 10) << "thread " << t;
}

}  // namespace
}  // namespace engine
