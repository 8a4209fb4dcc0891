#pragma once
// GL for tests: one headless context per test program, pictures made in memory, pixel
// read-back and comparison, and saving what a test drew as a PNG so a failure can be
// looked at.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/mat4.h"
#include "engine/render/gl_context.h"
#include "engine/render/image.h"
#include "engine/render/texture2d.h"

namespace engine::testing {

// The program's headless context, made current, with its screen resized to the frame
// size and set as the render target (view port over the whole frame, projection in
// frame pixels from the bottom left). GL state that the engine does not cache
// (scissor, stencil, depth, blend equation, masks) is put back to GL's defaults and
// the screen cleared to transparent black. Fails the test when there is no context.
GLContext* useHeadlessContext(int frameWidth, int frameHeight);
// Null until useHeadlessContext made it.
GLContext* currentTestContext();

// An RGBA image of the pixels given row by row from the first row.
RefPtr<Image> imageOf(int width, int height, const std::vector<Color4B>& pixels, bool premultiplied);
RefPtr<Image> solidImage(int width, int height, const Color4B& color, bool premultiplied = true);
// A texture of one colour that only the returned pointer holds.
RefPtr<Texture2D> solidTexture(int width, int height, const Color4B& color, bool premultiplied = true);

// The screen's pixels, top row first.
RefPtr<Image> readScreen();
// Saves the screen as a PNG, for looking at a failing test's frame.
bool saveScreenAsPng(const std::string& path);

// Pixel (x, y) of an RGBA image, x from the left, y from the first row.
Color4B pixelAt(const Image& image, int x, int y);
// Every channel within `tolerance` of the expected colour.
::testing::AssertionResult pixelNear(const Image& image, int x, int y, const Color4B& expected,
                                     int tolerance = 2);

}  // namespace engine::testing
