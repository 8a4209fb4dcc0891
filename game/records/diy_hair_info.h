#pragma once
// One custom hair: a hair shape in one colour, with the places on it where a bow
// can go and the bow style each place holds.

#include <string>
#include <vector>

struct DiyHairInfo {
    std::string key;                     // "001" to "025"
    std::string hairId;                  // the shape, "001" to "005"
    std::string colourId;                // "001" to "005"
    std::string variants;                // ":"-joined attachment letters of the shape, as "a:b:c"
    std::vector<std::string> decoNames;  // bone names of the bow places, as "guadian1_hairdiy1"
    std::vector<int> decoStyles;         // one per place; 0 means no bow
    bool unlocked = false;

    // Gives the first place of that name the style; nothing when there is none.
    void setDeco(const std::string& name, int style);
};
