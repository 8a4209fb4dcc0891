#pragma once
// Pictures of what nodes draw: a node drawn off screen into a rectangle of its
// parent's space, or a rectangle of the screen as the last frame left it.

#include "engine/math/vec2.h"
#include "engine/render/image.h"
#include "engine/scene/node.h"

namespace engine {

// Draws the node (and its children) with its own transform into a render texture of
// the rectangle's size, with depth and stencil so clipping nodes work, and returns the
// pixels upright; the rectangle's origin lands on the image's bottom-left corner.
// The renderer is flushed, so this works in the middle of a frame. Null with a log
// line for an empty rectangle or when nothing is installed to draw with.
RefPtr<Image> captureNode(Node* node, const Rect& rect);

// The screen's pixels over a rectangle in frame pixels (from the bottom left), upright.
RefPtr<Image> captureScreenPixels(const Rect& pixels);

}  // namespace engine
