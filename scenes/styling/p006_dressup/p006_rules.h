#pragma once
// The clothing rules of a tap on a dress-up thumbnail, apart from the scene so that they
// read as one table: what the tap changes in the look and how the scene answers it.
//
// A part is a category key ("hair", "waist", ...) or "prop1" to "prop3"; applying a change
// calls that part's MModelManager setter and writes the look's field. "hair" also clears
// the custom hair and "diy" the plain hair, in the field only.

#include <string>
#include <vector>

#include "engine/math/vec2.h"
#include "game/records/model_info.h"

class MModelManager;

enum class P006Outcome {
    PutOn,       // the list selects the item, sounds and a star
    TakenOff,    // the list selects nothing, no star
    DesignMask,  // no mask saved yet: the tip that leads to the mask design
    AddMask,     // the "add" item of a mask list: the same tip, asking for another
};

struct P006Change {
    std::string part;
    std::string value;  // "" takes the part off
    bool operator==(const P006Change& other) const { return part == other.part && value == other.value; }
};

struct P006Decision {
    P006Outcome outcome = P006Outcome::PutOn;
    std::vector<P006Change> changes;  // in the order they are applied
};

// `repeated`: the tapped index is the list's selected one. `maskCount`: saved masks.
P006Decision decideItemClick(const ModelInfo& look, const std::string& key, const std::string& name,
                             bool repeated, int maskCount);

// Calls the part's setter and writes the field; the setter's world position.
engine::Vec2 applyChange(MModelManager& manager, ModelInfo& look, const P006Change& change);

// The look's field of a part, null for an unknown part.
std::string* lookField(ModelInfo& look, const std::string& part);
