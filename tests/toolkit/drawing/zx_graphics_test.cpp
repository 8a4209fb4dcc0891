// ZXGraphics: pixel access with its bounds, alpha premultiply and un-premultiply, colour
// matching and the flood fill on small images.
#include "toolkit/drawing/zx_graphics.h"

#include <string>
#include <vector>

#include "drawing_test_support.h"
#include "engine/testing/temp_folder.h"

namespace {

using drawing_test::imageOf;
using engine::Color4B;
using engine::Vec2;

// All three colours are opaque, so alpha never adds to a colour difference in the fills. Paper and
// ink lie 765 apart (3 x 255), far beyond the tolerances used below.
const Color4B kPaper(255, 255, 255, 255);
const Color4B kInk(0, 0, 0, 255);
const Color4B kPaint(255, 0, 0, 255);

// A picture drawn as text, first row first: '.' paper, '#' ink (the boundary), 'F' paint.
engine::RefPtr<engine::Image> picture(const std::vector<std::string>& rows) {
    // Pixels are appended row by row, so index x + y * width holds pixel (x, y). A character other
    // than '#' or 'F' becomes paper.
    std::vector<Color4B> pixels;
    for (const std::string& row : rows)
        for (char c : row)
            pixels.push_back(c == '#' ? kInk : c == 'F' ? kPaint : kPaper);
    // The width comes from the first row alone, so callers must pass at least one row and keep all
    // rows equally long.
    return imageOf(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), pixels);
}

