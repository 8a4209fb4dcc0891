/*
 * Binds atlas pages to textures. A page loaded on a thread with a current EGL context goes
 * straight through bind(); one loaded elsewhere is left as it is until bindLater() does the same
 * work. bind() tries the name map, then the texture cache, takes one reference and stores the
 * texture with its pixel size on the page, and unload() gives that reference back. The map holds
 * plain pointers behind its own mutex, so adding or clearing names never changes a reference
 * count.
 */
#include "engine/skeleton/skeleton_texture_glue.h"

#include <EGL/egl.h>

#include <map>
#include <mutex>

#include "engine/base/log.h"
#include "engine/base/state_reset.h"
#include "engine/render/texture2d.h"
#include "engine/render/texture_cache.h"
#include "engine/skeleton/atlas.h"

namespace engine {
namespace {

const char* const kTag = "skeleton";

struct TextureMap {
    std::mutex mutex;
    std::map<std::string, Texture2D*> textures;
};

TextureMap& textureMap() {
    static TextureMap* map = new TextureMap();  // lives for the process; workers may read it late
    return *map;
}

// The comma expression runs the registration during static initialisation and yields true just to
// have a constant to initialise.
const bool kMapReset = (addStateReset("SkeletonTextureMap", [] { SkeletonTextureMap::clear(); }), true);

// Without mipmaps a mipmap filter falls back to the plain filter that samples the same way within
// a level, because GL treats a texture with a mipmap filter and no complete mip chain as
// incomplete.
GLenum glFilter(AtlasFilter filter, bool mipmaps) {
    switch (filter) {
        case AtlasFilter::Nearest:
            return GL_NEAREST;
        case AtlasFilter::Linear:
            return GL_LINEAR;
        case AtlasFilter::MipMap:
        case AtlasFilter::MipMapLinearLinear:
            return mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR;
        case AtlasFilter::MipMapNearestNearest:
            return mipmaps ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST;
        case AtlasFilter::MipMapLinearNearest:
            return mipmaps ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR;
        case AtlasFilter::MipMapNearestLinear:
            return mipmaps ? GL_NEAREST_MIPMAP_LINEAR : GL_NEAREST;
    }
    return GL_LINEAR;
}

bool wantsMipmaps(AtlasFilter filter) {
    return filter != AtlasFilter::Nearest && filter != AtlasFilter::Linear;
}

class EngineTextureLoader : public AtlasTextureLoader {
  public:
    void load(AtlasPage& page) override {
        if (isSkeletonTextureThread()) bind(page);
    }
    void bindLater(AtlasPage& page) override { bind(page); }
    void unload(AtlasPage& page) override {
        // The pointer is read before setTexture() clears it, or there would be nothing left to
        // release.
        Texture2D* texture = page.boundTexture();
        page.setTexture(nullptr, 0, 0);
        if (texture) texture->release();
    }

  private:
    static void bind(AtlasPage& page) {
        Texture2D* texture = SkeletonTextureMap::get(page.path());
        if (!texture) texture = TextureCache::getInstance().addImage(page.path());
        if (!texture) {
            log(LogPriority::Error, kTag, "atlas page %s has no texture", page.path().c_str());
            return;
        }
        texture->retain();
        // A value given for the page wins; otherwise the texture tells how its pixels were loaded.
        if (!page.premultipliedAlphaGiven) page.premultipliedAlpha = texture->hasPremultipliedAlpha();
        // The order matters: mipmaps are generated only when the filter wants them, the size
        // allows them and none exist yet. A failed generation leaves this false, so glFilter()
        // picks a plain filter.
        bool mipmaps = wantsMipmaps(page.minFilter) && texture->isPowerOfTwo() &&
                       (texture->hasMipmaps() || texture->generateMipmap());
        Texture2D::TexParams params;
        params.minFilter = glFilter(page.minFilter, mipmaps);
        params.magFilter = page.magFilter == AtlasFilter::Nearest ? GL_NEAREST : GL_LINEAR;
        bool pot = texture->isPowerOfTwo();
        // OpenGL ES 2 allows repeat wrapping only on power-of-two textures, so other sizes are
        // clamped.
        params.wrapS = page.uWrap == AtlasWrap::Repeat && pot ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        params.wrapT = page.vWrap == AtlasWrap::Repeat && pot ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        texture->setTexParameters(params);
        page.setTexture(texture, texture->getPixelsWide(), texture->getPixelsHigh());
    }
};

}  // namespace

bool SkeletonTextureMap::add(const std::string& name, Texture2D* texture) {
    if (!texture || name.empty()) return false;
    TextureMap& map = textureMap();
    std::lock_guard<std::mutex> lock(map.mutex);
    return map.textures.emplace(name, texture).second;
}

void SkeletonTextureMap::remove(const std::string& name) {
    TextureMap& map = textureMap();
    std::lock_guard<std::mutex> lock(map.mutex);
    map.textures.erase(name);
}

Texture2D* SkeletonTextureMap::get(const std::string& name) {
    TextureMap& map = textureMap();
    std::lock_guard<std::mutex> lock(map.mutex);
    auto it = map.textures.find(name);
    return it == map.textures.end() ? nullptr : it->second;
}

void SkeletonTextureMap::clear() {
    TextureMap& map = textureMap();
    std::lock_guard<std::mutex> lock(map.mutex);
    map.textures.clear();
}

std::shared_ptr<AtlasTextureLoader> skeletonTextureLoader() {
    static const std::shared_ptr<AtlasTextureLoader> loader = std::make_shared<EngineTextureLoader>();
    return loader;
}

bool isSkeletonTextureThread() {
    return eglGetCurrentContext() != EGL_NO_CONTEXT;
}

}  // namespace engine
