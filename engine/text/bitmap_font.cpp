/*
 * Reads a text bitmap font description into lookup tables for characters, kerning pairs and page
 * pictures. load resolves the name and reads the text, and parse splits it line by line, gathers
 * the values and then checks them as a whole. Cross-checks wait until the last line has been read,
 * so the order of the lines does not matter. A font is handed out only after every check has
 * passed, and the lookups afterwards only read its tables.
 */
#include "engine/text/bitmap_font.h"

#include <cstdlib>
#include <map>
#include <sstream>

#include "engine/base/content_miss.h"
#include "engine/base/log.h"
#include "engine/base/value.h"
#include "engine/platform/file_utils.h"

namespace engine {
namespace {

const char* const kTag = "BitmapFont";

// The tag of a line and its key=value pairs; values may be quoted and hold spaces.
struct Line {
    std::string tag;
    std::map<std::string, std::string> values;

    bool has(const char* key) const { return values.count(key) > 0; }
    // The fallback applies only when the key is absent; a key that is present with an empty value
    // still goes through the number parser.
    int integer(const char* key, int fallback = 0) const {
        auto it = values.find(key);
        return it == values.end() ? fallback : parseLeadingInt(it->second);
    }
    std::string text(const char* key) const {
        auto it = values.find(key);
        return it == values.end() ? std::string() : it->second;
    }
};

// Splits one line by hand so that quoted values can hold spaces: page id=0 file="my font.png"
// gives the tag page and the values 0 and my font.png. A carriage return counts as a space, so
// files with Windows line ends read the same. A word without "=" is kept as a key with an empty
// value.
Line splitLine(const std::string& raw) {
    Line line;
    std::size_t i = 0, n = raw.size();
    auto skipSpaces = [&] {
        while (i < n && (raw[i] == ' ' || raw[i] == '\t' || raw[i] == '\r'))
            ++i;
    };
    skipSpaces();
    while (i < n && raw[i] != ' ' && raw[i] != '\t' && raw[i] != '\r')
        line.tag += raw[i++];
    while (true) {
        skipSpaces();
        if (i >= n) break;
        std::string key;
        while (i < n && raw[i] != '=' && raw[i] != ' ' && raw[i] != '\t' && raw[i] != '\r')
            key += raw[i++];
        std::string value;
        if (i < n && raw[i] == '=') {
            ++i;
            if (i < n && raw[i] == '"') {
                ++i;
                while (i < n && raw[i] != '"')
                    value += raw[i++];
                // A quote that is never closed takes the rest of the line as its value, so there
                // may be no closing quote to step over.
                if (i < n) ++i;
            } else {
                while (i < n && raw[i] != ' ' && raw[i] != '\t' && raw[i] != '\r')
                    value += raw[i++];
            }
        }
        // A stray "=5" has no key and is dropped, but its characters have been consumed, so the
        // loop still moves on. A key given twice keeps its last value.
        if (!key.empty()) line.values[key] = value;
    }
    return line;
}

// Keeps the slash, so "fonts/a.fnt" gives "fonts/" and a file name can be appended; a path without
// a slash gives the empty string.
std::string folderOf(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

// A name that cannot be resolved is reported as a content miss, while a file that is found but
// unreadable gets the parser's reason in an error line. The resolved path goes to parse because
// the pages are looked up from its folder.
std::unique_ptr<BitmapFont> BitmapFont::load(const std::string& fileName) {
    FileUtils& files = FileUtils::getInstance();
    std::string path = files.fullPathForFilename(fileName);
    if (path.empty()) {
        logContentMissText(LogPriority::Error, "cannot open bitmap font %s: no such file", fileName.c_str());
        return nullptr;
    }
    std::string error;
    std::unique_ptr<BitmapFont> font = parse(files.getStringFromFile(path), path, error);
    if (!font) log(LogPriority::Error, kTag, "cannot read bitmap font %s: %s", path.c_str(), error.c_str());
    return font;
}

std::unique_ptr<BitmapFont> BitmapFont::parse(const std::string& text, const std::string& path,
                                              std::string& error) {
    // The constructor is private, so make_unique cannot reach it. Owning the font from here on
    // means that each early return frees it.
    std::unique_ptr<BitmapFont> font(new BitmapFont());
    font->_path = path;
    bool haveCommon = false;
    int declaredPages = 0;
    // Minus one means that the file announced no count, and the matching check is then skipped.
    int declaredChars = -1;
    int declaredKernings = -1;
    // Kerning is counted by lines read, not by table size, so a pair listed twice counts twice
    // towards the announced number.
    int kerningCount = 0;
    std::map<int, std::string> pages;
    std::istringstream in(text);
    std::string raw;
    int lineNumber = 0;
    while (std::getline(in, raw)) {
        ++lineNumber;
        Line line = splitLine(raw);
        if (line.tag.empty()) continue;
        if (line.tag == "info") {
            font->_face = line.text("face");
            // The size may be written as a negative number; only its magnitude is kept, so -32
            // becomes 32.
            font->_size = std::abs(line.integer("size"));
        } else if (line.tag == "common") {
            if (!line.has("lineHeight") || !line.has("base")) {
                error = "line " + std::to_string(lineNumber) + ": common line without lineHeight and base";
                return nullptr;
            }
            haveCommon = true;
            font->_lineHeight = line.integer("lineHeight");
            font->_base = line.integer("base");
            font->_scaleW = line.integer("scaleW");
            font->_scaleH = line.integer("scaleH");
            // A common line that names no page count is taken to announce one page.
            declaredPages = line.integer("pages", 1);
        } else if (line.tag == "page") {
            if (!line.has("id") || line.text("file").empty()) {
                error = "line " + std::to_string(lineNumber) + ": page line without id and file";
                return nullptr;
            }
            // Only the name is noted here; the pictures are resolved after the loop, once the
            // announced counts have been checked. A repeated id keeps the last file.
            pages[line.integer("id")] = line.text("file");
        } else if (line.tag == "chars") {
            declaredChars = line.integer("count");
        } else if (line.tag == "char") {
            // The offsets and the page are not required: without them the character has offset 0
            // and lies on page 0.
            static const char* const required[] = {"id", "x", "y", "width", "height", "xadvance"};
            for (const char* key : required) {
                if (!line.has(key)) {
                    error = "line " + std::to_string(lineNumber) + ": char line without " + key;
                    return nullptr;
                }
            }
            BitmapFontChar c;
            c.id = static_cast<char32_t>(line.integer("id"));
            c.x = line.integer("x");
            c.y = line.integer("y");
            c.width = line.integer("width");
            c.height = line.integer("height");
            c.xOffset = line.integer("xoffset");
            c.yOffset = line.integer("yoffset");
            c.xAdvance = line.integer("xadvance");
            c.page = line.integer("page");
            // A repeated id replaces the earlier entry and counts once against the announced
            // number of characters.
            font->_chars[c.id] = c;
        } else if (line.tag == "kernings") {
            declaredKernings = line.integer("count");
        } else if (line.tag == "kerning") {
            if (!line.has("first") || !line.has("second") || !line.has("amount")) {
                error =
                    "line " + std::to_string(lineNumber) + ": kerning line without first, second and amount";
                return nullptr;
            }
            // Packs the pair into one key, left character in the upper half: first=65 and
            // second=86 give (65 << 32) | 86. The 32-bit cast keeps a negative second value from
            // spreading its sign bits over the upper half. getKerning must build its key the same
            // way.
            uint64_t key = (static_cast<uint64_t>(line.integer("first")) << 32) |
                           static_cast<uint32_t>(line.integer("second"));
            font->_kernings[key] = line.integer("amount");
            ++kerningCount;
        }
    }
    if (!haveCommon) {
        error = "no common line";
        return nullptr;
    }
    if (pages.empty()) {
        error = "no page line";
        return nullptr;
    }
    if (static_cast<int>(pages.size()) < declaredPages) {
        error = "cut short: " + std::to_string(declaredPages) + " pages announced, " +
                std::to_string(pages.size()) + " found";
        return nullptr;
    }
    // A font without characters is refused even when no count, or a count of 0, was announced; the
    // message then says 1, since at least one is needed. More characters than announced are
    // accepted.
    if (font->_chars.empty() ||
        (declaredChars >= 0 && static_cast<int>(font->_chars.size()) < declaredChars)) {
        error = "cut short: " + std::to_string(std::max(declaredChars, 1)) + " characters announced, " +
                std::to_string(font->_chars.size()) + " found";
        return nullptr;
    }
    if (declaredKernings >= 0 && kerningCount < declaredKernings) {
        error = "cut short: " + std::to_string(declaredKernings) + " kerning pairs announced, " +
                std::to_string(kerningCount) + " found";
        return nullptr;
    }
    FileUtils& files = FileUtils::getInstance();
    const std::string folder = folderOf(path);
    for (const auto& [id, file] : pages) {
        // Page ids index a vector directly, so the bound also limits how far one odd id can make
        // it grow.
        if (id < 0 || id >= 256) {
            error = "page id " + std::to_string(id) + " out of range";
            return nullptr;
        }
        std::string full = files.fullPathForFilename(folder + file);
        if (full.empty()) {
            error = "page picture " + file + " not found next to the file";
            return nullptr;
        }
        // Ids may have gaps: pages 0 and 2 give three entries, with entry 1 left empty.
        if (font->_pages.size() <= static_cast<std::size_t>(id))
            font->_pages.resize(static_cast<std::size_t>(id) + 1);
        font->_pages[static_cast<std::size_t>(id)] = full;
    }
    // Refuses a character on a page outside the vector or in one of its gaps. Code that draws the
    // glyphs, such as FontAtlas, can then use the character's page as an index without checking it
    // again.
    for (const auto& [id, c] : font->_chars) {
        if (c.page < 0 || static_cast<std::size_t>(c.page) >= font->_pages.size() ||
            font->_pages[static_cast<std::size_t>(c.page)].empty()) {
            error = "character " + std::to_string(static_cast<uint32_t>(id)) + " on page " +
                    std::to_string(c.page) + ", which the file does not name";
            return nullptr;
        }
    }
    return font;
}

// The pointer leads into the font's own table, so it must not be used after the font is gone.
const BitmapFontChar* BitmapFont::findChar(char32_t id) const {
    auto it = _chars.find(id);
    return it == _chars.end() ? nullptr : &it->second;
}

bool BitmapFont::getGlyphMetrics(char32_t c, GlyphMetrics& out) {
    const BitmapFontChar* found = findChar(c);
    if (!found) return false;
    out.advance = static_cast<float>(found->xAdvance);
    // Turns the distance down from the line's top into a height above the baseline. With base 26,
    // yOffset 6 and height 20 the bottom edge is 26 - 6 - 20 = 0, on the baseline; with height 25
    // it is -5, below it.
    out.ink =
        Rect(static_cast<float>(found->xOffset), static_cast<float>(_base - found->yOffset - found->height),
             static_cast<float>(found->width), static_cast<float>(found->height));
    // A character without a picture, such as a space, still advances the pen but reports an empty
    // ink box.
    if (found->width <= 0 || found->height <= 0) out.ink = Rect();
    return true;
}

float BitmapFont::getKerning(char32_t left, char32_t right) {
    if (_kernings.empty()) return 0;
    auto it = _kernings.find((static_cast<uint64_t>(left) << 32) | static_cast<uint32_t>(right));
    return it == _kernings.end() ? 0.0f : static_cast<float>(it->second);
}

}  // namespace engine
