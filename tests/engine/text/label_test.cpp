/*
 * Renders labels into a small test scene and reads the pixels back to check alignment, wrapping,
 * shrinking, outlines, shadows, colours and bitmap fonts. A typical test creates a label, places
 * it with its bottom-left corner at a known point, draws a frame, and measures the bounds of the
 * pixels of a given colour. Those bounds are compared with the label's layout or with numbers
 * worked out from the font. Further tests cover sizes after each setter, refused fonts, and how
 * long atlases stay in the shared cache.
 */
#include "engine/text/label.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/platform/file_utils.h"
#include "engine/render/image.h"
#include "engine/render/render_test_util.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "engine/testing/harness.h"
#include "engine/testing/log_capture.h"
#include "engine/testing/temp_folder.h"
#include "engine/text/font_atlas_cache.h"
#include "engine/text/system_font.h"

namespace engine {

// GoogleTest finds this by argument-dependent lookup, so it has to live in the namespace of Rect
// and not in the unnamed one below. Failed comparisons then print readable numbers.
inline void PrintTo(const Rect& r, std::ostream* os) {
    *os << "(" << r.origin.x << ", " << r.origin.y << ", " << r.size.width << " x " << r.size.height << ")";
}

namespace {

// Goes through the printer above, so traces and failure messages show a rectangle in the same
// form.
std::string str(const Rect& r) {
    return ::testing::PrintToString(r);
}

// The fixture creates its screen with this size and the pixel scans run over the same range, so
// both must change together.
constexpr int kWidth = 240, kHeight = 160;

// Bounds, in world pixels (y up), of every pixel that passes the test; empty when none does.
template <class Test>
Rect boundsWhere(const Image& screen, Test test) {
    // Starts inside out: any hit pulls the limits in, and a maxX left at -1 means that no pixel
    // passed.
    int minX = kWidth, minY = kHeight, maxX = -1, maxY = -1;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (test(test::worldPixel(screen, x, y))) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    if (maxX < 0) return Rect();
    // Both end pixels are included, hence the + 1: columns 21 to 30 are 10 wide.
    return Rect(float(minX), float(minY), float(maxX - minX + 1), float(maxY - minY + 1));
}

Rect inkBounds(const Image& screen) {
    // Counts a pixel as ink when any channel is above 24, which ignores the faintest antialiased
    // edges. It relies on a dark background.
    return boundsWhere(screen, [](const Color4B& c) { return c.r > 24 || c.g > 24 || c.b > 24; });
}

bool inside(const Rect& inner, const Rect& outer) {
    // Shared edges count as inside, and there is no tolerance.
    return inner.getMinX() >= outer.getMinX() && inner.getMaxX() <= outer.getMaxX() &&
           inner.getMinY() >= outer.getMinY() && inner.getMaxY() <= outer.getMaxY();
}

class LabelTest : public test::PixelSceneTest {
  protected:
    LabelTest() : PixelSceneTest(kWidth, kHeight) {}

