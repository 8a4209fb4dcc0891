/*
 * Changes a bow style by name, pairing both lists only up to the shorter.
 */
#include "game/records/diy_hair_info.h"

void DiyHairInfo::setDeco(const std::string& name, int style) {
    for (std::size_t i = 0; i < decoNames.size() && i < decoStyles.size(); ++i) {
        if (decoNames[i] == name) {
            decoStyles[i] = style;
            return;
        }
    }
}
