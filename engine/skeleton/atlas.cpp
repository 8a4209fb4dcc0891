/*
 * Reads a text description of packed images into pages and regions, and turns pixel rectangles
 * into texture coordinates. createFromFile passes the text and its folder to createFromText, where
 * AtlasParser fills the atlas line by line and stops at the first error. Coordinates are computed
 * after parsing, and only then does the loader get the pages, since binding a texture can change a
 * page's size and so its regions' coordinates. The page's texture is otherwise asked for on first
 * use, and the atlas unloads bound pages when it is destroyed.
 */
#include "engine/skeleton/atlas.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/platform/file_utils.h"
#include "engine/skeleton/text_fields.h"

namespace engine {

// Pixel rectangles stay as they are and only the divisor changes: x 256 gives u 0.25 on a page
// 1024 wide and 0.5 on one 512 wide.
void AtlasPage::setSize(int width, int height) {
    _width = width;
    _height = height;
    if (!_atlas) return;
    for (const auto& region : _atlas->_regions)
        if (region->page == this) region->updateTextureCoordinates();
}

Texture2D* AtlasPage::texture() {
    if (!_texture && !_bindTried && _atlas && _atlas->_loader) {
        _bindTried = true;  // one try: a missing picture must not be reloaded every frame
        _atlas->_loader->bindLater(*this);
    }
    // Read after bindLater, so a loader that binds within the call delivers its texture at once;
    // otherwise the result stays null until setTexture is called.
    return _texture;
}

// The real picture's size replaces the one from the text. A null texture keeps the old size, so
// the coordinates remain usable.
void AtlasPage::setTexture(Texture2D* texture, int pixelWidth, int pixelHeight) {
    _texture = texture;
    if (texture) setSize(pixelWidth, pixelHeight);
}

void AtlasRegion::updateTextureCoordinates() {
    // Without a usable page size the coordinates are zero instead of a division by zero; setSize
    // computes them again once the size is known.
    if (!page || page->width() <= 0 || page->height() <= 0) {
        u = v = u2 = v2 = 0;
        return;
    }
    float pw = static_cast<float>(page->width()), ph = static_cast<float>(page->height());
    // Width and height describe the upright image, so a rotated one covers them swapped. A 100 x
    // 40 region rotated at (10, 20) on a 200 x 200 page covers 40 x 100 pixels: u 0.05 to 0.25, v
    // 0.1 to 0.6.
    int footprintW = rotate ? height : width;
    int footprintH = rotate ? width : height;
    u = x / pw;
    v = y / ph;
    u2 = (x + footprintW) / pw;
    v2 = (y + footprintH) / ph;
}

// The loader is set only after a successful parse, so an atlas dropped because of a parse error
// unloads nothing.
Atlas::~Atlas() {
    if (!_loader) return;
    for (auto& page : _pages)
        if (page->isBound()) _loader->unload(*page);
}

// Scans in file order, so of several regions with the same name the first one wins.
AtlasRegion* Atlas::findRegion(const std::string& name) const {
    for (const auto& region : _regions)
        if (region->name == name) return region.get();
    return nullptr;
}

namespace {

struct NamedFormat {
    const char* name;
    AtlasFormat format;
};
// Names match exactly, including case. A format without a row here makes pageField reject the
// whole atlas.
constexpr NamedFormat kFormats[] = {
    {"Alpha", AtlasFormat::Alpha},
    {"Intensity", AtlasFormat::Intensity},
    {"LuminanceAlpha", AtlasFormat::LuminanceAlpha},
    {"RGB565", AtlasFormat::RGB565},
    {"RGBA4444", AtlasFormat::RGBA4444},
    {"RGB888", AtlasFormat::RGB888},
    {"RGBA8888", AtlasFormat::RGBA8888},
};

struct NamedFilter {
    const char* name;
    AtlasFilter filter;
};
constexpr NamedFilter kFilters[] = {
    {"Nearest", AtlasFilter::Nearest},
    {"Linear", AtlasFilter::Linear},
    {"MipMap", AtlasFilter::MipMap},
    {"MipMapNearestNearest", AtlasFilter::MipMapNearestNearest},
    {"MipMapLinearNearest", AtlasFilter::MipMapLinearNearest},
    {"MipMapNearestLinear", AtlasFilter::MipMapNearestLinear},
    {"MipMapLinearLinear", AtlasFilter::MipMapLinearLinear},
};

// `out` is written only on a match, so an unknown name leaves the earlier filter in place.
bool parseFilter(const std::string& text, AtlasFilter* out) {
    for (const auto& f : kFilters)
        if (text == f.name) {
            *out = f.filter;
            return true;
        }
    return false;
}

// Far beyond any texture, yet small enough that pixel sums never overflow an int.
constexpr float kLargestNumber = 16777216;

// The numbers of a field, each finite and within kLargestNumber either way.
bool parsePixelNumbers(const std::string& text, std::vector<float>* out) {
    if (!text::parseNumbers(text, out)) return false;
    // The test is negated rather than written as > because comparisons with NaN are false; this
    // way NaN is refused too.
    for (float f : *out)
        if (!(std::fabs(f) <= kLargestNumber)) return false;
    return true;
}

}  // namespace

// One parse: the text, the atlas being filled and the first error.
struct AtlasParser {
    // Filled in place, so a failed parse leaves it partly built and the caller must discard it.
    Atlas& atlas;
    const std::string& folder;
    std::string error;
    // Counts from 1 and includes blank lines, so it matches what a text editor shows.
    int lineNumber = 0;

