#pragma once
// The look of one contestant: what she wears part by part. An empty part means
// nothing is worn there. Ids are zero-padded decimal texts ("003").

#include <string>

struct ModelInfo {
    std::string name;     // "zazo" for the player, "npc001" to "npc019" for a rival
    std::string skin;     // "001" to "005"
    std::string eyes;     // chosen in the makeup scene; not used when a skeleton is dressed
    std::string hair;     // empty while a custom hair is worn
    std::string diyHair;  // custom-hair key "001" to "025"; empty while a plain hair is worn
    std::string dress;    // empty while waist and pants are worn
    std::string waist;
    std::string pants;
    std::string shoe;
    std::string cloak;
    std::string tiara;
    std::string necklace;
    std::string earrings;
    std::string mask;   // 1-based place of a saved mask picture, three digits
    std::string prop1;  // hand prop, item "prop:001" to "prop:010"
    std::string prop2;  // ground prop, "011" to "020"
    std::string prop3;  // special prop, "021" to "030"
    int gameId = 0;     // stays 0: nothing in the game sets it
    int partner = 0;    // dance partner 1 to 4; 0 before one is chosen
    bool flag = false;  // carried with the record; no logic reads it

    // The player's look at the start of a game.
    static ModelInfo playerDefault();

    bool operator==(const ModelInfo& other) const;
    bool operator!=(const ModelInfo& other) const { return !(*this == other); }
};
