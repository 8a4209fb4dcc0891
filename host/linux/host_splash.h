#pragma once
// The desktop host's splash picture. A device's host lays its own picture over the GL
// surface from the moment the game starts until the library reports its splash over;
// the runner does the same by drawing this picture over every frame meanwhile (from the
// render system's frame overlay), so windows and screenshots show it as a device would.
// The picture covers the visible area, keeping its aspect ratio and cutting off the
// overflow, as the game's design resolution does. GL thread only.

#include "engine/base/ref.h"
#include "engine/render/sprite.h"

class HostSplash {
  public:
    // A content picture, looked up through the resource search path.
    static constexpr const char* kPicture = "host/splash.png";

    void show() { _shown = true; }
    // From the next frame on: the library reports its splash over in the frame that asks
    // for the next scene, which the director puts in place only at the start of the next
    // one, so this frame still shows the splash's empty scene under the picture.
    void hide() { _hiding = true; }
    bool isShown() const { return _shown; }

    // Draws the picture over the frame while shown; a picture that cannot be loaded is
    // reported once and the frame shows the game alone.
    void draw();

  private:
    bool _shown = false;
    bool _hiding = false;
    bool _failed = false;
    engine::RefPtr<engine::Sprite> _sprite;
};
