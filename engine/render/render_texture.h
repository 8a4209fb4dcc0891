#pragma once
// A texture to draw into, shown by a sprite child.
//
// Between begin() and end() every node visited draws into the texture instead of
// the screen. The texture has the projection ortho(0, w, 0, h) and the view port
// (0, 0, w, h): world units map 1:1 to texels from (0, 0) at the bottom left, and a
// node visited with visit() is drawn with its own transform only (begin loads an
// identity model-view).
//
// Queued mode (the default): begin, clear and end are render commands (a group with
// custom commands), so they take effect in order when the renderer executes, and
// render textures nest. Immediate mode (setQueueRenderMode(false)): begin binds the
// framebuffer and sets the view port and projection at once, end restores them at
// once, clear acts at once; only drawing done directly between them lands in the
// texture, so callers flush the renderer first.
//
// Nesting restores the outer target's framebuffer, view port and projection. A
// depth-24 / stencil-8 buffer is made on request (captures need the stencil for
// clipping nodes). The node's content size is the texture size, its anchor (0.5, 0.5)
// is honoured, and the sprite child shows the texture the right way up.
// GL thread only.

#include <GLES2/gl2.h>

#include <string>

#include "engine/render/image.h"
#include "engine/render/render_targets.h"
#include "engine/render/sprite.h"
#include "engine/render/texture2d.h"
#include "engine/scene/node.h"

namespace engine {

class RenderTexture : public Node {
  public:
    // Null (with a log line) for an empty size or a framebuffer GL refuses.
    static RenderTexture* create(int width, int height, bool depthStencil = false);
    bool initWithWidthAndHeight(int width, int height, bool depthStencil);

    Sprite* getSprite() const { return _sprite.get(); }
    Texture2D* getTexture() const { return _texture.get(); }
    GLuint getFramebuffer() const { return _framebuffer; }
    bool hasDepthStencil() const { return _depthStencilBuffer != 0; }
    int getPixelsWide() const { return _width; }
    int getPixelsHigh() const { return _height; }

    void begin();
    void beginWithClear(float r, float g, float b, float a);
    void beginWithClear(float r, float g, float b, float a, float depth);
    void beginWithClear(float r, float g, float b, float a, float depth, int stencil);
    void end();
    // Clears the colour to the given one (a begin, clear, end of its own).
    void clear(float r, float g, float b, float a);
    void clearDepth(float depth);
    void clearStencil(int stencil);

    void setQueueRenderMode(bool queued) { _queued = queued; }
    bool isQueueRenderMode() const { return _queued; }

    // The pixels as they are now (flush first when commands are queued). With flipImage
    // the image is upright (top row first); without, rows come bottom-up as stored.
    RefPtr<Image> newImage(bool flipImage = true) const;
    // Reads the pixels into an image of the texture's size (rows bottom-up). False
    // with a log line for an image of another size.
    bool readImage(Image* image) const;
    // Saves the pixels upright: PNG or JPEG by the extension, a relative path inside
    // the writable folder. Flushes the renderer first so queued drawing is in.
    bool saveToFile(const std::string& path, bool toRGB = false);

    // Makes a new framebuffer around the texture's current GL name (after it changed).
    void renderTextureChanged();
    // The texture takes the image's pixels (same size), then renderTextureChanged().
    bool replaceWithImage(Image* image);

  protected:
    RenderTexture() = default;
    ~RenderTexture() override;

    void onBegin();
    void onEnd();
    void onClear(GLbitfield mask, Color4F color, float depth, int stencil);
    void clearWith(GLbitfield mask, Color4F color, float depth, int stencil);
    bool makeFramebuffer();
    RenderTarget target() const;

    int _width = 0;
    int _height = 0;
    GLuint _framebuffer = 0;
    GLuint _depthStencilBuffer = 0;
    GLuint _stencilBuffer = 0;  // only where packed depth-stencil is missing
    bool _wantsDepthStencil = false;
    RefPtr<Texture2D> _texture;
    RefPtr<Sprite> _sprite;
    bool _queued = true;
    int _beginDepth = 0;  // begin calls not ended yet
};

}  // namespace engine