// The inverse of picture(), so a failed fill prints as a drawing. Colours are compared exactly,
// and one that is none of the three shows as '?', which no expected drawing contains.
std::vector<std::string> text(const engine::Image& image) {
    std::vector<std::string> rows;
    for (int y = 0; y < image.getHeight(); ++y) {
        std::string row;
        for (int x = 0; x < image.getWidth(); ++x) {
            Color4B c = ZXGraphics::getImagePointColor(&image, x, y);
            row += c == kInk ? '#' : c == kPaint ? 'F' : c == kPaper ? '.' : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

// ---- pixels

TEST(ZXGraphicsPixels, PixelXYIsAtOffsetXPlusYTimesWidthFromTheFirstRow) {
    // Each red value is the pixel's offset plus one: (2, 1) is offset 2 + 1 * 3 = 5 and reads 6.
    // Swapped axes or a flipped row order would give other numbers.
    auto image = imageOf(
        3, 2,
        {{1, 0, 0, 255}, {2, 0, 0, 255}, {3, 0, 0, 255}, {4, 0, 0, 255}, {5, 0, 0, 255}, {6, 0, 0, 255}});
    EXPECT_EQ(ZXGraphics::getImagePointColor(image.get(), 0, 0).r, 1);
    EXPECT_EQ(ZXGraphics::getImagePointColor(image.get(), 2, 0).r, 3);
    EXPECT_EQ(ZXGraphics::getImagePointColor(image.get(), 0, 1).r, 4);
    EXPECT_EQ(ZXGraphics::getImagePointColor(image.get(), 2, 1).r, 6);

    EXPECT_TRUE(ZXGraphics::setImagePointColor(image.get(), 1, 1, Color4B(9, 8, 7, 6)));
    // Looks at the raw bytes instead of reading back through the getter, so a matching mistake in
    // getter and setter can't hide. Pixel (1, 1) is the fifth, at byte 16 with four bytes per
    // pixel.
    const uint8_t* p = image->getData() + (1 + 1 * 3) * 4;
    EXPECT_EQ(Color4B(p[0], p[1], p[2], p[3]), Color4B(9, 8, 7, 6));
}

TEST(ZXGraphicsPixels, PointsOutsideTheImageReadTransparentAndWriteNothing) {
    struct Case {
        int x, y;
    };
    // x and y need separate checks: (4, 0) has offset 4, which lies inside the buffer but belongs
    // to pixel (0, 1). The large values cover points far from any edge.
    const Case outside[] = {{-1, 0}, {0, -1}, {4, 0}, {0, 3}, {4, 3}, {-100000, 5}, {5, 100000}};
    auto image = imageOf(4, 3, std::vector<Color4B>(12, kPaper));
    const std::vector<uint8_t> before(image->getData(), image->getData() + image->getDataLen());
    for (const Case& c : outside) {
        SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ")");
        // Starts as paint so that the transparent value checked below can only have been written
        // by the failing call.
        Color4B color = kPaint;
        EXPECT_FALSE(ZXGraphics::getPointColor(image.get(), c.x, c.y, color));
        EXPECT_EQ(color, Color4B::TRANSPARENT);
        EXPECT_EQ(ZXGraphics::getImagePointColor(image.get(), c.x, c.y), Color4B::TRANSPARENT);
        EXPECT_FALSE(ZXGraphics::setPointColor(image.get(), c.x, c.y, kPaint));
    }
    // Comparing the whole buffer also catches a refused write that landed on some other pixel.
    EXPECT_EQ(std::vector<uint8_t>(image->getData(), image->getData() + image->getDataLen()), before);

    // The corners are inside.
    Color4B color;
    // (3, 2) is width - 1, height - 1, the last pixel that passes the bounds check.
    EXPECT_TRUE(ZXGraphics::getPointColor(image.get(), 3, 2, color));
    EXPECT_EQ(color, kPaper);
}

TEST(ZXGraphicsPixels, NullAndEmptyImagesAreRefused) {
    engine::RefPtr<engine::Image> empty = engine::Image::make();
    Color4B color = kPaint;
    EXPECT_FALSE(ZXGraphics::getPointColor(nullptr, 0, 0, color));
    EXPECT_EQ(color, Color4B::TRANSPARENT);
    EXPECT_FALSE(ZXGraphics::setPointColor(empty.get(), 0, 0, kPaint));
    // These calls have no result to check; the test passes when they return without touching pixel
    // data that isn't there.
    ZXGraphics::blendAlpha(nullptr);
    ZXGraphics::unblendAlpha(empty.get());
    ZXGraphics::fillColor(empty.get(), Vec2(0, 0), kPaint, kInk, 0);
    ZXGraphics::fillColor(nullptr, Vec2(0, 0), kPaint, kInk, 0);
}

// ---- alpha

TEST(ZXGraphicsAlpha, PremultiplyAndUnpremultiplyTruncateAndKeepAlpha) {
    struct Case {
        Color4B straight;
        Color4B premultiplied;  // what blendAlpha makes of it
        Color4B unblended;      // what unblendAlpha makes of `straight` read as premultiplied
    };
    // Both directions round down. Premultiplying 100 at alpha 128 gives 100 * 128 / 255 = 50.2,
    // stored as 50; un-premultiplying it gives 100 * 255 / 128 = 199.2, stored as 199.
    const Case cases[] = {
        {{255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}},
        {{200, 100, 0, 128}, {100, 50, 0, 128}, {255, 199, 0, 128}},  // 200 x 255 / 128 clamps to 255
        {{10, 20, 30, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},                // alpha 0: no division
        {{64, 32, 1, 64}, {16, 8, 0, 64}, {255, 127, 3, 64}},
        {{1, 2, 3, 255}, {1, 2, 3, 255}, {1, 2, 3, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.straight));
        auto blended = imageOf(1, 1, {c.straight});
        ZXGraphics::blendAlpha(blended.get());
        EXPECT_EQ(ZXGraphics::getImagePointColor(blended.get(), 0, 0), c.premultiplied);
        EXPECT_TRUE(blended->hasPremultipliedAlpha());
        // The pixels go in marked as premultiplied, so unblendAlpha has work to do. It starts from
        // the straight colour again, not from the result of blendAlpha, so each direction is
        // checked on its own.
        auto unblended = imageOf(1, 1, {c.straight}, true);
        ZXGraphics::unblendAlpha(unblended.get());
        EXPECT_EQ(ZXGraphics::getImagePointColor(unblended.get(), 0, 0), c.unblended);
        EXPECT_FALSE(unblended->hasPremultipliedAlpha());
    }
}

TEST(ZXGraphicsAlpha, UnpremultiplyUndoesPremultiplyWithinTruncation) {
    std::vector<Color4B> pixels;
    // Alpha starts at 1 because alpha 0 wipes the colour, leaving nothing to restore.
    for (int a = 1; a < 256; a += 17)
        for (int c = 0; c < 256; c += 51)
            pixels.emplace_back(c, 255 - c, c / 2, a);
    // A single row, so the index in pixels is also the x coordinate when reading back.
    auto image = imageOf(static_cast<int>(pixels.size()), 1, pixels);
    ZXGraphics::blendAlpha(image.get());
    ZXGraphics::unblendAlpha(image.get());
    for (size_t i = 0; i < pixels.size(); ++i) {
        Color4B back = ZXGraphics::getImagePointColor(image.get(), static_cast<int>(i), 0);
        // Truncating twice loses up to 255 / alpha.
        int slack = 255 / pixels[i].a + 1;
        // For example 102 at alpha 18 premultiplies to 7 and comes back as 99, a loss of 3 where
        // the slack is 255 / 18 + 1 = 15.
        EXPECT_NEAR(back.r, pixels[i].r, slack) << i;
        EXPECT_NEAR(back.g, pixels[i].g, slack) << i;
        EXPECT_EQ(back.a, pixels[i].a);
    }
}

TEST(ZXGraphicsAlpha, APictureSavedTwiceKeepsTheColoursOfTheFirstSave) {
    // The own album's save un-premultiplies its kept picture before each write.
    const std::vector<Color4B> premultiplied = {{100, 50, 0, 128}, {16, 8, 0, 64}, {255, 255, 255, 255}};
    // Truncated quotients again: 100 * 255 / 128 gives 199 and 16 * 255 / 64 gives 63.
    const std::vector<Color4B> straight = {{199, 99, 0, 128}, {63, 31, 0, 64}, {255, 255, 255, 255}};
    auto image = imageOf(3, 1, premultiplied, true);
    engine::testing::TempFolder folder;

    std::vector<std::vector<Color4B>> saved;
    for (const char* name : {"first.png", "second.png"}) {
        // The same image goes through here twice. The second call must see that the pixels are
        // already straight; dividing again would turn 199 into 396, clamped to 255.
        ZXGraphics::unblendAlpha(image.get());
        ASSERT_TRUE(image->saveToFile(folder / name));
        // Read back as the file holds it.
        engine::Image::setPremultiplyAlphaOff();
        engine::RefPtr<engine::Image> file = engine::Image::make();
        bool read = file->initWithImageFile(folder / name);
        // Switched back on before the assertion, because a failing ASSERT_TRUE leaves the test at
        // once and the static setting would stay off for later tests.
        engine::Image::setPremultiplyAlphaOn();
        ASSERT_TRUE(read) << name;
        saved.push_back({});
        for (int x = 0; x < 3; ++x)
            saved.back().push_back(ZXGraphics::getImagePointColor(file.get(), x, 0));
    }
    EXPECT_EQ(saved[0], straight);
    EXPECT_EQ(saved[1], straight);

    // Premultiplying twice is premultiplying once as well.
    auto again = imageOf(3, 1, straight);
    ZXGraphics::blendAlpha(again.get());
    ZXGraphics::blendAlpha(again.get());
    // 63 * 64 / 255 gives 15 and 31 * 64 / 255 gives 7. A second multiplication would have brought
    // the red down to 3.
    EXPECT_EQ(ZXGraphics::getImagePointColor(again.get(), 1, 0), Color4B(15, 7, 0, 64));
}

// ---- colour matching

TEST(ZXGraphicsFill, ColoursMatchWhenTheSummedDifferenceIsWithinTolerance) {
    const std::vector<Color4B> list = {{100, 100, 100, 255}, {0, 0, 255, 255}};
    EXPECT_TRUE(ZXGraphics::ccc4BEqual({100, 100, 100, 255}, list, 0));
    // One close entry in the list is enough: the second differs by 5 in blue only, so tolerance 5
    // matches and 4 does not.
    EXPECT_TRUE(ZXGraphics::ccc4BEqual({0, 0, 250, 255}, list, 5));
    EXPECT_FALSE(ZXGraphics::ccc4BEqual({0, 0, 250, 255}, list, 4));
    // Differences of all four channels add up.
    EXPECT_TRUE(ZXGraphics::ccc4BEqual({102, 98, 101, 253}, list, 7));
    // The differences are 2 + 2 + 1 + 2 = 7. No single channel exceeds 2, so a per-channel
    // comparison would wrongly match here.
    EXPECT_FALSE(ZXGraphics::ccc4BEqual({102, 98, 101, 253}, list, 6));
    // An empty list has nothing to match, however wide the tolerance.
    EXPECT_FALSE(ZXGraphics::ccc4BEqual({100, 100, 100, 255}, {}, 1000));
}

// ---- flood fill

TEST(ZXGraphicsFill, AnOpenPictureFillsEveryPixelIncludingItsBorders) {
    // Seeds in the middle, in a corner and on each border.
    const Vec2 seeds[] = {{3, 2}, {0, 0}, {5, 4}, {0, 2}, {5, 2}, {3, 0}, {3, 4}};
    for (const Vec2& seed : seeds) {
        SCOPED_TRACE(testing::Message() << "seed " << seed.x << ", " << seed.y);
        // Drawn anew for each seed, since the previous fill has already painted its picture.
        auto image = picture({"......", "......", "......", "......", "......"});
        ZXGraphics::fillColor(image.get(), seed, kPaint, kInk, 0);
        EXPECT_EQ(text(*image), std::vector<std::string>(5, "FFFFFF"));
    }
}

TEST(ZXGraphicsFill, BoundaryColoursEncloseTheFilledRegion) {
    auto image = picture({
        "..#.....",
        "..#.###.",
        "..#.#.#.",
        "###.###.",
        "........",
    });
    ZXGraphics::fillColor(image.get(), Vec2(0, 0), kPaint, kInk, 0);
    EXPECT_EQ(text(*image), (std::vector<std::string>{
                                "FF#.....",
                                "FF#.###.",
                                "FF#.#.#.",
                                "###.###.",
                                "........",
                            }));

    // From outside the walls everything but the pocket inside the ring is reached.
    image = picture({
        "..#.....",
        "..#.###.",
        "..#.#.#.",
        "###.###.",
        "........",
    });
    // The fill has to run down the right side and along the bottom row to reach (0, 4), below the
    // left-hand walls.
    ZXGraphics::fillColor(image.get(), Vec2(7, 4), kPaint, kInk, 0);
    EXPECT_EQ(text(*image), (std::vector<std::string>{
                                "..#FFFFF",
                                "..#F###F",
                                "..#F#.#F",
                                "###F###F",
                                "FFFFFFFF",
                            }));
}

TEST(ZXGraphicsFill, ASeedOutsideTheImageStartsAtTheNearestEdgePixel) {
    const std::vector<std::string> walls = {
        ".#..",
        ".#..",
        ".#..",
    };
    struct Case {
        Vec2 seed;
        std::vector<std::string> filled;
    };
    // Each coordinate is clamped separately: (-5, 1) starts at (0, 1), and (100, -3) at (3, 0).
    // The full-height wall in column 1 shows which side the start landed on.
    const Case cases[] = {
        {{-5, 1}, {"F#..", "F#..", "F#.."}},
        {{100, -3}, {".#FF", ".#FF", ".#FF"}},
        {{2, 50}, {".#FF", ".#FF", ".#FF"}},
        {{-1e9f, -1e9f}, {"F#..", "F#..", "F#.."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "seed " << c.seed.x << ", " << c.seed.y);
        auto image = picture(walls);
        ZXGraphics::fillColor(image.get(), c.seed, kPaint, kInk, 0);
        EXPECT_EQ(text(*image), c.filled);
    }
}

TEST(ZXGraphicsFill, ToleranceWidensWhatCountsAsBoundary) {
    // A dark grey wall stops the fill only when the tolerance reaches it.
    const Color4B grey(10, 10, 10, 255);
    auto make = [&] { return imageOf(3, 1, {kPaper, grey, kPaper}); };
    auto strict = make();
    // Grey differs from ink by 10 + 10 + 10 = 30. At tolerance 29 it is ordinary picture and gets
    // painted over, which lets the fill reach the last pixel.
    ZXGraphics::fillColor(strict.get(), Vec2(0, 0), kPaint, kInk, 29);
    EXPECT_EQ(ZXGraphics::getImagePointColor(strict.get(), 2, 0), kPaint);
    auto tolerant = make();
    ZXGraphics::fillColor(tolerant.get(), Vec2(0, 0), kPaint, kInk, 30);
    EXPECT_EQ(ZXGraphics::getImagePointColor(tolerant.get(), 1, 0), grey);
    EXPECT_EQ(ZXGraphics::getImagePointColor(tolerant.get(), 2, 0), kPaper);
}

TEST(ZXGraphicsFill, FillingWithTheRegionsOwnColourEnds) {
    // The painted ring around the ink is a closed loop. Painting changes nothing here, so a fill
    // that relied on changed colours to know where it had been could circle forever.
    auto image = picture({"FFF", "F#F", "FFF"});
    ZXGraphics::fillColor(image.get(), Vec2(0, 0), kPaint, kInk, 0);
    EXPECT_EQ(text(*image), (std::vector<std::string>{"FFF", "F#F", "FFF"}));

    // A fill colour that itself counts as boundary stops at the first painted pixel.
    auto lenient = picture({"...", "...", "..."});
    // Passes a list of boundary colours instead of a single one. Only the seed pixel is checked
    // afterwards.
    ZXGraphics::fillColor(lenient.get(), Vec2(1, 1), kPaint, std::vector<Color4B>{kInk, kPaint}, 0);
    EXPECT_EQ(ZXGraphics::getImagePointColor(lenient.get(), 1, 1), kPaint);
}

TEST(ZXGraphicsFill, ARunFillsToTheBoundaryOrTheEdgeAndAStepOfZeroFillsNothing) {
    struct Case {
        int x, step;
        int filled;
        std::string row;
    };
    // The starting pixel counts too: from 3 with step +1 the run paints 3 and 4, then leaves the
    // row, giving 2. With step -1 it paints 3 and stops at the ink in column 2, giving 1.
    const Case cases[] = {
        {3, +1, 2, "..#FF"}, {3, -1, 1, "..#F."},
        {1, -1, 2, "FF#.."}, {2, +1, 0, "..#.."},  // starting on the boundary
        {4, +1, 1, "..#.F"},                       // the last column, then the edge {3, 0, 0, "..#.."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.x << " step " << c.step);
        auto image = picture({"..#.."});
        int filled = ZXGraphics::fillLine(image.get(), c.x, 0, c.step, kPaint, {kInk}, 0);
        EXPECT_EQ(filled, c.filled);
        EXPECT_EQ(text(*image), std::vector<std::string>{c.row});
    }
    // A run starting outside the image fills nothing.
    auto image = picture({"..#.."});
    // The first step from x = 5 would enter the row at 4, but the run is refused for its start.
    // The next call fails on y, as the picture has a single row.
    EXPECT_EQ(ZXGraphics::fillLine(image.get(), 5, 0, -1, kPaint, {kInk}, 0), 0);
    EXPECT_EQ(ZXGraphics::fillLine(image.get(), 0, 1, +1, kPaint, {kInk}, 0), 0);
    EXPECT_EQ(text(*image), std::vector<std::string>{"..#.."});
}

TEST(ZXGraphicsFill, AWindingCorridorIsFilledToItsEnd) {
    auto image = picture({
        ".#.......",
        ".#.#####.",
        ".#.#...#.",
        ".#.#.#.#.",
        ".#...#...",
        ".#######.",
        ".........",
    });
    // The seed sits in the innermost part, and the way out turns left, down, up and right, so a
    // fill that misses one direction leaves paper behind.
    ZXGraphics::fillColor(image.get(), Vec2(6, 2), kPaint, kInk, 0);
    for (const std::string& row : text(*image))
        EXPECT_EQ(row.find('.'), std::string::npos) << row;
}

}  // namespace
