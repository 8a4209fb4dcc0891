#pragma once
// A frame that changes the picture of the sprite it animates when it is entered:
// a name the sprite-frame cache knows sets that sprite frame, any other text is a
// picture file whose whole texture the sprite then shows. Nodes that are not
// sprites are left alone.

#include <string>

#include "engine/timeline/frame.h"

namespace engine {

class TextureFrame : public Frame {
  public:
    static TextureFrame* create();
    Frame* clone() const override;
    void onEnter(Frame* next, int currentFrameIndex) override;

    // A sheet-frame name or a file path (readers hand in full paths).
    void setTextureName(const std::string& name) { _textureName = name; }
    const std::string& getTextureName() const { return _textureName; }

  private:
    std::string _textureName;
};

}  // namespace engine
