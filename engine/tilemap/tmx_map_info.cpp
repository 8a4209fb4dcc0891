/*
 * Reads a tile-map file into plain structs and answers questions about gids. load() finds the file
 * and logs failures, while parse() checks the map element and then walks its children in file
 * order, using the helpers for tilesets, cell data and properties. The first fault sets the error
 * text and discards the whole map, so a caller does not receive a partial one. Parsed layers hold
 * exactly width times height gids, which the lookups by column and row depend on.
 */
#include "engine/tilemap/tmx_map_info.h"

#include <tinyxml2.h>

#include <cstdint>
#include <sstream>

#include "engine/base/content_miss.h"
#include "engine/base/log.h"
#include "engine/platform/file_utils.h"
#include "engine/readers/base64.h"
#include "engine/readers/inflate.h"

namespace engine {
namespace {

using tinyxml2::XMLElement;

const char* const kTag = "TMX";
// Far more cells than any map of this game; it bounds what a damaged size can allocate.
constexpr long kMaxCells = 1L << 24;

// Keeps the trailing slash so a name can be appended directly: "maps/town.tmx" gives "maps/". A
// path without a slash gives an empty folder.
std::string folderOf(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Tries the folder of the naming file first, then the name by itself through the file utilities'
// own lookup. An empty result means neither was found, and callers must test for it.
std::string resolveBeside(const std::string& ownerPath, const std::string& name) {
    FileUtils& files = FileUtils::getInstance();
    if (files.isAbsolutePath(name)) return files.fullPathForFilename(name);
    std::string beside = files.fullPathForFilename(folderOf(ownerPath) + name);
    return beside.empty() ? files.fullPathForFilename(name) : beside;
}

// Values are stored as strings whatever type the file declares. An owner without a properties
// element gives an empty map, and a property without a name is skipped.
ValueMap readProperties(const XMLElement* owner) {
    ValueMap properties;
    const XMLElement* list = owner->FirstChildElement("properties");
    if (!list) return properties;
    for (const XMLElement* p = list->FirstChildElement("property"); p;
         p = p->NextSiblingElement("property")) {
        const char* name = p->Attribute("name");
        const char* value = p->Attribute("value");
        // A value may be written as the element's text instead of an attribute.
        if (!value) value = p->GetText();
        if (name) properties.set(name, Value(value ? value : ""));
    }
    return properties;
}

// firstGid is a parameter because an external tileset has it in the map's element, not in its own
// file. ownerPath is the file that holds this element, so the picture is searched for beside that
// file.
bool readTileset(const XMLElement* element, const std::string& ownerPath, uint32_t firstGid,
                 TMXTilesetInfo& out, std::string& error) {
    out.firstGid = firstGid;
    out.name = element->Attribute("name") ? element->Attribute("name") : "";
    out.tileSize = Size(element->FloatAttribute("tilewidth"), element->FloatAttribute("tileheight"));
    out.spacing = element->FloatAttribute("spacing");
    out.margin = element->FloatAttribute("margin");
    out.tileCount = element->IntAttribute("tilecount");
    out.columns = element->IntAttribute("columns");
    // getRectForGid() divides by the tile width plus spacing and needs a positive size.
    if (out.tileSize.width <= 0 || out.tileSize.height <= 0) {
        error = "tileset " + out.name + " without a tile size";
        return false;
    }
    const XMLElement* image = element->FirstChildElement("image");
    if (!image || !image->Attribute("source")) {
        error = "tileset " + out.name + " without a picture";
        return false;
    }
    out.imagePath = resolveBeside(ownerPath, image->Attribute("source"));
    if (out.imagePath.empty()) {
        error = std::string("tileset picture ") + image->Attribute("source") + " not found";
        return false;
    }
    out.imageSize = Size(image->FloatAttribute("width"), image->FloatAttribute("height"));
    return true;
}

// Fills layer.gids from whichever form the data element uses. The caller must have set and checked
// the layer's size, since the expected cell count and the unpacking limit come from it. On failure
// the gids may be partly filled, and parse() then drops the layer.
bool readLayerData(const XMLElement* data, TMXLayerInfo& layer, std::string& error) {
    const std::size_t cells = static_cast<std::size_t>(layer.width) * static_cast<std::size_t>(layer.height);
    const char* encoding = data->Attribute("encoding");
    const char* compression = data->Attribute("compression");
    layer.gids.clear();
    // Without an encoding each cell is a tile element; one without a gid attribute reads as 0, an
    // empty cell.
    if (!encoding) {
        for (const XMLElement* tile = data->FirstChildElement("tile"); tile;
             tile = tile->NextSiblingElement("tile"))
            layer.gids.push_back(tile->UnsignedAttribute("gid"));
    } else if (std::string(encoding) == "csv") {
        if (compression) {
            error = "layer " + layer.name + ": compressed CSV";
            return false;
        }
        std::string text = data->GetText() ? data->GetText() : "";
        std::stringstream in(text);
        std::string item;
        while (std::getline(in, item, ',')) {
            std::size_t start = item.find_first_not_of(" \t\r\n");
            // Blank items, such as the one after a trailing comma, are skipped. A number that is
            // really missing shows up in the count at the end.
            if (start == std::string::npos) continue;
            std::size_t end = item.find_last_not_of(" \t\r\n");
            std::string digits = item.substr(start, end - start + 1);
            // A tile number is 32 bits, the flip flags included; a longer one is damage.
            uint64_t gid = 0;
            bool isTile = digits.find_first_not_of("0123456789") == std::string::npos;
            // The range is tested after each digit, so the 64-bit value cannot overflow however
            // long the item is. 4294967295 passes; 4294967296 stops at its last digit.
            for (std::size_t i = 0; isTile && i < digits.size(); ++i) {
                gid = gid * 10 + static_cast<uint64_t>(digits[i] - '0');
                isTile = gid <= UINT32_MAX;
            }
            if (!isTile) {
                error = "layer " + layer.name + ": \"" + digits + "\" in CSV data is not a tile";
                return false;
            }
            layer.gids.push_back(static_cast<uint32_t>(gid));
        }
    } else if (std::string(encoding) == "base64") {
        std::vector<uint8_t> bytes;
        if (!decodeBase64(data->GetText() ? data->GetText() : "", bytes)) {
            error = "layer " + layer.name + ": data that is not base64";
            return false;
        }
        if (compression) {
            std::string kind = compression;
            if (kind != "zlib" && kind != "gzip") {
                error = "layer " + layer.name + ": compression " + kind + " is not read (zlib and gzip are)";
                return false;
            }
            std::vector<uint8_t> unpacked;
            // The limit is one byte above the need, so output of that length still fails the exact
            // size test below. It also ties the unpacked size to the checked layer size.
            if (!inflateData(bytes, unpacked, cells * 4 + 1)) {
                error = "layer " + layer.name + ": " + kind + " data cannot be unpacked";
                return false;
            }
            bytes = std::move(unpacked);
        }
        // Four bytes per cell, exactly; the loop below indexes bytes without further checks.
        if (bytes.size() != cells * 4) {
            error = "layer " + layer.name + ": " + std::to_string(bytes.size() / 4) + " tiles for " +
                    std::to_string(cells) + " cells";
            return false;
        }
        layer.gids.resize(cells);
        // Gids are stored low byte first and assembled by shifts, so the host's byte order does
        // not matter: 05 00 00 80 becomes 0x80000005, tile 5 flipped horizontally.
        for (std::size_t i = 0; i < cells; ++i)
            layer.gids[i] =
                static_cast<uint32_t>(bytes[i * 4]) | static_cast<uint32_t>(bytes[i * 4 + 1]) << 8 |
                static_cast<uint32_t>(bytes[i * 4 + 2]) << 16 | static_cast<uint32_t>(bytes[i * 4 + 3]) << 24;
    } else {
        error = "layer " + layer.name + ": encoding " + encoding + " is not read";
        return false;
    }
    // Establishes for the tile-element and CSV forms what base64 data has already met: one gid per
    // cell.
    if (layer.gids.size() != cells) {
        error = "layer " + layer.name + ": " + std::to_string(layer.gids.size()) + " tiles for " +
                std::to_string(cells) + " cells";
        return false;
    }
    return true;
}

}  // namespace

// Numbers the tiles row by row from the picture's top left, after removing the flip bits. With
// first gid 1, 3 columns, margin 2, spacing 1 and 32x32 tiles, gid 6 is local tile 5: column 2,
// row 1, so x is 68 and y is 35.
Rect TMXTilesetInfo::getRectForGid(uint32_t gid) const {
    gid &= ~TMXMapInfo::kFlipMask;
    // Without this the unsigned subtraction would wrap to a huge tile index.
    if (gid < firstGid) return Rect();
    uint32_t local = gid - firstGid;
    int perRow = columns;
    if (perRow <= 0 && imageSize.width > 0)
        perRow = static_cast<int>((imageSize.width - 2 * margin + spacing) / (tileSize.width + spacing));
    // With neither columns nor a picture width, tiles are taken as a single column, which also
    // keeps the divisor above zero.
    if (perRow <= 0) perRow = 1;
    float x = margin + static_cast<float>(local % static_cast<uint32_t>(perRow)) * (tileSize.width + spacing);
    float y =
        margin + static_cast<float>(local / static_cast<uint32_t>(perRow)) * (tileSize.height + spacing);
    return Rect(x, y, tileSize.width, tileSize.height);
}

// The bounds test comes first because column = width would otherwise read the first cell of the
// next row. In a layer 10 wide, column 3 of row 2 is index 23.
uint32_t TMXLayerInfo::gidAt(int column, int row) const {
    if (column < 0 || row < 0 || column >= width || row >= height) return 0;
    return gids[static_cast<std::size_t>(row) * static_cast<std::size_t>(width) +
                static_cast<std::size_t>(column)];
}

// Scans the whole list, so tilesets need not be sorted. With first gids 1 and 101, gid 100 belongs
// to the first and 101 to the second; if two share a first gid, the earlier one wins. The result
// points into tilesets and is stale once that vector changes.
const TMXTilesetInfo* TMXMapInfo::tilesetForGid(uint32_t gid) const {
    gid &= ~kFlipMask;
    if (gid == 0) return nullptr;
    const TMXTilesetInfo* best = nullptr;
    for (const TMXTilesetInfo& t : tilesets)
        if (t.firstGid <= gid && (!best || t.firstGid > best->firstGid)) best = &t;
    return best;
}

std::unique_ptr<TMXMapInfo> TMXMapInfo::load(const std::string& fileName) {
    FileUtils& files = FileUtils::getInstance();
    std::string path = files.fullPathForFilename(fileName);
    if (path.empty()) {
        logContentMissText(LogPriority::Error, "cannot create tile map %s: no such file", fileName.c_str());
        return nullptr;
    }
    std::string error;
    // Passes the resolved path on, since parse() looks for tilesets and pictures relative to it.
    std::unique_ptr<TMXMapInfo> map = parse(files.getStringFromFile(path), path, error);
    if (!map) log(LogPriority::Error, kTag, "cannot create tile map %s: %s", path.c_str(), error.c_str());
    return map;
}

std::unique_ptr<TMXMapInfo> TMXMapInfo::parse(const std::string& text, const std::string& path,
                                              std::string& error) {
    tinyxml2::XMLDocument document;
    if (document.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) {
        error = std::string("not XML: ") + (document.ErrorStr() ? document.ErrorStr() : "");
        return nullptr;
    }
    const XMLElement* root = document.FirstChildElement("map");
    if (!root) {
        error = "no map element";
        return nullptr;
    }
    const char* orientation = root->Attribute("orientation");
    if (!orientation || std::string(orientation) != "orthogonal") {
        error = std::string("orientation ") + (orientation ? orientation : "(none)") +
                " is not read (orthogonal is)";
        return nullptr;
    }
    auto map = std::make_unique<TMXMapInfo>();
    map->path = path;
    map->width = root->IntAttribute("width");
    map->height = root->IntAttribute("height");
    map->tileSize = Size(root->FloatAttribute("tilewidth"), root->FloatAttribute("tileheight"));
    // A size of 4096 by 4096 is exactly kMaxCells and still passes.
    if (map->width <= 0 || map->height <= 0 || map->tileSize.width <= 0 || map->tileSize.height <= 0 ||
        static_cast<long>(map->width) * map->height > kMaxCells) {
        error =
            "map size " + std::to_string(map->width) + "x" + std::to_string(map->height) + " is not usable";
        return nullptr;
    }
    map->properties = readProperties(root);

    // Other element kinds are skipped without an error. Layers and object groups go to separate
    // lists, so each keeps its own order but their order relative to one another is not recorded.
    for (const XMLElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
        std::string kind = e->Name();
        if (kind == "tileset") {
            TMXTilesetInfo tileset;
            uint32_t firstGid = e->UnsignedAttribute("firstgid", 1);
            if (const char* source = e->Attribute("source")) {
                std::string tsxPath = resolveBeside(path, source);
                if (tsxPath.empty()) {
                    error = std::string("tileset file ") + source + " not found";
                    return nullptr;
                }
                // This document owns the nodes tsxRoot points to, so it must outlive the
                // readTileset() call, which copies out what it needs.
                tinyxml2::XMLDocument tsx;
                std::string tsxText = FileUtils::getInstance().getStringFromFile(tsxPath);
                const XMLElement* tsxRoot = nullptr;
                if (tsx.Parse(tsxText.data(), tsxText.size()) == tinyxml2::XML_SUCCESS)
                    tsxRoot = tsx.FirstChildElement("tileset");
                if (!tsxRoot) {
                    error = std::string("tileset file ") + source + " is not a tileset";
                    return nullptr;
                }
                // A tileset in "maps/tiles/ground.tsx" naming "ground.png" is looked for in
                // "maps/tiles/" first, not in the map's folder.
                if (!readTileset(tsxRoot, tsxPath, firstGid, tileset, error)) return nullptr;
            } else if (!readTileset(e, path, firstGid, tileset, error)) {
                return nullptr;
            }
            map->tilesets.push_back(std::move(tileset));
        } else if (kind == "layer") {
            TMXLayerInfo layer;
            layer.name = e->Attribute("name") ? e->Attribute("name") : "";
            // A layer without its own size takes the map's.
            layer.width = e->IntAttribute("width", map->width);
            layer.height = e->IntAttribute("height", map->height);
            // Checked before readLayerData(), which sizes its buffers from these numbers.
            if (layer.width <= 0 || layer.height <= 0 ||
                static_cast<long>(layer.width) * layer.height > kMaxCells) {
                error = "layer " + layer.name + " has an unusable size";
                return nullptr;
            }
            layer.visible = e->IntAttribute("visible", 1) != 0;
            float opacity = e->FloatAttribute("opacity", 1.0f);
            // Clamped so the conversion below stays within 0 to 255; adding 0.5 rounds to nearest,
            // so 0.5 becomes 128.
            opacity = opacity < 0 ? 0 : opacity > 1 ? 1 : opacity;
            layer.opacity = static_cast<uint8_t>(opacity * 255 + 0.5f);
            layer.offset = Vec2(e->FloatAttribute("offsetx"), e->FloatAttribute("offsety"));
            layer.properties = readProperties(e);
            const XMLElement* data = e->FirstChildElement("data");
            if (!data) {
                error = "layer " + layer.name + " without data";
                return nullptr;
            }
            if (!readLayerData(data, layer, error)) return nullptr;
            map->layers.push_back(std::move(layer));
        } else if (kind == "objectgroup") {
            TMXObjectGroupInfo group;
            group.name = e->Attribute("name") ? e->Attribute("name") : "";
            group.offset = Vec2(e->FloatAttribute("offsetx"), e->FloatAttribute("offsety"));
            group.properties = readProperties(e);
            for (const XMLElement* o = e->FirstChildElement("object"); o;
                 o = o->NextSiblingElement("object")) {
                // Custom properties go in first and the object's own fields are set afterwards in
                // the same map, so both share one set of keys. Positions stay as the file has
                // them, without the flip to y up that tile cells get.
                ValueMap object = readProperties(o);
                object.set("name", Value(o->Attribute("name") ? o->Attribute("name") : ""));
                object.set("type", Value(o->Attribute("type") ? o->Attribute("type") : ""));
                object.set("x", Value(o->FloatAttribute("x")));
                object.set("y", Value(o->FloatAttribute("y")));
                object.set("width", Value(o->FloatAttribute("width")));
                object.set("height", Value(o->FloatAttribute("height")));
                group.objects.push_back(std::move(object));
            }
            map->objectGroups.push_back(std::move(group));
        }
    }
    return map;
}

}  // namespace engine
