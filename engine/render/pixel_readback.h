#pragma once
// Reading pixels back from GL: the screen, a render target, any texture. The results
// are images with RGBA rows; whether the first row is the top of the picture is the
// caller's choice (framebuffers store their bottom row first).

#include <GLES2/gl2.h>

#include "engine/base/ref.h"
#include "engine/render/image.h"

namespace engine {

// The rectangle (in framebuffer pixels, from the bottom left) of a framebuffer. With
// `topRowFirst` the rows are reordered so the top of the rectangle comes first.
// Restores the framebuffer binding and the pack alignment. Null with a log line
// for an empty rectangle. `premultiplied` says what the pixels hold.
RefPtr<Image> readFramebufferPixels(GLuint framebuffer, int x, int y, int width, int height, bool topRowFirst,
                                    bool premultiplied = false);

// A texture's pixels through a scratch framebuffer, in the texture's own row order:
// row 0 first, which for an uploaded picture is its top row.
RefPtr<Image> readTexturePixels(GLuint texture, int width, int height, bool premultiplied = false);

}  // namespace engine
