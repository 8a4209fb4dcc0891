#pragma once
// The application object: the game derives it and the engine calls its hooks.
//
// The engine asks for the GL context attributes before the context exists,
// calls the launch hook once the context and the view exist, and the
// background and foreground hooks when the host leaves and comes back.
// Exactly one application exists at a time; it registers itself on construction.

#include <functional>
#include <string>

namespace engine {

struct GLContextAttrs {
    int redBits = 8;
    int greenBits = 8;
    int blueBits = 8;
    int alphaBits = 8;
    int depthBits = 24;
    int stencilBits = 8;
};

// The engine's language numbers.
enum class LanguageType {
    ENGLISH = 0,
    CHINESE = 1,
    FRENCH = 2,
    ITALIAN = 3,
    GERMAN = 4,
    SPANISH = 5,
    DUTCH = 6,
    RUSSIAN = 7,
    KOREAN = 8,
    JAPANESE = 9,
    HUNGARIAN = 10,
    PORTUGUESE = 11,
    ARABIC = 12,
};

class Application {
  public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The live application, or null.
    static Application* getInstance();

    // Sets the attributes with setGLContextAttrs; the default asks for 8-bit
    // colour and alpha, 24-bit depth and 8-bit stencil.
    virtual void initGLContextAttrs();
    static void setGLContextAttrs(const GLContextAttrs& attrs);
    static GLContextAttrs getGLContextAttrs();

    // The launch sequence; false stops the start.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}

    // The device language: the injected one, else the process locale's.
    LanguageType getCurrentLanguage() const;
    // Two-letter code of the device language ("en", "fr", ...).
    std::string getCurrentLanguageCode() const;
    // Injects the device language (tests, hosts that know better).
    static void setDeviceLanguage(LanguageType language);
    static void clearDeviceLanguage();

    // Makes the GL context and surface from the attributes; filled by the
    // rendering module. Without it the run is headless.
    using SurfaceHook = std::function<bool(const GLContextAttrs& attrs)>;
    static void setSurfaceHook(SurfaceHook hook);

    // Desktop run: context, launch, then frames at the director's interval until
    // Director::end(). Returns the process exit status.
    int run();
};

// The language number of a two-letter code; English for codes without one.
LanguageType languageFromCode(const std::string& code);

}  // namespace engine
