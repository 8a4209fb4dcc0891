#pragma once
// The setup pose of one slot: the bone it hangs on, its colour, its blend mode and
// the name of the attachment it shows at setup.

#include <string>

#include "engine/math/color.h"

namespace engine {

struct BoneData;

enum class SlotBlendMode { Normal, Additive, Multiply, Screen };

struct SlotData {
    int index = 0;
    std::string name;
    const BoneData* bone = nullptr;  // never null in built data
    Color4F color;
    // Looked up through the skins when the slot returns to its setup pose; "" for none.
    std::string attachmentName;
    SlotBlendMode blendMode = SlotBlendMode::Normal;
};

}  // namespace engine
