#include "engine/testing/gl_test_support.h"

#include <cstdlib>
#include <memory>

#include "engine/render/gl_state_cache.h"
#include "engine/render/render_targets.h"

namespace engine::testing {

namespace {
// Lives until the process ends and is never destroyed: terminating EGL unloads the
// driver, and the leak checker could then no longer tell the driver's own lifetime
// allocations (which it is told to ignore) from ours.
std::unique_ptr<GLContext>& context() {
    static auto* instance = new std::unique_ptr<GLContext>();
    return *instance;
}
}  // namespace

GLContext* useHeadlessContext(int frameWidth, int frameHeight) {
    auto& c = context();
    if (!c) {
        c = GLContext::createHeadless(GLContextAttrs(), frameWidth, frameHeight);
        if (!c) {
            ADD_FAILURE() << "no headless GL context";
            return nullptr;
        }
    }
    c->makeCurrent();
    if (c->getFrameWidth() != frameWidth || c->getFrameHeight() != frameHeight)
        c->setFrameSize(frameWidth, frameHeight);

    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glBlendEquation(GL_FUNC_ADD);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    gl::invalidateStateCache();

    RenderTarget screen;
    screen.framebuffer = c->getScreenFramebuffer();
    screen.viewport = {0, 0, frameWidth, frameHeight};
    screen.projection = Mat4::orthographic(0, static_cast<float>(frameWidth), 0,
                                           static_cast<float>(frameHeight), -1024, 1024);
    RenderTargets::setScreen(screen);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    return c.get();
}

GLContext* currentTestContext() {
    return context().get();
}

RefPtr<Image> imageOf(int width, int height, const std::vector<Color4B>& pixels, bool premultiplied) {
    std::vector<uint8_t> bytes;
    bytes.reserve(pixels.size() * 4);
    for (const Color4B& c : pixels)
        bytes.insert(bytes.end(), {c.r, c.g, c.b, c.a});
    RefPtr<Image> image = Image::make();
    image->initWithRawData(bytes.data(), width, height, premultiplied);
    return image;
}

RefPtr<Image> solidImage(int width, int height, const Color4B& color, bool premultiplied) {
    return imageOf(width, height, std::vector<Color4B>(static_cast<std::size_t>(width) * height, color),
                   premultiplied);
}

RefPtr<Texture2D> solidTexture(int width, int height, const Color4B& color, bool premultiplied) {
    RefPtr<Image> image = solidImage(width, height, color, premultiplied);
    return RefPtr<Texture2D>(Texture2D::createWithImage(image.get()));
}

RefPtr<Image> readScreen() {
    GLContext* c = currentTestContext();
    return c ? c->readScreen() : nullptr;
}

bool saveScreenAsPng(const std::string& path) {
    RefPtr<Image> image = readScreen();
    return image && image->saveToFile(path, false);
}

Color4B pixelAt(const Image& image, int x, int y) {
    if (x < 0 || y < 0 || x >= image.getWidth() || y >= image.getHeight()) return Color4B(0, 0, 0, 0);
    const uint8_t* p = image.getData() + (static_cast<size_t>(y) * image.getWidth() + x) * 4;
    return Color4B(p[0], p[1], p[2], p[3]);
}

::testing::AssertionResult pixelNear(const Image& image, int x, int y, const Color4B& expected,
                                     int tolerance) {
    if (x < 0 || y < 0 || x >= image.getWidth() || y >= image.getHeight())
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is outside "
                                             << image.getWidth() << " x " << image.getHeight();
    Color4B got = pixelAt(image, x, y);
    auto near = [&](int a, int b) { return std::abs(a - b) <= tolerance; };
    if (near(got.r, expected.r) && near(got.g, expected.g) && near(got.b, expected.b) &&
        near(got.a, expected.a))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "pixel (" << x << ", " << y << ") is (" << int(got.r) << ", " << int(got.g) << ", "
           << int(got.b) << ", " << int(got.a) << "), expected (" << int(expected.r) << ", "
           << int(expected.g) << ", " << int(expected.b) << ", " << int(expected.a) << ") within "
           << tolerance;
}

}  // namespace engine::testing

// Sanitizer builds: this toolchain's leak checker crashes while it scans the dynamic TLS
// entries it recorded for the GL driver's threads (newer C libraries lay them out
// differently), so it records none. TLS blocks are still scanned through the threads'
// own TLS areas. ASAN_OPTIONS from the environment still apply on top of this. Weak, so
// a test program with options of its own gives its own (and adds this one to them).
extern "C" __attribute__((weak)) const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}
