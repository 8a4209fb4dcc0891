#pragma once
// A 3D animation by name from a model file (the file's node animations), shared by
// the animate actions that play it.

#include <memory>
#include <string>

#include "engine/base/ref.h"
#include "engine/model3d/model_data.h"

namespace engine {

class Animation3D : public Ref {
  public:
    // The named animation of the file ("" for its first). Null, with one log line, when
    // the file is not a model or has no such animation.
    static Animation3D* create(const std::string& file, const std::string& name = "");

    const std::string& getFile() const { return _file; }
    const AnimationData& getData() const { return *_animation; }
    // Seconds.
    float getDuration() const { return _animation->duration; }

  protected:
    Animation3D() = default;

  private:
    std::string _file;
    std::shared_ptr<const ModelData> _model;
    const AnimationData* _animation = nullptr;  // inside _model
};

}  // namespace engine
