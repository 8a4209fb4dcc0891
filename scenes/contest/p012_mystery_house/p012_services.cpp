// The mystery house's calls into the scene base's tips dialogs, each in one place.
#include "scenes/contest/p012_mystery_house/p012.h"

namespace {

// A prop's resource names two skeletons by base name ("a,b", either side may be empty); the
// item prompt takes their skeleton files.
std::string skeletonFiles(const OtherLockItem& item) {
    std::string first = item.firstResource();
    std::string last = item.lastResource();
    return (first.empty() ? "" : first + ".json") + "," + (last.empty() ? "" : last + ".json");
}

}  // namespace

void P012::showNotEnough() {
    showTips005("P015:notenough", false);
}

void P012::presentProp(const OtherLockItem& item) {
    std::size_t colon = item.key.find(':');
    std::string propId = colon == std::string::npos ? item.key : item.key.substr(colon + 1);
    showTips004(skeletonFiles(item), presentOffset(propId), "close", "tryit",
                [this, propId] { tryItOn(propId); });
}
