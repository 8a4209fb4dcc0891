#pragma once
// The text atlas of a skeleton: pages (one picture each) and the named regions
// packed into them.
//
// Text form: a page starts with its picture file name, on the first line or on the
// line after an empty line, followed by unindented "key: value" header lines (size,
// format, filter, repeat, pma). Each region is an unindented name line followed by
// indented fields: rotate, xy, size, orig, offset, index, split, pad. CR LF line ends,
// a leading empty line and an unterminated last line are accepted; numbers may carry
// decimals. orig height and offset y may be negative, which draws the picture flipped
// in the same box.
//
// Reading is reentrant and makes no GL call, so workers may read atlases. Page
// textures come through the texture loader given to the reader; a page may stay
// unbound until the GL thread first needs it (see AtlasPage::texture).

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Atlas;
class AtlasPage;
class Texture2D;

enum class AtlasFormat { Alpha, Intensity, LuminanceAlpha, RGB565, RGBA4444, RGB888, RGBA8888 };
enum class AtlasFilter {
    Nearest,
    Linear,
    MipMap,
    MipMapNearestNearest,
    MipMapLinearNearest,
    MipMapNearestLinear,
    MipMapLinearLinear
};
enum class AtlasWrap { ClampToEdge, Repeat };

// Finds page textures and owns the page's reference to them. The engine's glue is
// the usual one; tests give their own. The atlas keeps its loader alive.
class AtlasTextureLoader {
  public:
    virtual ~AtlasTextureLoader() = default;
    // Called for each page while the atlas is read, on the reading thread. May bind
    // the page (retain a texture, then AtlasPage::setTexture) or leave it unbound.
    virtual void load(AtlasPage& page) = 0;
    // Called on the GL thread the first time an unbound page's texture is asked for.
    virtual void bindLater(AtlasPage& page) = 0;
    // Releases what load or bindLater bound; called for bound pages when the atlas dies.
    virtual void unload(AtlasPage& page) = 0;
};

class AtlasPage {
  public:
    AtlasPage(Atlas* atlas, std::string name, std::string path)
        : _atlas(atlas), _name(std::move(name)), _path(std::move(path)) {}
    AtlasPage(const AtlasPage&) = delete;
    AtlasPage& operator=(const AtlasPage&) = delete;

    // The picture name as written in the atlas.
    const std::string& name() const { return _name; }
    // The name joined to the atlas's folder: what the texture glue looks up.
    const std::string& path() const { return _path; }
    Atlas* atlas() const { return _atlas; }

    AtlasFormat format = AtlasFormat::RGBA8888;
    AtlasFilter minFilter = AtlasFilter::Nearest;
    AtlasFilter magFilter = AtlasFilter::Nearest;
    AtlasWrap uWrap = AtlasWrap::ClampToEdge;
    AtlasWrap vWrap = AtlasWrap::ClampToEdge;
    // The page picture's colours are premultiplied by alpha. A "pma" line says so;
    // without one the bound texture tells.
    bool premultipliedAlpha = true;
    bool premultipliedAlphaGiven = false;

    // Pixel size: from the "size" line, replaced by the texture's own once bound.
    // 0 while neither is known.
    int width() const { return _width; }
    int height() const { return _height; }
    // Sets the pixel size and recomputes the texture coordinates of the page's regions.
    void setSize(int width, int height);

    // The bound texture; on the first call of an unbound page, asks the loader to bind
    // it (GL thread only). Null when no texture could be found.
    Texture2D* texture();
    // The texture without trying to bind.
    Texture2D* boundTexture() const { return _texture; }
    bool isBound() const { return _texture != nullptr; }
    // For loaders: records the texture (whose reference the loader holds) and its
    // pixel size; null unbinds.
    void setTexture(Texture2D* texture, int pixelWidth, int pixelHeight);

  private:
    Atlas* _atlas;
    std::string _name;
    std::string _path;
    int _width = 0;
    int _height = 0;
    Texture2D* _texture = nullptr;  // the loader holds its reference
    bool _bindTried = false;
};

struct AtlasRegion {
    std::string name;
    AtlasPage* page = nullptr;  // owned by the same atlas
    // Rectangle in the page, in pixels from its top-left corner. width and height are
    // the picture's unrotated size; a rotated region occupies height x width pixels.
    int x = 0, y = 0, width = 0, height = 0;
    // Texture coordinates of that rectangle (0 while the page size is unknown).
    float u = 0, v = 0, u2 = 0, v2 = 0;
    // Trim: where the packed pixels sit inside the original picture, from its
    // bottom-left corner, and that picture's size. Negative originalHeight and
    // offsetY flip the picture vertically in its box.
    float offsetX = 0, offsetY = 0;
    float originalWidth = 0, originalHeight = 0;
    int index = -1;
    // Stored turned 90 degrees clockwise in the page: the picture's top edge runs
    // down the right side of the footprint.
    bool rotate = false;
    std::vector<int> splits;  // 4 values when present (nine-slice)
    std::vector<int> pads;    // 4 values when present

    void updateTextureCoordinates();
};

class Atlas {
  public:
    // Reads an atlas file through the file utilities; its folder prefixes page names.
    // Null with an error text when the file is missing or malformed.
    static std::shared_ptr<Atlas> createFromFile(const std::string& path,
                                                 std::shared_ptr<AtlasTextureLoader> loader,
                                                 std::string* error);
    // Reads atlas text from memory; page paths are folder + "/" + name, or the bare name
    // for an empty folder.
    static std::shared_ptr<Atlas> createFromText(const std::string& text, const std::string& folder,
                                                 std::shared_ptr<AtlasTextureLoader> loader,
                                                 std::string* error);

    Atlas(const Atlas&) = delete;
    Atlas& operator=(const Atlas&) = delete;
    // Releases every page texture (dispose).
    ~Atlas();

    // The first region with that name, or null.
    AtlasRegion* findRegion(const std::string& name) const;
    const std::vector<std::unique_ptr<AtlasPage>>& pages() const { return _pages; }
    const std::vector<std::unique_ptr<AtlasRegion>>& regions() const { return _regions; }
    AtlasTextureLoader* textureLoader() const { return _loader.get(); }

  private:
    Atlas() = default;
    friend class AtlasPage;
    friend struct AtlasParser;
    std::vector<std::unique_ptr<AtlasPage>> _pages;
    std::vector<std::unique_ptr<AtlasRegion>> _regions;
    std::shared_ptr<AtlasTextureLoader> _loader;
};

}  // namespace engine
