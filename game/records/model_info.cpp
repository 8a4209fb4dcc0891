/*
 * Builds the player's starting look and compares two looks part by part.
 */
#include "game/records/model_info.h"

#include <tuple>

ModelInfo ModelInfo::playerDefault() {
    ModelInfo look;
    look.name = "zazo";
    look.skin = "001";
    look.dress = "001";
    look.shoe = "001";
    return look;
}

namespace {
// Equality sees only what is tied here, so a new field must be added. The tuple holds references
// into `m`.
auto fields(const ModelInfo& m) {
    return std::tie(m.name, m.skin, m.eyes, m.hair, m.diyHair, m.dress, m.waist, m.pants, m.shoe, m.cloak,
                    m.tiara, m.necklace, m.earrings, m.mask, m.prop1, m.prop2, m.prop3, m.gameId, m.partner,
                    m.flag);
}
}  // namespace

bool ModelInfo::operator==(const ModelInfo& other) const {
    return fields(*this) == fields(other);
}
