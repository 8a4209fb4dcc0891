#pragma once
// The desktop runner's GL context: an SDL2 window with a GLES 2 profile. The screen
// is the window's own framebuffer. Mouse input becomes touch 0, Escape the back key.

#include <memory>
#include <string>

#include "engine/render/gl_context.h"

struct SDL_Window;

namespace engine {

class SdlWindowContext : public GLContext {
  public:
    static std::unique_ptr<SdlWindowContext> create(const std::string& title,
                                                    const GLContextAttrs& attributes, int frameWidth,
                                                    int frameHeight);
    ~SdlWindowContext() override;

    GLuint getScreenFramebuffer() const override { return 0; }
    int getFrameWidth() const override { return _width; }
    int getFrameHeight() const override { return _height; }
    bool setFrameSize(int width, int height) override;
    void swapBuffers() override;
    bool makeCurrent() override;
    std::vector<WindowEvent> pollEvents() override;

  private:
    explicit SdlWindowContext(const GLContextAttrs& attributes) : GLContext(attributes) {}
    bool init(const std::string& title, int frameWidth, int frameHeight);

    SDL_Window* _window = nullptr;
    void* _context = nullptr;  // SDL_GLContext
    int _width = 0;
    int _height = 0;
    bool _mouseDown = false;
};

}  // namespace engine
