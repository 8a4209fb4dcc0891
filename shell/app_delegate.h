#pragma once
// The application object: exactly one, made by the library's host before the engine
// starts (the desktop runner makes it in main). The engine calls it for the GL context
// attributes, once for the launch sequence after the surface exists, and whenever the
// host goes to the background and returns. GL thread only.
//
// Launch: the GL view ("Orvane Game") with the 768 x 1663 fill-and-crop design
// resolution and the scale factors; the device's language (the host's answer, else the
// engine's own), stored on every launch (a Chinese device runs in English) with its
// folder first on the search path; ads off on "Huawei_InTouch"; 60 frames per second;
// the splash; the bridge's start; the launch timer; the shared sounds; the more-games
// events; no pending reminders.
//
// Background and return: the frame loop and every sound stop and resume; the reminders
// are scheduled while away and cancelled on return; after 90 s or more away the return
// interstitial (not on "YunOS") and the launch timer's work run again.

#include <cstdint>

#include "engine/platform/application.h"
#include "shell/launch_timer.h"

class AppDelegate : public engine::Application {
  public:
    // An absence of this many milliseconds or more is a long one.
    static constexpr int64_t kLongAbsenceMs = 90000;

    // Connects the configuration's device-language, store-name and package-name sources
    // to this application and the host bridge.
    AppDelegate();
    ~AppDelegate() override;

    // 8-bit red, green, blue and alpha, 24-bit depth, 8-bit stencil.
    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // The device's language number as the application reports it (0 without an application).
    static int deviceLanguage();
    // The search folder of a language ("fr-fr/"), or "" for English and every language without one.
    static const char* languageFolder(int language);

  private:
    void setUpLanguage();

    int64_t _backgroundTime = 0;  // ms since the epoch, written when the host goes to the background
    LaunchTimer _launchTimer;
};