    // Adds with the bottom-left corner of its content at (x, y).
    Label* place(Label* label, float x, float y) {
        // ASSERT_TRUE cannot be used in a function that returns a value, so a null label is
        // recorded as a failure here and handed back. Callers that go on to use the label assert
        // on it themselves.
        EXPECT_TRUE(label);
        if (!label) return nullptr;
        // With the anchor at zero, the position is the bottom-left corner of the content, so
        // expected rectangles can be written directly in screen pixels.
        label->setAnchorPoint(Vec2(0, 0));
        label->setPosition(x, y);
        _scene->addChild(label);
        return label;
    }
};

TEST_F(LabelTest, GlyphsLandInsideTheirDimensionsForEachAlignment) {
    const Rect box(40, 30, 160, 100);
    Label* label =
        place(Label::createWithTTF("Hi", systemFontPath(), 24, box.size), box.origin.x, box.origin.y);
    ASSERT_TRUE(label);
    // Given dimensions become the content size, however little room the text takes.
    EXPECT_EQ(label->getContentSize(), box.size);
    const TextHAlignment hs[] = {TextHAlignment::LEFT, TextHAlignment::CENTER, TextHAlignment::RIGHT};
    const TextVAlignment vs[] = {TextVAlignment::TOP, TextVAlignment::CENTER, TextVAlignment::BOTTOM};
    for (TextHAlignment h : hs)
        for (TextVAlignment v : vs) {
            // The same label is realigned for all nine combinations, so each change must also move
            // glyphs that were already laid out.
            label->setAlignment(h, v);
            RefPtr<Image> screen = frame();
            Rect ink = inkBounds(*screen);
            SCOPED_TRACE(::testing::Message() << "h " << int(h) << " v " << int(v) << " ink " << str(ink));
            // An empty screen gives an empty rectangle. Stopping here avoids misleading distances
            // in the checks that follow.
            ASSERT_GT(ink.size.width, 10);
            EXPECT_TRUE(inside(ink, box));
            float left = ink.getMinX() - box.getMinX(), right = box.getMaxX() - ink.getMaxX();
            float below = ink.getMinY() - box.getMinY(), above = box.getMaxY() - ink.getMaxY();
            if (h == TextHAlignment::LEFT) { EXPECT_LE(left, 4); }
            if (h == TextHAlignment::RIGHT) { EXPECT_LE(right, 4); }
            // Centred ink may be a few pixels off, because glyphs have side bearings and positions
            // are rounded.
            if (h == TextHAlignment::CENTER) { EXPECT_NEAR(left, right, 3); }
            // "Hi" stands on the baseline: the line's descent lies below it, the gap
            // between the ascender and the cap height above it.
            if (v == TextVAlignment::TOP) { EXPECT_LE(above, 8); }
            if (v == TextVAlignment::BOTTOM) { EXPECT_LE(below, 9); }
            if (v == TextVAlignment::CENTER) { EXPECT_NEAR(above, below, 6); }
        }
}

TEST_F(LabelTest, WrappingBreaksOnlyAtSpacesForLatinText) {
    const std::string text = "Dress the heroine for the prom contest";
    Label* label = place(Label::createWithTTF(text, systemFontPath(), 20, Size(150, 0)), 10, 10);
    ASSERT_TRUE(label);
    // Three lines give at least one line with a break on both sides.
    ASSERT_GE(label->getLineCount(), 3);
    const TextLayout& layout = label->getTextLayout();
    for (const LayoutLine& line : layout.lines) {
        // Line positions count code points. They can index the byte string here because the text
        // is plain ASCII.
        if (line.first > 0) { EXPECT_EQ(text[line.first - 1], ' '); }
        std::size_t end = line.first + line.count;
        // The space at a break belongs to the line it ends, so the next line starts with a letter.
        if (end < text.size()) { EXPECT_EQ(text[end - 1], ' '); }
    }
    // On screen: one band of ink per line, all within the width.
    RefPtr<Image> screen = frame();
    Rect ink = inkBounds(*screen);
    EXPECT_TRUE(inside(ink, Rect(10, 10, 150, label->getContentSize().height))) << str(ink);
    // Counts runs of rows that contain ink. A band begins at a row with ink that follows an empty
    // one, so the count equals the lines as long as an empty row separates them.
    int bands = 0;
    bool inBand = false;
    for (int y = 0; y < kHeight; ++y) {
        bool any = false;
        for (int x = 0; x < kWidth && !any; ++x) {
            Color4B c = test::worldPixel(*screen, x, y);
            any = c.r > 24;
        }
        if (any && !inBand) ++bands;
        inBand = any;
    }
    EXPECT_EQ(bands, label->getLineCount());
}

TEST_F(LabelTest, ShrinkToFitReducesTheSizeUntilTheTextFits) {
    const Size box(120, 30);
    Label* label = Label::createWithTTF("Shrinking to fit", systemFontPath(), 40, box);
    ASSERT_TRUE(label);
    // The default overflow leaves the size alone, even though the text is too large for the box.
    EXPECT_EQ(label->getRenderedFontSize(), 40);
    label->setOverflow(Overflow::Shrink);
    int fitted = label->getRenderedFontSize();
    EXPECT_LT(fitted, 40);
    EXPECT_GT(fitted, 5);
    EXPECT_TRUE(label->getTextLayout().fits());
    EXPECT_EQ(label->getTTFConfig().fontSize, 40) << "the configured size stays";
    // One point larger does not fit.
    Label* larger = Label::createWithTTF("Shrinking to fit", systemFontPath(), float(fitted + 1), box);
    // Together with the fit above, this shows that the result is the largest whole size that fits
    // and not just some size that does.
    EXPECT_FALSE(larger->getTextLayout().fits());
    // A shorter text is fitted again, at least as large; a box it fits keeps the size.
    label->setString("Fit");
    // Fitting can also go up again: a new string is not held to the size found for the previous
    // one.
    EXPECT_GE(label->getRenderedFontSize(), fitted);
    EXPECT_TRUE(label->getTextLayout().fits());
    label->setDimensions(200, 100);
    // In a roomy box the label returns to the configured 40, so shrinking leaves no lasting trace.
    EXPECT_EQ(label->getRenderedFontSize(), 40);

    label->setDimensions(box.width, box.height);
    label->setString("Shrinking to fit");
    // The same text and box give the same size again, whatever the label showed in between.
    EXPECT_EQ(label->getRenderedFontSize(), fitted);
    place(label, 60, 60);
    Rect ink = inkBounds(*frame());
    EXPECT_TRUE(inside(ink, Rect(Vec2(60, 60), box))) << str(ink);
}

TEST_F(LabelTest, OutlineWidensTheDrawnAreaAndLiesUnderTheFill) {
    Label* plain = place(Label::createWithTTF("OK", systemFontPath(), 40), 20, 40);
    plain->setTextColor(Color4B(255, 255, 255, 255));
    Rect plainInk = inkBounds(*frame());
    // Copied by value, since the label may be destroyed once it leaves its parent.
    Size plainSize = plain->getContentSize();
    // Removed before the next frame, otherwise its ink would mix with that of the outlined label
    // at the same place.
    plain->removeFromParent();

    const int width = 3;
    Label* outlined = place(Label::createWithTTF("OK", systemFontPath(), 40), 20, 40);
    outlined->enableOutline(Color4B(255, 0, 0, 255), width);
    EXPECT_EQ(outlined->getOutlineSize(), width);
    EXPECT_EQ(outlined->getTTFConfig().outlineSize, width);
    // A width of 3 on both sides adds 6 to the width and 6 to the height.
    EXPECT_EQ(outlined->getContentSize(), Size(plainSize.width + 2 * width, plainSize.height + 2 * width));
    RefPtr<Image> screen = frame();
    // Content grew by the width on each side, so the glyphs moved by it too.
    Rect ink = inkBounds(*screen);
    EXPECT_NEAR(ink.size.width, plainInk.size.width + 2 * width, 2) << str(ink) << str(plainInk);
    EXPECT_NEAR(ink.size.height, plainInk.size.height + 2 * width, 2) << str(ink) << str(plainInk);
    // Red outline at the rim, white fill inside.
    Rect red = boundsWhere(*screen, [](const Color4B& c) { return c.r > 200 && c.g < 40 && c.b < 40; });
    Rect white = boundsWhere(*screen, [](const Color4B& c) { return c.r > 230 && c.g > 230 && c.b > 230; });
    ASSERT_GT(red.size.width, 0);
    ASSERT_GT(white.size.width, 0);
    // Red must reach beyond white on the left and at the top, and white must still be visible, so
    // the fill is drawn over the outline.
    EXPECT_LT(red.getMinX(), white.getMinX());
    EXPECT_GT(red.getMaxY(), white.getMaxY());

    // The width can change again (tripled, as the training scene does).
    TTFConfig config = outlined->getTTFConfig();
    // This is a copy, so nothing changes until it is handed back through setTTFConfig. 40 becomes
    // 120 and 3 becomes 9.
    config.fontSize *= 3;
    config.outlineSize *= 3;
    ASSERT_TRUE(outlined->setTTFConfig(config));
    EXPECT_EQ(outlined->getOutlineSize(), 9);
    EXPECT_EQ(outlined->getRenderedFontSize(), 120);
}

TEST_F(LabelTest, ABitmapFontLabelDrawsFromItsPage) {
    Label* label = place(Label::createWithBMFont("fonts/fixtures/boxes.fnt", "AB1"), 20, 20);
    ASSERT_TRUE(label);
    // A 12, kerned -2 to B 12, then 1 8.
    EXPECT_EQ(label->getContentSize(), Size(10 + 12 + 8, 16));
    RefPtr<Image> screen = frame();
    // A: x 1..11 over the pen, 0..12 above the baseline, which is 13 below the top of 16.
    float baseline = 20 + 16 - 13;
    // In the fixture's picture A is red, B is green and 1 is blue, so each character can be
    // measured on its own.
    Rect red = boundsWhere(*screen, [](const Color4B& c) { return c.r > 200 && c.g < 50 && c.b < 50; });
    Rect green = boundsWhere(*screen, [](const Color4B& c) { return c.g > 200 && c.r < 50 && c.b < 50; });
    Rect blue = boundsWhere(*screen, [](const Color4B& c) { return c.b > 200 && c.r < 50 && c.g < 50; });
    EXPECT_EQ(red, Rect(21, baseline, 10, 12));
    // The pen for B is at 12 - 2 = 10, and its picture starts 1 further, at 31 on screen.
    EXPECT_EQ(green, Rect(20 + 10 + 1, baseline, 10, 12));
    // The pen for 1 is at 12 - 2 + 12 = 22, which puts its picture at 43.
    EXPECT_EQ(blue, Rect(20 + 22 + 1, baseline, 6, 12));

    // Node colour tints the page's pictures.
    label->setColor(Color3B(255, 0, 0));
    screen = frame();
    // Multiplying by pure red turns the green and blue pictures black, so no pixel with much green
    // or blue may be left.
    EXPECT_EQ(boundsWhere(*screen, [](const Color4B& c) { return c.g > 100 || c.b > 100; }), Rect());
}

TEST_F(LabelTest, ABitmapFontWithoutPageSizesIsReadAtItsPicturesSize) {
    FileUtils& files = FileUtils::getInstance();
    std::string fnt = files.getStringFromFile("fonts/fixtures/boxes.fnt");
    // The leading space is part of each key, so erasing it leaves the neighbouring fields
    // separated by one space.
    for (const char* key : {" scaleW=64", " scaleH=32"}) {
        std::size_t at = fnt.find(key);
        ASSERT_NE(at, std::string::npos) << key;
        fnt.erase(at, std::strlen(key));
    }
    testing::TempFolder folder;
    folder.write("boxes.fnt", fnt);
    // The description names its page without a folder, so the picture is copied next to it.
    folder.write("boxes.png", files.getStringFromFile("fonts/fixtures/boxes.png"));

    Label* label = place(Label::createWithBMFont(folder / "boxes.fnt", "AB1"), 20, 20);
    ASSERT_TRUE(label);
    RefPtr<Image> screen = frame();
    float baseline = 20 + 16 - 13;
    // The same rectangles as with the sizes present. Texture coordinates divided by a wrong page
    // size would move or stretch them.
    EXPECT_EQ(boundsWhere(*screen, [](const Color4B& c) { return c.r > 200 && c.g < 50 && c.b < 50; }),
              Rect(21, baseline, 10, 12));
    EXPECT_EQ(boundsWhere(*screen, [](const Color4B& c) { return c.b > 200 && c.r < 50 && c.g < 50; }),
              Rect(20 + 22 + 1, baseline, 6, 12));
}

TEST_F(LabelTest, TextColourNodeColourAndCascadedOpacityMultiply) {
    Node* parent = Node::create();
    // Without this the parent's opacity would not reach the label.
    parent->setCascadeOpacityEnabled(true);
    _scene->addChild(parent);
    Label* label = Label::createWithTTF("III", systemFontPath(), 60);
    label->setAnchorPoint(Vec2(0, 0));
    label->setPosition(20, 20);
    parent->addChild(label);
    label->setTextColor(Color4B(255, 255, 0, 255));
    // Colours multiply by channel: (255, 255, 0) with (255, 0, 255) leaves (255, 0, 0), so pure
    // red proves that both took part.
    label->setColor(Color3B(255, 0, 255));
    RefPtr<Image> screen = frame();
    Rect ink = inkBounds(*screen);
    ASSERT_GT(ink.size.width, 0);
    // The middle of the first stem: fully covered.
    const PlacedGlyph& first = label->getTextLayout().glyphs[0];
    // The ink box is relative to the label, whose corner is at (20, 20). Its centre lies within
    // the stem, away from soft edges.
    int x = int(20 + first.ink.getMidX()), y = int(20 + first.ink.getMidY());
    EXPECT_EQ(test::worldPixel(*screen, x, y), Color4B(255, 0, 0, 255));
    parent->setOpacity(128);
    screen = frame();
    Color4B half = test::worldPixel(*screen, x, y);
    // Opacity 128 of 255 over black brings red from 255 down to about 128.
    EXPECT_NEAR(half.r, 128, 3);
    EXPECT_EQ(half.g, 0);
}

TEST_F(LabelTest, AShadowIsTheTextAgainAtItsOffsetUnderIt) {
    Label* label = place(Label::createWithTTF("I", systemFontPath(), 60), 40, 40);
    label->setTextColor(Color4B(255, 255, 255, 255));
    // World y points up, so (6, -6) puts the shadow to the right and below.
    label->enableShadow(Color4B(0, 0, 255, 255), Size(6, -6));
    EXPECT_TRUE(label->isShadowEnabled());
    RefPtr<Image> screen = frame();
    Rect white = boundsWhere(*screen, [](const Color4B& c) { return c.r > 200 && c.g > 200 && c.b > 200; });
    // The low red limit keeps out the white text, which is strong in blue as well.
    Rect blue = boundsWhere(*screen, [](const Color4B& c) { return c.b > 200 && c.r < 40; });
    ASSERT_GT(white.size.width, 0);
    ASSERT_GT(blue.size.width, 0);
    // Right and bottom edges are compared because the text covers part of the shadow's left and
    // top.
    EXPECT_NEAR(blue.getMaxX() - white.getMaxX(), 6, 1);
    EXPECT_NEAR(white.getMinY() - blue.getMinY(), 6, 1);
    label->disableEffect();
    screen = frame();
    EXPECT_EQ(boundsWhere(*screen, [](const Color4B& c) { return c.b > 200 && c.r < 40; }), Rect());
}

TEST_F(LabelTest, SizesAreExactAfterEverySetterAndSizesAreWholePoints) {
    Label* label = Label::createWithTTF("Hello", systemFontPath(), 17.9f);
    ASSERT_TRUE(label);
    // A fractional size is cut down, not rounded: 17.9 gives 17.
    EXPECT_EQ(label->getTTFConfig().fontSize, 17);
    Size one = label->getContentSize();
    EXPECT_GT(one.width, 0);
    EXPECT_EQ(one.height, label->getLineHeight());
    label->setString("Hello Hello");
    // Two words and a space are more than twice as wide as one word, so 1.8 leaves a margin.
    EXPECT_GT(label->getContentSize().width, one.width * 1.8f);
    // Wide enough for one word but not for two, which forces one break.
    label->setMaxLineWidth(one.width + 5);
    EXPECT_EQ(label->getLineCount(), 2);
    EXPECT_LE(label->getContentSize().width, one.width + 5);
    EXPECT_EQ(label->getContentSize().height, 2 * label->getLineHeight());
    // Zero lifts the limit, and the text returns to one line.
    label->setMaxLineWidth(0);
    EXPECT_EQ(label->getLineCount(), 1);
    label->setDimensions(300, 50);
    EXPECT_EQ(label->getContentSize(), Size(300, 50));
    EXPECT_EQ(label->getStringLength(), 11);
}

TEST_F(LabelTest, SystemFontLabelsRecordTheNameAndUseTheStandIn) {
    Label* label = Label::createWithSystemFont("Menu", "Arial", 40);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->getFontKind(), Label::FontKind::System);
    EXPECT_EQ(label->getSystemFontName(), "Arial");
    // The requested name is kept for the caller to read, but the glyphs come from the engine's own
    // system font file.
    EXPECT_EQ(label->getTTFConfig().fontFilePath, kSystemFontFile);
    float tall = label->getContentSize().height;
    label->setSystemFontSize(20);
    EXPECT_EQ(label->getSystemFontSize(), 20);
    // Half the font size gives about half the height, and the tolerance absorbs the rounding of
    // both.
    EXPECT_NEAR(label->getContentSize().height, tall / 2, 2);

