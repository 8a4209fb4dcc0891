#pragma once
// The own-economy item table: the props of the mystery house, bought with the
// three kinds of candy. Keys are "prop:" and a three-digit id.

#include <string>

#include "shell/config/config_data_template.h"

struct OtherLockTemplate {
    std::string Key;
    std::string Position;  // "hand", "ground" or "special"
    std::string Variant;
    int Price1 = 0;  // in the first kind of candy
    int Price2 = 0;
    int Price3 = 0;
    bool Unlocked = false;  // default of the saved unlock flag
    std::string Resources;  // two skeleton paths joined by ","; either may be empty
    std::string Id;

    static void InitData();
};