    // Returns false so that callers can record the error and leave in one statement.
    bool fail(const std::string& what, const std::string& line) {
        error = "atlas line " + std::to_string(lineNumber) + ": " + what + " in \"" + line + "\"";
        return false;
    }

    // Handles one field of a page header. A false result has set the error and ends the parse.
    bool pageField(AtlasPage& page, const std::string& key, const std::string& value,
                   const std::string& line) {
        if (key == "size") {
            std::vector<float> n;
            // Zero is accepted: the regions then have zero coordinates until setTexture supplies a
            // real size.
            if (!parsePixelNumbers(value, &n) || n.size() != 2 || n[0] < 0 || n[1] < 0)
                return fail("page size needs two numbers", line);
            page.setSize(static_cast<int>(std::lround(n[0])), static_cast<int>(std::lround(n[1])));
            return true;
        }
        if (key == "format") {
            for (const auto& f : kFormats)
                if (value == f.name) {
                    page.format = f.format;
                    return true;
                }
            return fail("unknown pixel format", line);
        }
        if (key == "filter") {
            auto parts = text::splitCommas(value);
            // The minifying filter comes first, the magnifying one second.
            if (parts.size() != 2 || !parseFilter(parts[0], &page.minFilter) ||
                !parseFilter(parts[1], &page.magFilter))
                return fail("filter needs two known filter names", line);
            return true;
        }
        if (key == "repeat") {
            // Both axes are set in each accepted case, so a repeated field leaves nothing over
            // from the earlier one.
            if (value == "none") {
                page.uWrap = page.vWrap = AtlasWrap::ClampToEdge;
            } else if (value == "x") {
                page.uWrap = AtlasWrap::Repeat;
                page.vWrap = AtlasWrap::ClampToEdge;
            } else if (value == "y") {
                page.uWrap = AtlasWrap::ClampToEdge;
                page.vWrap = AtlasWrap::Repeat;
            } else if (value == "xy") {
                page.uWrap = page.vWrap = AtlasWrap::Repeat;
            } else {
                return fail("repeat must be none, x, y or xy", line);
            }
            return true;
        }
        if (key == "pma") {
            if (value != "true" && value != "false") return fail("pma must be true or false", line);
            page.premultipliedAlpha = value == "true";
            // Lets users of the page tell a stated "false" from a file that does not mention the
            // field.
            page.premultipliedAlphaGiven = true;
            return true;
        }
        return fail("unknown page field", line);
    }

