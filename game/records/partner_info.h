#pragma once
// A dance partner, and where a scene puts his skeleton in place of the
// placeholder of its partner layer.

#include <string>

struct PartnerInfo {
    int id = 0;              // 1 to 4
    std::string nameKey;     // message key of his name, as "npc:name001"
    std::string skeleton;    // base name of the skeleton's ".json" and ".atlas" pair
    std::string partnerKey;  // as "partner001"
    float x = 0;
    float y = 0;
    float scale = 1;
};
