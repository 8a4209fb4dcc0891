/*
 * Parses atlas texts and checks the pages and regions they yield, the errors for malformed input,
 * and the life of a page's texture. Text goes through Atlas::createFromText, which offers each
 * page to the loader while reading; a page left unbound asks again on the first use of its
 * texture, and bound pages are unloaded with the atlas. Texture coordinates depend on the page
 * size, so they change when that size is set or a texture is bound. Small hand-written loaders
 * watch these calls, so no image files are needed.
 */
#include "engine/skeleton/atlas.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "engine/skeleton/region_attachment.h"

namespace engine {
namespace {

// The empty line between the pages ends the first one, and the next line is then read as a page
// name. The second page has no size and its region only xy and size, which exercises the defaults.
// The numbers within a field mostly differ, so swapped values would show.
const char* kTwoPages = R"(
first.png
size: 128, 64
format: RGBA4444
filter: Nearest,Linear
repeat: xy
plain
  rotate: false
  xy: 2, 4
  size: 32, 16
  orig: 40, 20
  offset: 3, 1
  index: -1
turned
  rotate: true
  xy: 64, 0
  size: 20, 10
  split: 1, 2, 3, 4
  pad: 5, 6, 7, 8
  orig: 20, 10
  offset: 0, 0
  index: 7

second.png
format: RGBA8888
filter: Linear,Linear
repeat: none
alone
  xy: 0, 0
  size: 8, 8
)";

TEST(Atlas, ReadsPagesAndRegionsWithEveryField) {
    std::string error;
    auto atlas = Atlas::createFromText(kTwoPages, "pics", nullptr, &error);
    ASSERT_TRUE(atlas) << error;
    ASSERT_EQ(atlas->pages().size(), 2u);
    const AtlasPage& first = *atlas->pages()[0];
    EXPECT_EQ(first.name(), "first.png");
    // The directory argument goes in front of the path with a slash, while the name stays as
    // written in the text.
    EXPECT_EQ(first.path(), "pics/first.png");
    EXPECT_EQ(first.width(), 128);
    EXPECT_EQ(first.height(), 64);
    EXPECT_EQ(first.format, AtlasFormat::RGBA4444);
    // The first filter name is for shrinking and the second for enlarging; they differ here so
    // that a swap is caught.
    EXPECT_EQ(first.minFilter, AtlasFilter::Nearest);
    EXPECT_EQ(first.magFilter, AtlasFilter::Linear);
    EXPECT_EQ(first.uWrap, AtlasWrap::Repeat);
    EXPECT_EQ(first.vWrap, AtlasWrap::Repeat);
    EXPECT_EQ(atlas->pages()[1]->uWrap, AtlasWrap::ClampToEdge);

    const AtlasRegion* plain = atlas->findRegion("plain");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->page, &first);
    EXPECT_EQ(plain->x, 2);
    EXPECT_EQ(plain->y, 4);
    EXPECT_EQ(plain->width, 32);
    EXPECT_EQ(plain->height, 16);
    EXPECT_FLOAT_EQ(plain->originalWidth, 40);
    EXPECT_FLOAT_EQ(plain->originalHeight, 20);
    EXPECT_FLOAT_EQ(plain->offsetX, 3);
    EXPECT_FLOAT_EQ(plain->offsetY, 1);
    // Pixel edges divided by the page size: left 2 and right 2 + 32 = 34 over 128, top 4 and
    // bottom 4 + 16 = 20 over 64.
    EXPECT_FLOAT_EQ(plain->u, 2 / 128.0f);
    EXPECT_FLOAT_EQ(plain->v, 4 / 64.0f);
    EXPECT_FLOAT_EQ(plain->u2, 34 / 128.0f);
    EXPECT_FLOAT_EQ(plain->v2, 20 / 64.0f);

