#pragma once
// Connects drawing to the frame loop: the GL context, the renderer and the director.
//
// Once installed, every frame of the director binds the screen target, clears it to
// opaque black, lets the visit queue its commands, renders them and shows the frame.
// The clear is skipped while no render command has run since the last one (the screen
// is still black): GL drawn straight onto the screen outside render commands is not
// noticed, so such code draws inside a custom command.
// The screen target's view port is the GL view's (negative on a cropped axis) and its
// projection the director's 2D one; "reset the standard view port" of the GL view
// restores the current render target's own view port (a render texture's while one
// is drawn, the screen's otherwise). The headless screen follows the view's frame size.
// A frame overlay, when set, runs after the frame's commands are drawn and before the
// frame is shown, with the screen target bound: the desktop runner draws its host's
// splash picture over the game there and reads frames back from a window's back buffer,
// whose pixels are gone once swapped. GL thread only.

#include <functional>
#include <memory>
#include <string>

#include "engine/platform/application.h"
#include "engine/render/gl_context.h"
#include "engine/render/renderer.h"

namespace engine {

class RenderSystem {
  public:
    // Uses a context made elsewhere, which must outlive the installation (tests keep
    // one for the whole process). Makes the renderer and fills the director's slots.
    static void install(GLContext* context);
    // Makes a context (a window when asked and a display exists, otherwise headless) of
    // the frame size, owns it and installs it. False with a log line without any context.
    static bool installNewContext(const GLContextAttrs& attributes, int frameWidth, int frameHeight,
                                  bool preferWindow, const std::string& title);
    // Gives the application's run() a surface hook that calls installNewContext with the
    // GL view's frame size (or the design size when there is no view yet).
    static void useForApplication(bool preferWindow, const std::string& title, int frameWidth,
                                  int frameHeight);
    // Clears the director's slots and drops the renderer (and an owned context).
    static void uninstall();
    static bool isInstalled();
    // Replaces the frame overlay; an empty function removes it. Kept across installs.
    static void setFrameOverlay(std::function<void()> overlay);

    static Renderer* getRenderer();
    static GLContext* getContext();

    // Off: frames still visit, queue and execute everything (render textures fill as
    // before), but the screen's own drawing lands in a single pixel, so a test that
    // looks at the screen only now and then does not pay the software driver's fill for
    // every frame. readScreen draws the current tree in full first. On by default.
    static void setScreenDrawing(bool on);
    static bool isScreenDrawing();

    // The screen's pixels, top row first; null when nothing is installed. With screen
    // drawing off, the running scene is drawn once in full (no time passes) first.
    static RefPtr<Image> readScreen();
    // Saves the screen as a PNG (the frame a test just drew).
    static bool saveScreenAsPng(const std::string& path);

  private:
    static void beginFrame();
    static void endFrame();
};

}  // namespace engine
