/*
 * Keeps one GL texture name together with the size, alpha flag and sampling parameters that
 * describe it. A full upload checks its input first, then drops the old name, makes a new one,
 * sends the pixels and resets the parameters, so a refused call leaves the texture as it was.
 * Later parameter changes pass through setTexParameters(), which corrects what the texture cannot
 * do, and end in applyParams(), which sends them to GL. Mipmaps come after an upload:
 * generateMipmap() sets the flag that filter choices read, and the next full upload clears it.
 */
#include "engine/render/texture2d.h"

#include <cstdio>

#include "engine/base/gl_thread.h"
#include "engine/base/log.h"
#include "engine/render/gl_state_cache.h"
#include "engine/render/pixel_readback.h"

namespace engine {

namespace {
// RGBA rows are 4-byte aligned, so any alignment up to 4 reads them right; the one in
// force (the toolkit sets 1) is kept for whoever set it.
class UnpackAlignment {
  public:
    UnpackAlignment() {
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &_previous);
        // With an alignment of 8, a picture 3 pixels wide would be read at 16 bytes per row
        // although its rows are 12 bytes long.
        if (_previous > 4) glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    }
    ~UnpackAlignment() {
        if (_previous > 4) glPixelStorei(GL_UNPACK_ALIGNMENT, _previous);
    }

  private:
    GLint _previous = 4;
};

bool powerOfTwo(int n) {
    // 64 & 63 is 0, while 96 & 95 leaves 64. Zero would pass the bit test too, so it is ruled out
    // first; a texture without a size therefore counts as not power-of-two.
    return n > 0 && (n & (n - 1)) == 0;
}
bool isMipmapFilter(GLenum filter) {
    return filter != GL_LINEAR && filter != GL_NEAREST;
}
}  // namespace

Texture2D* Texture2D::create() {
    auto* texture = new Texture2D();
    texture->autorelease();
    return texture;
}

Texture2D* Texture2D::createWithImage(Image* image) {
    Texture2D* texture = create();
    // A texture that failed to initialise is not deleted here: it is already in the release pool,
    // which lets it go.
    return texture->initWithImage(image) ? texture : nullptr;
}

Texture2D::~Texture2D() {
    releaseName();
}

void Texture2D::releaseName() {
    if (_name) gl::deleteTexture(_name);
    // Zero stands for "no texture": applyParams() and updateWithData() test for it, and a second
    // call here deletes nothing.
    _name = 0;
}

bool Texture2D::isPowerOfTwo() const {
    return powerOfTwo(_width) && powerOfTwo(_height);
}

bool Texture2D::initWithImage(Image* image) {
    if (!image || !image->getData()) {
        log(LogPriority::Error, "render", "texture: no image to upload");
        return false;
    }
    if (!initWithData(image->getData(), image->getWidth(), image->getHeight(),
                      image->hasPremultipliedAlpha()))
        return false;
    _path = image->getFilePath();
    return true;
}

bool Texture2D::initWithData(const void* rgba, int width, int height, bool premultiplied) {
    ENGINE_ASSERT_GL_THREAD();
    GLint maxSide = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSide);
    // A limit of 0 means the query gave no answer, and then only the lower bound counts. With a
    // limit of 4096, 4096 x 1 passes and 4097 x 1 is refused.
    if (width <= 0 || height <= 0 || (maxSide > 0 && (width > maxSide || height > maxSide))) {
        log(LogPriority::Error, "render", "texture: bad size %d x %d (at most %d on a side)", width, height,
            maxSide);
        return false;
    }
    releaseName();
    glGenTextures(1, &_name);
    gl::bindTexture2D(_name);
    UnpackAlignment alignment;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    _width = width;
    _height = height;
    _premultiplied = premultiplied;
    _hasMipmaps = false;
    // A new GL name starts with repeat wrapping and a mipmapped minification filter, which leaves
    // a texture without mipmaps incomplete, so these defaults must be sent. Parameters set before
    // this call are lost.
    _params = TexParams();
    applyParams();
    return true;
}

