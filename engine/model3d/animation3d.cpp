/*
 * Loads a model, finds one of its animations by name and wraps it together with shared ownership
 * of the model.
 */
#include "engine/model3d/animation3d.h"

#include "engine/base/log.h"

namespace engine {

Animation3D* Animation3D::create(const std::string& file, const std::string& name) {
    std::shared_ptr<const ModelData> model = ModelData::load(file);
    // The loader has already logged the reason.
    if (!model) return nullptr;
    const AnimationData* animation = model->findAnimation(name);
    if (!animation) {
        log(LogPriority::Error, "Animation3D", "model %s has no animation %s", file.c_str(),
            name.empty() ? "at all" : name.c_str());
        return nullptr;
    }
    auto* result = new Animation3D();
    result->_file = file;
    result->_model = std::move(model);
    // Stays valid because moving the shared pointer does not move the model itself.
    result->_animation = animation;
    result->autorelease();
    return result;
}

}  // namespace engine