    // A rotated region's footprint in the page is height x width.
    const AtlasRegion* turned = atlas->findRegion("turned");
    ASSERT_TRUE(turned);
    EXPECT_TRUE(turned->rotate);
    EXPECT_EQ(turned->index, 7);
    EXPECT_EQ(turned->splits, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(turned->pads, (std::vector<int>{5, 6, 7, 8}));
    // The size is 20 x 10, but the footprint is 10 wide and 20 high: (64 + 10) / 128 across and (0
    // + 20) / 64 down.
    EXPECT_FLOAT_EQ(turned->u2, 74 / 128.0f);
    EXPECT_FLOAT_EQ(turned->v2, 20 / 64.0f);

    // Without orig the original size is the packed size; without a size line the
    // page size (and so the texture coordinates) waits for its texture.
    const AtlasRegion* alone = atlas->findRegion("alone");
    ASSERT_TRUE(alone);
    EXPECT_EQ(alone->page, atlas->pages()[1].get());
    EXPECT_FLOAT_EQ(alone->originalWidth, 8);
    EXPECT_EQ(atlas->pages()[1]->width(), 0);
    // With an unknown page size the coordinates stay 0 instead of being divided by zero.
    EXPECT_FLOAT_EQ(alone->u2, 0);
    // The region found earlier is updated in place, so pointers already handed out see the new
    // values: 8 / 16 and 8 / 32.
    atlas->pages()[1]->setSize(16, 32);
    EXPECT_FLOAT_EQ(alone->u2, 0.5f);
    EXPECT_FLOAT_EQ(alone->v2, 0.25f);

    EXPECT_EQ(atlas->findRegion("missing"), nullptr);
}

// The text the toolkit builds for a whole-picture replacement, as printed with %f.
std::string oneRegionText(float width, float height, bool flip) {
    // The %f conversion writes 64 as 64.000000, so the parser has to accept decimals even in
    // fields it stores as whole numbers.
    char text[512];
    // The flip is expressed through a negative original height and an equal negative offset; the
    // packed size stays positive.
    if (flip) {
        std::snprintf(text, sizeof text,
                      "\n%s\nformat: %s\nfilter: Linear,Linear\nrepeat: none\nzxattachment\n  rotate: false\n"
                      "  xy: 0, 0\n  size: %f, %f\n  orig: %f, %f\n  offset: 0, %f\n  index: -1\n",
                      "_slotTextureKey_", "RGBA8888", width, height, width, -height, -height);
    } else {
        std::snprintf(text, sizeof text,
                      "\n%s\nformat: %s\nfilter: Linear,Linear\nrepeat: none\nzxattachment\n  rotate: false\n"
                      "  xy: 0, 0\n  size: %f, %f\n  orig: %f, %f\n  offset: 0, 0\n  index: -1\n",
                      "_slotTextureKey_", "RGBA8888", width, height, width, height);
    }
    // Converts to a string, which copies the text out of the local buffer before it goes away.
    return text;
}

TEST(Atlas, TheToolkitsOneRegionTextParsesAndItsFlipDrawsUpsideDown) {
    std::string error;
    auto upright = Atlas::createFromText(oneRegionText(64, 32, false), "", nullptr, &error);
    ASSERT_TRUE(upright) << error;
    auto flipped = Atlas::createFromText(oneRegionText(64, 32, true), "", nullptr, &error);
    ASSERT_TRUE(flipped) << error;
    ASSERT_EQ(flipped->pages().size(), 1u);
    EXPECT_EQ(flipped->pages()[0]->path(), "_slotTextureKey_");
    const AtlasRegion* region = flipped->findRegion("zxattachment");
    ASSERT_TRUE(region);
    EXPECT_EQ(region->width, 64);
    EXPECT_EQ(region->height, 32);
    // Negative values must survive parsing unchanged, as the flip rests on their sign.
    EXPECT_FLOAT_EQ(region->originalHeight, -32);
    EXPECT_FLOAT_EQ(region->offsetY, -32);

    // Same box, top and bottom exchanged.
    auto cornersOf = [](const std::shared_ptr<Atlas>& atlas) {
        RegionAttachment attachment("zxattachment");
        // The atlas is handed over together with the region, which belongs to it.
        attachment.setRegion(atlas, atlas->findRegion("zxattachment"));
        attachment.width = 64;
        attachment.height = 32;
        // Has to follow the region and the size, because the corners are derived from both.
        attachment.updateOffset();
        // Eight floats, an x, y pair per corner, copied because the attachment ends with this
        // call.
        return std::vector<float>(attachment.offsets(), attachment.offsets() + 8);
    };
    std::vector<float> a = cornersOf(upright), b = cornersOf(flipped);
    const float expectedUpright[8] = {-32, -16, -32, 16, 32, 16, 32, -16};
    // The vertical scale is 32 / -32 = -1. The bottom edge lands at -16 + (-32 * -1) = 16 and the
    // top at 16 + (32 * -1) = -16, while x is unaffected.
    const float expectedFlipped[8] = {-32, 16, -32, -16, 32, -16, 32, 16};
    for (int i = 0; i < 8; ++i) {
        EXPECT_FLOAT_EQ(a[static_cast<std::size_t>(i)], expectedUpright[i]) << i;
        EXPECT_FLOAT_EQ(b[static_cast<std::size_t>(i)], expectedFlipped[i]) << i;
    }
}

TEST(Atlas, AcceptsCrLfALeadingEmptyLineAndAnUnterminatedLastLine) {
    // Ends without a line break, so the bare variant tests an unterminated last line and the
    // others add their breaks around it.
    const std::string base =
        "page.png\nsize: 10, 10\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n"
        "r\n  rotate: false\n  xy: 1, 2\n  size: 3, 4\n  orig: 3, 4\n  offset: 0, 0\n"
        "  index: -1";
    // Puts a carriage return before each line feed and leaves the rest alone, so an unterminated
    // end stays unterminated.
    auto crlf = [](std::string text) {
        std::string out;
        for (char c : text) {
            if (c == '\n') out += '\r';
            out += c;
        }
        return out;
    };
    const std::string variants[] = {base, base + "\n", "\n" + base + "\n", crlf(base),
                                    crlf("\n" + base + "\n\n")};
    for (const std::string& text : variants) {
        std::string error;
        auto atlas = Atlas::createFromText(text, "", nullptr, &error);
        ASSERT_TRUE(atlas) << error;
        ASSERT_EQ(atlas->pages().size(), 1u);
        // A carriage return left on the line would end up in the name and fail here.
        EXPECT_EQ(atlas->pages()[0]->name(), "page.png");
        const AtlasRegion* region = atlas->findRegion("r");
        ASSERT_TRUE(region);
        EXPECT_EQ(region->x, 1);
        EXPECT_EQ(region->height, 4);
        EXPECT_EQ(region->index, -1);
    }
}

TEST(Atlas, MalformedTextGivesAnErrorNamingTheLine) {
    struct Case {
        const char* text;
        const char* mentions;
    };
    // Some inputs are readable as floating-point numbers and must still be refused: inf and nan
    // are not finite, and 1e30 does not fit a whole-number page size.
    const Case cases[] = {
        {"p.png\nformat: RGBA9999\n", "line 2: unknown pixel format"},
        {"p.png\nfilter: Linear\n", "line 2: filter needs two"},
        {"p.png\nrepeat: sometimes\n", "line 2: repeat must be"},
        {"p.png\nr\n  xy: 1, two\n", "line 3: bad number"},
        {"p.png\nr\n  xy: 1\n", "line 3: xy needs 2 numbers"},
        {"p.png\nr\n  size: inf, 4\n", "line 3: bad number"},
        {"p.png\nr\n  xy: 2000000000, nan\n", "line 3: bad number"},
        {"p.png\nsize: 1e30, 64\n", "line 2: page size needs two numbers"},
        {"p.png\nr\n  rotate: sideways\n", "line 3: rotate must be"},
        {"p.png\nr\n  colour: red\n", "line 3: unknown region field"},
        {"p.png\n  xy: 1, 2\n", "line 2: region field without a region"},
        {"\n\n", "no page"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(Atlas::createFromText(c.text, "", nullptr, &error)) << c.text;
        // Looks for a part of the message, so the wording around it may change freely.
        EXPECT_NE(error.find(c.mentions), std::string::npos) << "error: " << error;
    }
}

// Records what the atlas asks of its loader; the textures are stand-ins never used.
class RecordingLoader : public AtlasTextureLoader {
  public:
    // Chooses between the two ways of binding: when true, load binds the page at once; when false,
    // the page stays unbound until its texture is first asked for.
    bool bindWhileReading = false;
    std::vector<std::string> calls;
    int stand = 0;
    // The address of the loader's own int, not null and the same on each call, so it can be
    // compared. Reading through it would be undefined behaviour.
    Texture2D* standIn() { return reinterpret_cast<Texture2D*>(&stand); }

    void load(AtlasPage& page) override {
        calls.push_back("load " + page.path());
        if (bindWhileReading) page.setTexture(standIn(), 32, 32);
    }
    void bindLater(AtlasPage& page) override {
        calls.push_back("bindLater " + page.path());
        // This size appears nowhere in the text, so a page that reports it must have taken it from
        // the binding.
        page.setTexture(standIn(), 256, 128);
    }
    void unload(AtlasPage& page) override { calls.push_back("unload " + page.path()); }
};

// Follows one page from load through late binding to unload, while the other is never asked for
// its texture.
TEST(Atlas, AnUnboundPageBindsOnceOnFirstUseAndBoundPagesUnloadWithTheAtlas) {
    auto loader = std::make_shared<RecordingLoader>();
    std::string error;
    auto atlas = Atlas::createFromText(kTwoPages, "", loader, &error);
    ASSERT_TRUE(atlas) << error;
    EXPECT_EQ(loader->calls, (std::vector<std::string>{"load first.png", "load second.png"}));
    AtlasPage& second = *atlas->pages()[1];
    EXPECT_FALSE(second.isBound());
    // The first request triggers bindLater, and the second must find the page bound; the call list
    // at the end shows a single bindLater.
    EXPECT_EQ(second.texture(), loader->standIn());
    EXPECT_EQ(second.texture(), loader->standIn());
    // Binding takes the texture's pixel size, and the regions follow it.
    EXPECT_EQ(second.width(), 256);
    EXPECT_FLOAT_EQ(atlas->findRegion("alone")->v2, 8 / 128.0f);
    // Releases the last owner, which destroys the atlas, so the page reference above must not be
    // used after this. The loader lives on through the test's own pointer.
    atlas.reset();
    // The first page was never bound and therefore gets no unload.
    EXPECT_EQ(loader->calls, (std::vector<std::string>{"load first.png", "load second.png",
                                                       "bindLater second.png", "unload second.png"}));
}

// Asks twice for a texture the loader never supplies. The page has to remember the failed try, or
// drawing would repeat it on each request.
TEST(Atlas, APageThatCannotBeBoundIsNotRetriedEveryFrame) {
    class FailingLoader : public AtlasTextureLoader {
      public:
        int tries = 0;
        void load(AtlasPage&) override {}
        void bindLater(AtlasPage&) override { ++tries; }
        void unload(AtlasPage&) override {}
    };
    auto loader = std::make_shared<FailingLoader>();
    // A null error pointer is accepted by callers that do not want the message.
    auto atlas = Atlas::createFromText("p.png\nr\n  xy: 0, 0\n  size: 1, 1\n", "", loader, nullptr);
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->pages()[0]->texture(), nullptr);
    EXPECT_EQ(atlas->pages()[0]->texture(), nullptr);
    EXPECT_EQ(loader->tries, 1);
}

}  // namespace
}  // namespace engine
