/*
 * Turns a tap on a wardrobe item into a list of part changes, then carries out one change at a
 * time. decideItemClick reads the look and returns its decision without touching it; applyChange
 * calls the manager and writes the look, so the returned changes take effect once each is passed
 * to it, in their order. lookField maps part names to fields for both. A part name must be spelled
 * alike in both tables and in the branches, because a name missing from a table is passed over
 * without an error.
 */
#include "scenes/styling/p006_dressup/p006_rules.h"

#include "game/m_model_manager.h"
#include "game/m_utils.h"

namespace {

// Accessories that a second tap takes off (the prop compares with the worn prop instead).
bool isRemovable(const std::string& key) {
    return key == "cloak" || key == "tiara" || key == "earings" || key == "necklace" || key == "mask";
}

// Hand, ground and special props have a slot each, so props of different kinds can be worn
// together while two of one kind replace each other. Null means the kind has no slot.
const char* propPart(MPositionType type) {
    switch (type) {
        case MPositionTypeHand:
            return "prop1";
        case MPositionTypeGround:
            return "prop2";
        case MPositionTypeSpecial:
            return "prop3";
        default:
            return nullptr;
    }
}

}  // namespace

// The result points into `look` itself, so it is valid only while that object lives, and writing
// through it changes the look. Keys and field names differ in places: "diy" stands for diyHair and
// "earings" for earrings.
std::string* lookField(ModelInfo& look, const std::string& part) {
    static const std::pair<const char*, std::string ModelInfo::*> kFields[] = {
        {"hair", &ModelInfo::hair},         {"diy", &ModelInfo::diyHair}, {"waist", &ModelInfo::waist},
        {"pants", &ModelInfo::pants},       {"dress", &ModelInfo::dress}, {"shoe", &ModelInfo::shoe},
        {"cloak", &ModelInfo::cloak},       {"tiara", &ModelInfo::tiara}, {"earings", &ModelInfo::earrings},
        {"necklace", &ModelInfo::necklace}, {"mask", &ModelInfo::mask},   {"prop1", &ModelInfo::prop1},
        {"prop2", &ModelInfo::prop2},       {"prop3", &ModelInfo::prop3},
    };
    for (const auto& row : kFields)
        if (part == row.first) return &(look.*row.second);
    return nullptr;
}

P006Decision decideItemClick(const ModelInfo& look, const std::string& key, const std::string& name,
                             bool repeated, int maskCount) {
    P006Decision decision;
    auto& changes = decision.changes;
    if (key == "hair" || key == "diy" || key == "shoe") {
        // `repeated` plays no part here: a second tap puts the same item on again, as these
        // categories can be swapped but not taken off.
        changes.push_back({key, name});
    } else if (key == "waist") {
        // "waist" and "pants" are worn as a pair that excludes a dress, and a missing half is
        // filled with "001". With a dress on and no pants, tapping waist "005" gives waist "005",
        // dress "", pants "001".
        changes.push_back({"waist", name});
        if (!look.dress.empty()) changes.push_back({"dress", ""});
        if (look.pants.empty()) changes.push_back({"pants", "001"});
    } else if (key == "pants") {
        changes.push_back({"pants", name});
        if (!look.dress.empty()) changes.push_back({"dress", ""});
        if (look.waist.empty()) changes.push_back({"waist", "001"});
    } else if (key == "dress") {
        // Each half of the pair is cleared only if it is worn, so the list holds one to three
        // changes.
        changes.push_back({"dress", name});
        if (!look.waist.empty()) changes.push_back({"waist", ""});
        if (!look.pants.empty()) changes.push_back({"pants", ""});
    } else if (key == "mask" && maskCount <= 0) {
        // Tested before the removable branch, so without a saved mask even a repeated tap leaves
        // the look as it is.
        decision.outcome = P006Outcome::DesignMask;
    } else if (key == "mask" && name == "add") {
        decision.outcome = P006Outcome::AddMask;
    } else if (isRemovable(key)) {
        changes.push_back({key, repeated ? "" : name});
        if (repeated) decision.outcome = P006Outcome::TakenOff;
    } else if (key == "prop") {
        // The slot decides, not the list's selection: a worn prop comes off wherever it
        // was put on from. A prop without a slot changes nothing but counts as put on.
        ModelInfo copy = look;
        if (const char* part = propPart(MUtils::getPositionTypeByKey("prop:" + name))) {
            // lookField needs a mutable look, hence the copy. Its result can be dereferenced
            // because the three names propPart returns are all in the field table.
            std::string value = *lookField(copy, part) == name ? "" : name;
            changes.push_back({part, value});
            if (value.empty()) decision.outcome = P006Outcome::TakenOff;
        }
    }
    return decision;
}

engine::Vec2 applyChange(MModelManager& manager, ModelInfo& look, const P006Change& change) {
    using Setter = engine::Vec2 (MModelManager::*)(const std::string&);
    static const std::pair<const char*, Setter> kSetters[] = {
        {"hair", &MModelManager::setHair},        {"diy", &MModelManager::setDiyHair},
        {"waist", &MModelManager::setWaist},      {"pants", &MModelManager::setPants},
        {"dress", &MModelManager::setDress},      {"shoe", &MModelManager::setShoe},
        {"cloak", &MModelManager::setCloak},      {"tiara", &MModelManager::setTiara},
        {"earings", &MModelManager::setEarrings}, {"necklace", &MModelManager::setNecklace},
        {"mask", &MModelManager::setMask},        {"prop1", &MModelManager::setProp1},
        {"prop2", &MModelManager::setProp2},      {"prop3", &MModelManager::setProp3},
    };
    // The value returned when no setter matches the part.
    engine::Vec2 position(-9999, -9999);
    for (const auto& row : kSetters)
        if (change.part == row.first) position = (manager.*row.second)(change.value);
    if (std::string* field = lookField(look, change.part)) *field = change.value;
    if (change.part == "hair") look.diyHair.clear();
    if (change.part == "diy") look.hair.clear();
    return position;
}