    // A label made without text or font settings already has a default size, so setting a string
    // is enough to make it visible.
    Label* plain = Label::create();
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->getString(), "");
    EXPECT_EQ(plain->getSystemFontSize(), Label::kDefaultFontSize);
    plain->setString("x");
    EXPECT_GT(plain->getContentSize().width, 0);
}

TEST_F(LabelTest, BadFontsGiveNullOrKeepTheFontAndLogWhichFile) {
    testing::TempFolder folder;
    std::string fnt = FileUtils::getInstance().getStringFromFile("fonts/fixtures/boxes.fnt");
    // Character 66 is B, so the text ends before it and holds fewer characters than it announces.
    std::string cut = folder.write("cut.fnt", fnt.substr(0, fnt.find("char id=66")));
    folder.write("boxes.png", FileUtils::getInstance().getStringFromFile("fonts/fixtures/boxes.png"));
    testing::LogCapture logs;
    EXPECT_EQ(Label::createWithTTF("x", "fonts/none.ttf", 20), nullptr);
    EXPECT_TRUE(logs.contains("fonts/none.ttf"));
    EXPECT_EQ(Label::createWithTTF(TTFConfig("fonts/none.ttf", 20), "x"), nullptr);
    EXPECT_EQ(Label::createWithBMFont(cut, "x"), nullptr);
    EXPECT_TRUE(logs.contains("cut.fnt"));
    // Sizes are kept as whole numbers, so each of these needs a check before conversion: NaN fails
    // every ordered comparison, and 1e12 does not fit into an int.
    for (float size : {0.0f, -4.0f, std::nanf(""), 1e12f})
        EXPECT_EQ(Label::createWithTTF("x", systemFontPath(), size), nullptr) << size;

    Label* label = Label::createWithTTF("keep", systemFontPath(), 20);
    Size before = label->getContentSize();
    // A refused configuration leaves the label as it was, with the old path and the old size.
    EXPECT_FALSE(label->setTTFConfig(TTFConfig("fonts/none.ttf", 30)));
    EXPECT_EQ(label->getTTFConfig().fontFilePath, systemFontPath());
    EXPECT_EQ(label->getContentSize(), before);
}

