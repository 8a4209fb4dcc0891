#pragma once
// The hair-DIY table: the custom hairs of the hair salon, one per style and
// colour. Keys are "001" to "025": five colours of each of five styles.

#include <string>

#include "shell/config/config_data_template.h"

struct HairDiyTemplate {
    std::string Key;
    std::string HairId;     // the style, "001" to "005"
    std::string ColourId;   // the colour within the style, "001" to "005"
    std::string Variants;   // ":"-joined letters of the style's variants
    std::string DecoBones;  // ":"-joined bone names that carry the style's decoration
    bool Unlocked = false;  // default of the saved unlock flag: the first colour of each style
    std::string TextureId;  // style "_" colour, as "003_002"

    static void InitData();
};