bool Texture2D::updateWithData(const void* rgba, int x, int y, int width, int height) {
    ENGINE_ASSERT_GL_THREAD();
    // The region may touch the edge: in a texture 64 wide, x 60 with width 4 passes and width 5 is
    // refused.
    if (!_name || !rgba || x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > _width ||
        y + height > _height) {
        log(LogPriority::Error, "render", "texture %u: region %d,%d %d x %d is outside %d x %d", _name, x, y,
            width, height, _width, _height);
        return false;
    }
    gl::bindTexture2D(_name);
    UnpackAlignment alignment;
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return true;
}

bool Texture2D::replaceTextureFromImage(Image* image) {
    ENGINE_ASSERT_GL_THREAD();
    if (!image || !image->getData()) {
        log(LogPriority::Error, "render", "texture %u: no image to replace it with", _name);
        return false;
    }
    if (image->getWidth() != _width || image->getHeight() != _height) {
        log(LogPriority::Error, "render", "texture %u: replacement is %d x %d, the texture %d x %d", _name,
            image->getWidth(), image->getHeight(), _width, _height);
        return false;
    }
    // The object stays the same but its name may change, so code that kept an earlier getName()
    // has to ask again.
    releaseName();
    glGenTextures(1, &_name);
    gl::bindTexture2D(_name);
    UnpackAlignment alignment;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, _width, _height, 0, GL_RGBA, GL_UNSIGNED_BYTE, image->getData());
    _hasMipmaps = false;
    _params = TexParams();
    applyParams();
    return true;
}

void Texture2D::setTexParameters(const TexParams& params) {
    TexParams p = params;
    if (!isPowerOfTwo()) {
        if (p.wrapS == GL_REPEAT || p.wrapS == GL_MIRRORED_REPEAT || p.wrapT == GL_REPEAT ||
            p.wrapT == GL_MIRRORED_REPEAT) {
            log(LogPriority::Warn, "render",
                "texture %u (%d x %d): repeat needs power-of-two sides; clamping", _name, _width, _height);
            // Both axes are clamped even when one asked for repeat: a 100 x 64 texture with repeat
            // on S alone ends up clamped on S and T.
            p.wrapS = p.wrapT = GL_CLAMP_TO_EDGE;
        }
    }
    // The flag decides, not the size: even a 64 x 64 texture is filtered linearly until
    // generateMipmap() has run.
    if (isMipmapFilter(p.minFilter) && !_hasMipmaps) {
        log(LogPriority::Warn, "render", "texture %u: no mipmaps; filtering linearly", _name);
        p.minFilter = GL_LINEAR;
    }
    _params = p;
    applyParams();
}

void Texture2D::applyParams() {
    if (!_name) return;
    gl::bindTexture2D(_name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(_params.minFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(_params.magFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(_params.wrapS));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(_params.wrapT));
}

void Texture2D::setAntiAliasTexParameters() {
    // Starting from the current parameters keeps the wrap modes; only the two filters change.
    TexParams p = _params;
    p.minFilter = _hasMipmaps ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR;
    p.magFilter = GL_LINEAR;
    setTexParameters(p);
}

void Texture2D::setAliasTexParameters() {
    TexParams p = _params;
    p.minFilter = _hasMipmaps ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST;
    p.magFilter = GL_NEAREST;
    setTexParameters(p);
}

bool Texture2D::generateMipmap() {
    if (!_name || !isPowerOfTwo()) {
        log(LogPriority::Warn, "render", "texture %u (%d x %d): mipmaps need power-of-two sides", _name,
            _width, _height);
        return false;
    }
    gl::bindTexture2D(_name);
    glGenerateMipmap(GL_TEXTURE_2D);
    // The filter is not switched here. The mipmaps are sampled once a mipmap filter is set, for
    // example by calling setAntiAliasTexParameters() after this.
    _hasMipmaps = true;
    return true;
}

RefPtr<Image> Texture2D::readImage() const {
    return readTexturePixels(_name, _width, _height, _premultiplied);
}

std::string Texture2D::getDescription() const {
    char text[96];
    std::snprintf(text, sizeof text, "<Texture2D name %u, %d x %d>", _name, _width, _height);
    return text;
}

}  // namespace engine