    bool regionField(AtlasRegion& region, bool* hasOrig, const std::string& key, const std::string& value,
                     const std::string& line) {
        if (key == "rotate") {
            // Only a quarter turn or none is accepted; other angles are an error, as `rotate` is a
            // plain flag.
            if (value == "true" || value == "90") {
                region.rotate = true;
            } else if (value == "false" || value == "0") {
                region.rotate = false;
            } else {
                return fail("rotate must be true or false", line);
            }
            return true;
        }
        // Checked before the numbers are parsed, so a misspelled key is reported as unknown rather
        // than as a bad number. A new numeric field needs both a name here and a branch below;
        // with the name alone it would be accepted and ignored.
        static const char* const kNumberFields[] = {"xy", "size", "orig", "offset", "index", "split", "pad"};
        if (std::none_of(std::begin(kNumberFields), std::end(kNumberFields),
                         [&](const char* known) { return key == known; }))
            return fail("unknown region field", line);
        std::vector<float> n;
        if (!parsePixelNumbers(value, &n)) return fail("bad number", line);
        // Sets the error itself on a wrong count, so the branches below just return false.
        auto needs = [&](std::size_t count) {
            return n.size() == count ? true
                                     : fail(key + " needs " + std::to_string(count) + " numbers", line);
        };
        // Rounds to the nearest integer; parsePixelNumbers has already kept the values well within
        // int range.
        auto toInt = [](float f) { return static_cast<int>(std::lround(f)); };
        if (key == "xy") {
            if (!needs(2)) return false;
            region.x = toInt(n[0]);
            region.y = toInt(n[1]);
        } else if (key == "size") {
            if (!needs(2)) return false;
            if (n[0] < 0 || n[1] < 0) return fail("size must not be negative", line);
            region.width = toInt(n[0]);
            region.height = toInt(n[1]);
        } else if (key == "orig") {
            if (!needs(2)) return false;
            region.originalWidth = n[0];
            region.originalHeight = n[1];
            *hasOrig = true;
        } else if (key == "offset") {
            if (!needs(2)) return false;
            region.offsetX = n[0];
            region.offsetY = n[1];
        } else if (key == "index") {
            if (!needs(1)) return false;
            region.index = toInt(n[0]);
        } else if (key == "split" || key == "pad") {
            if (!needs(4)) return false;
            auto& out = key == "split" ? region.splits : region.pads;
            // A repeated field replaces the earlier four numbers instead of adding to them.
            out.clear();
            for (float f : n)
                out.push_back(toInt(f));
        }
        return true;
    }

