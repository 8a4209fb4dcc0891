#pragma once
// The setup pose of one bone, as read from the skeleton file. Immutable once the
// skeleton data is built.

#include <string>

namespace engine {

// Which parts of the parent's world transform a bone takes over. The position is
// always carried by the parent; these only choose what shapes the bone's axes.
enum class TransformMode {
    Normal,                  // rotation, scale, shear and reflection
    OnlyTranslation,         // none of them
    NoRotationOrReflection,  // the parent's scale magnitudes only
    NoScale,                 // the parent's rotation and reflection, unit scale
    NoScaleOrReflection,     // the parent's rotation only
};

struct BoneData {
    int index = 0;
    std::string name;
    const BoneData* parent = nullptr;  // null for the root; listed before its children
    float length = 0;
    float x = 0, y = 0;
    float rotation = 0;  // degrees, counter-clockwise
    float scaleX = 1, scaleY = 1;
    float shearX = 0, shearY = 0;
    TransformMode transformMode = TransformMode::Normal;

    bool inheritsRotation() const {
        return transformMode == TransformMode::Normal || transformMode == TransformMode::NoScale ||
               transformMode == TransformMode::NoScaleOrReflection;
    }
    bool inheritsScale() const {
        return transformMode == TransformMode::Normal ||
               transformMode == TransformMode::NoRotationOrReflection;
    }
};

}  // namespace engine
