// The three areas of the house, each opening its list of props.
#include "engine/base/log.h"
#include "scenes/contest/p012_mystery_house/p012.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/nodes/zx_layer.h"

namespace {
const char* const kTag = "P012";
}

void P012::initEvents() {
    if (s_positions.empty()) {
        s_positions["ground"] = MPositionTypeGround;
        s_positions["cane"] = MPositionTypeHand;
        s_positions["special"] = MPositionTypeSpecial;
    }
    ZXLayerJson* layout = getSceneJson();
    if (!layout) return;
    for (const auto& entry : s_positions) {
        const std::string area = entry.first;
        const MPositionType position = entry.second;
        ZXLayer* zone = layout->getSubLayer(area + "_area");
        if (!zone) {
            engine::log(engine::LogPriority::Warn, kTag, "no area %s_area in %s", area.c_str(), kLayout);
            continue;
        }
        // The area's own backing goes: the house's picture shows through the touch zone.
        zone->getProtectedNode()->removeAllChildren();
        zone->noClickMoveEffect();
        zone->setUserString(area);
        zone->setOnClick(
            [this, area, position](engine::Node*, ZXTouchEvent*) { showMysteryStore(area, position); });
    }
}