TEST_F(LabelTest, MessageTableScriptsDrawWithoutCrashing) {
    struct Case {
        const char* text;
        // The last entry has 0xC0, which UTF-8 does not allow, and a sequence that ends too soon.
        // The ASCII letters around them must still be drawn.
        bool drawsSomething;
    } cases[] = {
        {"\xE6\x81\xAD\xE5\x96\x9C\xE4\xBD\xA0", false},  // Chinese: not in the face
        {"\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xD0\xBC\xD0\xB8\xD1\x80", true},  // Russian
        {"\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7", true},  // Arabic, unshaped
        {"bad \xC0 bytes \xF0\x9F", true},
    };
    // The label starts with an empty string and is reused for every case, so each text must fully
    // replace the one before.
    Label* label = place(Label::createWithTTF("", systemFontPath(), 24, Size(200, 0)), 10, 10);
    for (const auto& c : cases) {
        label->setString(c.text);
        RefPtr<Image> screen = frame();
        // Compares both ways: a text the face lacks must leave the screen empty, which also shows
        // that nothing of the previous string remains.
        EXPECT_EQ(inkBounds(*screen).size.width > 0, c.drawsSomething) << c.text;
    }
}

TEST_F(LabelTest, LabelsShareAtlasesAndUnusedOnesArePurged) {
    Label* a = Label::createWithTTF("a", systemFontPath(), 22);
    Label* b = Label::createWithTTF("b", systemFontPath(), 22);
    EXPECT_EQ(a->getFontAtlas(), b->getFontAtlas());
    // The scene keeps this label alive through the drain. The other one is not added, so it must
    // not be used after that.
    _scene->addChild(a);
    frame();
    ReleasePool::instance().drain();
    FontAtlasCache::getInstance().removeUnusedFontAtlases();
    // Asking again gives the same pointer, so the purge did not drop an atlas that a living label
    // still draws with.
    EXPECT_EQ(FontAtlasCache::getInstance().getFontAtlasTTF(systemFontPath(), 22, 0), a->getFontAtlas());
}

TEST_F(LabelTest, PurgingTheDirectorsCachedDataDropsAtlasesNoLabelUses) {
    Label* shown = place(Label::createWithTTF("kept", systemFontPath(), 22), 0, 0);
    // This label is not added to the scene, so nothing here holds on to it, while its different
    // size has still created a second atlas.
    Label::createWithTTF("gone", systemFontPath(), 30);
    frame();
    ASSERT_EQ(FontAtlasCache::getInstance().getAtlasCount(), 2u);
    // The director's purge reaches the atlas cache as well: the count falls from 2 to 1, and the
    // placed label keeps its atlas.
    _harness.director()->purgeCachedData();
    EXPECT_EQ(FontAtlasCache::getInstance().getAtlasCount(), 1u);
    EXPECT_EQ(FontAtlasCache::getInstance().getFontAtlasTTF(systemFontPath(), 22, 0), shown->getFontAtlas());
}

}  // namespace
}  // namespace engine
