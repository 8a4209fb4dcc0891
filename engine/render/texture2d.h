#pragma once
// A GL texture: RGBA8888 pixels on the GPU, shared by the texture cache, sprites,
// atlas pages and render textures through reference counting.
//
// Pictures of any size are allowed. A picture whose sides are not powers of two is
// sampled with clamp-to-edge and without mipmaps (the only way GLES 2 draws it);
// repeat wrapping and mipmaps are refused for it. Points equal pixels (content scale
// 1). The texture keeps no CPU copy: readImage() reads the GPU pixels back.
// GL thread only.

#include <GLES2/gl2.h>

#include <string>

#include "engine/base/ref.h"
#include "engine/math/vec2.h"
#include "engine/render/image.h"

namespace engine {

class Texture2D : public Ref {
  public:
    struct TexParams {
        GLenum minFilter = GL_LINEAR;
        GLenum magFilter = GL_LINEAR;
        GLenum wrapS = GL_CLAMP_TO_EDGE;
        GLenum wrapT = GL_CLAMP_TO_EDGE;
    };

    // An empty texture in the release pool; init it with one of the init functions.
    static Texture2D* create();
    // A texture of the image's pixels, or null with a log line.
    static Texture2D* createWithImage(Image* image);

    // Uploads the image (linear filtering, clamp to edge) and takes its premultiplied flag
    // and file path.
    bool initWithImage(Image* image);
    // width x height RGBA bytes; null data leaves the pixels undefined (render targets).
    bool initWithData(const void* rgba, int width, int height, bool premultiplied);

    // Uploads RGBA bytes into a region (level 0). False with a log line when the region
    // leaves the texture.
    bool updateWithData(const void* rgba, int x, int y, int width, int height);
    // Deletes the GL name and makes a new one with linear filtering and clamp-to-edge,
    // holding the image's pixels. The recorded size stays, so the image must have it:
    // another size is refused with a log line and the texture is left as it was.
    bool replaceTextureFromImage(Image* image);

    GLuint getName() const { return _name; }
    int getPixelsWide() const { return _width; }
    int getPixelsHigh() const { return _height; }
    Size getContentSize() const { return Size(static_cast<float>(_width), static_cast<float>(_height)); }
    Size getContentSizeInPixels() const { return getContentSize(); }
    bool hasPremultipliedAlpha() const { return _premultiplied; }
    void setPremultipliedAlpha(bool premultiplied) { _premultiplied = premultiplied; }
    bool isPowerOfTwo() const;

    // The resolved file the pixels came from; "" for pictures made in memory.
    const std::string& getPath() const { return _path; }
    void setPath(const std::string& path) { _path = path; }

    // Repeat wrapping or a mipmap filter on a texture whose sides are not powers of two
    // is replaced by clamp-to-edge and linear (with a log line).
    void setTexParameters(const TexParams& params);
    const TexParams& getTexParameters() const { return _params; }
    // Linear filtering (mipmapped linear when mipmaps exist).
    void setAntiAliasTexParameters();
    // Nearest filtering.
    void setAliasTexParameters();
    bool isAntiAliased() const { return _params.magFilter == GL_LINEAR; }
    // Power-of-two textures only; false with a log line otherwise.
    bool generateMipmap();
    bool hasMipmaps() const { return _hasMipmaps; }

    // The GPU pixels, row 0 first (the top of an uploaded picture).
    RefPtr<Image> readImage() const;

    std::string getDescription() const;

  protected:
    Texture2D() = default;
    ~Texture2D() override;

  private:
    void releaseName();
    void applyParams();

    GLuint _name = 0;
    int _width = 0;
    int _height = 0;
    bool _premultiplied = false;
    bool _hasMipmaps = false;
    TexParams _params;
    std::string _path;
};

}  // namespace engine
