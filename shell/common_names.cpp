// The scene names: analytics events, story keys and the debug menu name scenes by them.
#include <cstdlib>

#include "engine/base/state_reset.h"
#include "shell/common.h"
#include "shell/game_number.h"
#include "toolkit/bridge/zx_utils.h"

std::map<int, std::string> Common::s_gameNamesMap;

namespace {

struct GameName {
    GameNumber number;
    const char* name;
};

const GameName kGameNames[] = {
    {GameNumberWelcome, "P001Welcome"}, {GameNumberStudio, "P002Studio"},
    {GameNumberHair, "P003Hair"},       {GameNumberMakeup, "P004Makeup"},
    {GameNumberTrain, "P005Train"},     {GameNumberDressUp, "P006DressUp"},
    {GameNumberParty, "P007Party"},     {GameNumberMask, "P008Mask"},
    {GameNumberVoting, "P009Voting"},   {GameNumberMatch, "P010Match"},
    {GameNumberStage, "P011Stage"},     {GameNumberMysteryHouse, "P012MysteryHouse"},
    {GameNumberMap, "P015Map"},
};

// The comma expression registers the reset while statics are initialised and then yields true; the
// constant exists only to make that call happen.
const bool kRegistered =
    (engine::addStateReset("Common names", [] { Common::s_gameNamesMap.clear(); }), true);

}  // namespace

std::string Common::getGameName(int number) {
    // Testing for an empty map, not for a first call, lets the names come back after a reset has
    // cleared them.
    if (s_gameNamesMap.empty()) {
        for (const auto& entry : kGameNames)
            s_gameNamesMap.emplace(entry.number, entry.name);
    }
    auto it = s_gameNamesMap.find(number);
    if (it != s_gameNamesMap.end()) return it->second;
    // The built name is not added to the map, so getGameNumber finds such a number through atoi.
    return ZXUtils::stringAddInt("P", number, 3);
}

int Common::getGameNumber(const std::string& name) {
    // Called only to fill the map; without it a listed name could miss the loop below.
    getGameName(GameNumberWelcome);
    for (const auto& [number, known] : s_gameNamesMap)
        if (known == name) return number;
    // An empty text has no character to skip.
    if (name.empty()) return 0;
    // Reading is decimal despite leading zeros and stops at the first non-digit, so "P013Extra"
    // gives 13.
    return std::atoi(name.c_str() + 1);
}