    // A blank line ends a page, and the next line with text names a new one. Unindented lines with
    // a colon are then page fields until the first line without one, which names a region.
    // Indented lines belong to the latest region.
    bool parse(const std::string& source) {
        AtlasPage* page = nullptr;
        AtlasRegion* region = nullptr;
        bool regionHasOrig = false;
        bool expectPage = true;
        bool inHeader = false;
        // A region without an "orig" field counts as untrimmed and takes its packed size. This can
        // only be decided once its fields are over: at a blank line, at the next region or at the
        // end of the text.
        auto finishRegion = [&]() {
            if (region && !regionHasOrig) {
                region->originalWidth = static_cast<float>(region->width);
                region->originalHeight = static_cast<float>(region->height);
            }
            region = nullptr;
        };

        std::vector<std::string> lines;
        // The last line needs no newline, and a closing newline adds no blank line: "a\nb" and
        // "a\nb\n" both give two lines.
        for (std::size_t start = 0; start < source.size();) {
            std::size_t end = source.find('\n', start);
            if (end == std::string::npos) end = source.size();
            lines.push_back(source.substr(start, end - start));
            start = end + 1;
        }
        for (std::string& line : lines) {
            ++lineNumber;
            // Drops the carriage return of Windows line ends, so it doesn't show up in error
            // messages.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            std::string trimmed = text::trim(line);
            if (trimmed.empty()) {
                finishRegion();
                expectPage = true;
                continue;
            }
            if (expectPage) {
                std::string path = folder.empty() ? trimmed : folder + "/" + trimmed;
                // Pages and regions are held by pointer, so `page` and the regions' page links
                // stay valid when the vectors grow.
                atlas._pages.push_back(std::make_unique<AtlasPage>(&atlas, trimmed, path));
                page = atlas._pages.back().get();
                expectPage = false;
                inHeader = true;
                continue;
            }
            // Looks at the raw line, as trimming has removed the indentation. It has at least one
            // character, because the trimmed text is not empty.
            bool indented = line[0] == ' ' || line[0] == '\t';
            std::size_t colon = trimmed.find(':');
            if (indented) {
                if (!region) return fail("region field without a region", line);
                if (colon == std::string::npos) return fail("expected key: value", line);
                if (!regionField(*region, &regionHasOrig, text::trim(trimmed.substr(0, colon)),
                                 text::trim(trimmed.substr(colon + 1)), line))
                    return false;
                continue;
            }
            // Once the first region has ended the header, a colon in an unindented line is simply
            // part of a region's name.
            if (inHeader && colon != std::string::npos) {
                if (!pageField(*page, text::trim(trimmed.substr(0, colon)),
                               text::trim(trimmed.substr(colon + 1)), line))
                    return false;
                continue;
            }
            inHeader = false;
            finishRegion();
            atlas._regions.push_back(std::make_unique<AtlasRegion>());
            region = atlas._regions.back().get();
            region->name = trimmed;
            region->page = page;
            regionHasOrig = false;
        }
        finishRegion();
        return true;
    }
};

std::shared_ptr<Atlas> Atlas::createFromText(const std::string& text, const std::string& folder,
                                             std::shared_ptr<AtlasTextureLoader> loader, std::string* error) {
    std::shared_ptr<Atlas> atlas(new Atlas());
    AtlasParser parser{*atlas, folder, {}};
    if (!parser.parse(text)) {
        if (error) *error = parser.error;
        return nullptr;
    }
    if (atlas->_pages.empty()) {
        if (error) *error = "atlas has no page";
        return nullptr;
    }
    // The size field was read before the page's regions existed, so setSize had none of them to
    // update then.
    for (auto& region : atlas->_regions)
        region->updateTextureCoordinates();
    // Stored before the load calls, and after all regions are complete, so a size set during
    // loading reaches them through setSize.
    atlas->_loader = std::move(loader);
    if (atlas->_loader)
        for (auto& page : atlas->_pages)
            atlas->_loader->load(*page);
    if (error) error->clear();
    return atlas;
}

std::shared_ptr<Atlas> Atlas::createFromFile(const std::string& path,
                                             std::shared_ptr<AtlasTextureLoader> loader, std::string* error) {
    std::string text = FileUtils::getInstance().getStringFromFile(path);
    // An empty file is reported in the same way as one that cannot be read.
    if (text.empty()) {
        if (error) *error = "cannot read atlas file " + path;
        return nullptr;
    }
    // Page pictures are looked up beside the atlas: "ui/hero.atlas" gives the folder "ui", and a
    // page named "hero.png" becomes "ui/hero.png".
    std::size_t slash = path.find_last_of('/');
    std::string folder = slash == std::string::npos ? "" : path.substr(0, slash);
    std::string parseError;
    auto atlas = createFromText(text, folder, std::move(loader), &parseError);
    // Puts the file in front of the parser's message, which knows only the line number.
    if (!atlas && error) *error = path + ": " + parseError;
    if (atlas && error) error->clear();
    return atlas;
}

}  // namespace engine
