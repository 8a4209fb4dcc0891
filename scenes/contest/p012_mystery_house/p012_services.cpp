// The mystery house's calls into the scene base's tips dialogs, each in one place.
#include "scenes/contest/p012_mystery_house/p012.h"

void P012::showNotEnough() {
    showTips005("P015:notenough", false);
}

void P012::presentProp(const OtherLockItem& item) {
    // The item prompt of the scene base ("close", "tryit") lands with the tips dialogs.
    (void)item;
}
