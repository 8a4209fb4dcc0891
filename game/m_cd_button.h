#pragma once
// MCDButton: a picture that greys out after a press and refills from its centre over a
// cool-down. The grey copy lies under a clipped normal copy whose round stencil grows from
// nothing to past the picture's corners; clicks are refused until the cool-down ends.
// GL thread only.

#include <string>

#include "engine/base/ref.h"
#include "toolkit/nodes/zx_layer.h"

namespace engine {
class ClippingNode;
class Sprite;
}  // namespace engine
class ZXSprite;

class MCDButton : public ZXLayer {
  public:
    static constexpr const char* kStencilFile = "pen/solid_brush.png";
    static constexpr const char* kScheduleKey = "MCDButton";
    static constexpr float kTickSeconds = 0.1f;

    // Null when the picture or the stencil cannot be loaded.
    static MCDButton* create(const std::string& file);

    // Greys the picture and refuses clicks for `seconds`; 0 or less ends at once.
    void startCD(float seconds);
    // Clicks on, grey copy hidden, the whole picture shown.
    void endCD();
    bool isCooling() const { return _cooling; }

    ZXSprite* getGrayImage() const { return _grayImage.get(); }
    ZXSprite* getNormalImage() const { return _normalImage.get(); }
    engine::Sprite* getStencil() const { return _stencil.get(); }
    engine::ClippingNode* getClipper() const { return _clipper.get(); }
    // The stencil scale that just covers the picture.
    float getStencilFullScale() const { return _stencilScale; }

  protected:
    MCDButton() = default;
    bool initWithFile(const std::string& file);
    void tick(float dt);

    float _duration = 0;
    float _elapsed = 0;
    bool _cooling = false;
    float _stencilScale = 1;
    engine::WeakRef<engine::ClippingNode> _clipper;
    engine::WeakRef<engine::Sprite> _stencil;  // owned by the clipper
    engine::WeakRef<ZXSprite> _grayImage;
    engine::WeakRef<ZXSprite> _normalImage;
};
