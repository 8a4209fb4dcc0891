// Saved progress: stars, experience and level, achievements, candies and owned
// items, votes; and the one-time load of the whole state.

#include <algorithm>
#include <climits>
#include <cstdint>

#include "game/m_utils.h"
#include "game/saved_entry.h"
#include "shell/config/hair_diy_template.h"
#include "shell/config/other_lock_template.h"
#include "shell/config/votes_template.h"
#include "toolkit/bridge/zx_utils.h"

namespace {

// Keeps progress in static members and writes changes through to the saved entries as they happen.
// initAllData loads everything once, while stars, experience, balances and votes can also load on
// first use through their own checks. Experience decides the level, and a rise in level queues the
// achievements it opens. Unlocking an item lowers the candy balances, and adding votes compares
// the player's rank before and after.
const char* const kStarsKey = "stars";
const char* const kLevelExKey = "levelEx";
const char* const kVotesKey = "votes";
// Indexed by kind - 1, in the same order as the cases of balanceOf.
const char* const kBalanceKeys[] = {"unlockItem01", "unlockItem02", "unlockItem03"};
const char* const kAchievementPrefix = "achievement:";
const char* const kDiyHairPrefix = "DiyHairs:";

// The experience at which each level ends; level 4 has no end.
const int kLevelEnds[] = {200, 600, 1400};

struct AchievementRow {
    const char* id;
    int level;
};
const AchievementRow kAchievements[] = {
    {"001", 1}, {"002", 2}, {"003", 3}, {"004", 3}, {"005", 4}, {"006", 4},
};

// The sum is made in 64 bits, so INT_MAX plus 5 is cut to INT_MAX instead of overflowing. low must
// not be above high.
int clampedSum(int64_t a, int64_t b, int low, int high) {
    return static_cast<int>(std::clamp<int64_t>(a + b, low, high));
}

// Kinds other than 1 to 3 give null, which callers taking a kind from outside must check.
int* balanceOf(int kind) {
    switch (kind) {
        case 1:
            return &MUtils::s_unlockItem01;
        case 2:
            return &MUtils::s_unlockItem02;
        case 3:
            return &MUtils::s_unlockItem03;
        default:
            return nullptr;
    }
}

}  // namespace

void MUtils::loadBalances() {
    const int fallback = M_DEBUG ? 1000 : 0;
    for (int kind = 1; kind <= 3; ++kind)
        *balanceOf(kind) = saved::readInt(kBalanceKeys[kind - 1], fallback, 0, INT_MAX);
    s_balancesLoaded = true;
}

void MUtils::initAllData() {
    if (s_isDataInitialized) return;
    // Set before the loading starts, so a nested call returns at once instead of loading again.
    s_isDataInitialized = true;
    initLocalPhotos();
    if (s_diyHairs.empty()) initDiyHairs();
    initModelInfos();
    initStageInfos();
    initZazoVotes();
    initOtherLockItems();
    initMasks();
    initAchievements();
    // Scenes read s_stars and s_levelEx directly, so they hold the saved values from the
    // first load on; the getters' lazy read stays for code that runs before it.
    getStar();
    getLevelEx();
}

// ---- Stars ----

float MUtils::getStar() {
    if (s_stars < 0) s_stars = saved::readInt(kStarsKey, kMaxStars, 0, kMaxStars);
    return static_cast<float>(s_stars);
}

// A negative n takes stars away. The result stays between 0 and kMaxStars.
float MUtils::addStar(int n) {
    // A negative s_stars means not loaded yet; without this read the sum would start from that
    // marker instead of the saved count.
    getStar();
    // Kept at 0 or more as well, so what is saved always reads back.
    s_stars = clampedSum(s_stars, n, 0, kMaxStars);
    saved::writeInt(kStarsKey, s_stars);
    return static_cast<float>(s_stars);
}

// Drops the count to 0 whatever it was. As 0 is not negative, getStar does not read the saved
// value again.
void MUtils::subStar() {
    s_stars = 0;
    saved::writeInt(kStarsKey, s_stars);
}

// ---- Experience and level ----

int MUtils::getLevelEx() {
    // A negative value marks experience that has not been read yet.
    if (s_levelEx < 0) s_levelEx = saved::readInt(kLevelExKey, 0, 0, kMaxLevelEx);
    return s_levelEx;
}

// An end value already belongs to the next level: 199 is level 1, 200 is level 2, and 1400 or more
// is level 4.
int MUtils::getLevel(int levelEx) {
    int level = 1;
    for (int end : kLevelEnds) {
        if (levelEx < end) return level;
        ++level;
    }
    return level;
}

int MUtils::getLevel() {
    return getLevel(getLevelEx());
}

// The share of the level already done, in percent. Level 2 at 300 experience starts at 200 and
// spans 400, which gives 25. Levels outside 1 to 3 count as full; levelEx is not checked against
// the level, so a value from another level falls outside 0 to 100.
float MUtils::getLevelPer(int level, int levelEx) {
    if (level < 1 || level > 3) return 100.0f;
    int start = level == 1 ? 0 : kLevelEnds[level - 2];
    int span = kLevelEnds[level - 1] - start;
    return static_cast<float>(levelEx - start) * 100.0f / static_cast<float>(span);
}

float MUtils::getLevelPer() {
    return getLevelPer(getLevel(), getLevelEx());
}

void MUtils::addLevelEx(int n) {
    // The level has to be read before the experience changes, as it is worked out from s_levelEx
    // each time.
    int before = getLevel();
    s_levelEx = clampedSum(getLevelEx(), n, 0, kMaxLevelEx);
    int after = getLevel();
    // Written on every call, so a gain that stays within the level clears the mark of an earlier
    // rise.
    s_isLevelUp = after > before;
    if (s_isLevelUp) setNewAchievement(after);
    saved::writeInt(kLevelExKey, s_levelEx);
}

// ---- Achievements ----

void MUtils::initAchievements() {
    s_allAchievements.clear();
    for (const AchievementRow& row : kAchievements) {
        AchievementInfo info;
        info.level = row.level;
        info.claimed = saved::readBool(std::string(kAchievementPrefix) + row.id, false);
        s_allAchievements[row.id] = info;
    }
    // Queues what was reached in earlier sessions but not claimed. It must follow the loop,
    // because it goes through the map filled there.
    setNewAchievement(getLevel());
}

// Takes every level up to the given one, so a jump from level 1 to 3 also queues the rewards of
// level 2. An id still waiting can be queued again.
void MUtils::setNewAchievement(int level) {
    for (const auto& [id, info] : s_allAchievements)
        if (info.level <= level && !info.claimed) s_newAchievement.push_back(id);
}

// Unlike setNewAchievement, this matches the one level exactly and leaves the queue alone.
std::vector<std::string> MUtils::getNewAchieveStr(int level) {
    std::vector<std::string> ids;
    for (const auto& [id, info] : s_allAchievements)
        if (info.level == level && !info.claimed) ids.push_back(id);
    return ids;
}

void MUtils::getAchievementInfo(const std::string& id, bool& reached, bool& claimed) {
    auto it = s_allAchievements.find(id);
    if (it == s_allAchievements.end()) {
        reached = claimed = false;
        return;
    }
    reached = getLevel() >= it->second.level;
    claimed = it->second.claimed;
}

// Stops at the first queued achievement that is reached and unclaimed. When there is none, the
// whole queue is emptied, so asking can change state.
bool MUtils::hastNewAchievement() {
    for (const std::string& id : s_newAchievement) {
        bool reached = false, claimed = false;
        getAchievementInfo(id, reached, claimed);
        if (reached && !claimed) return true;
    }
    s_newAchievement.clear();
    return false;
}

void MUtils::setAchievementInfo(const std::string& id, bool claimed) {
    auto it = s_allAchievements.find(id);
    if (it == s_allAchievements.end()) return;
    it->second.claimed = claimed;
    // Taking a claim back changes memory only; the saved entry and the queue stay as they are.
    if (!claimed) return;
    saved::writeBool(kAchievementPrefix + id, true);
    // Removes every copy of the id, as the queue may hold it more than once.
    s_newAchievement.erase(std::remove(s_newAchievement.begin(), s_newAchievement.end(), id),
                           s_newAchievement.end());
}

// ---- Candies and owned items ----

void MUtils::initOtherLockItems() {
    loadBalances();
    // The list is rebuilt from the configuration, so pointers from an earlier getOtherLockItem are
    // no longer valid.
    s_otherLockItems.clear();
    for (const OtherLockTemplate* row : ConfigDataTemplate<OtherLockTemplate>::Lis("prop")) {
        OtherLockItem item;
        item.key = row->Key;
        item.position = getPositionTypeByString(row->Position);
        item.variantId = row->Variant;
        item.price1 = row->Price1;
        item.price2 = row->Price2;
        item.price3 = row->Price3;
        // The configured state serves as the fallback when reading the saved flag.
        item.unlocked = saved::readBool(row->Key, row->Unlocked);
        item.resource = row->Resources;
        s_otherLockItems.push_back(std::move(item));
    }
}

void MUtils::initDiyHairs() {
    if (!s_diyHairs.empty()) return;
    // Keys run "001", "002", ... without a gap.
    for (int n = 1;; ++n) {
        const HairDiyTemplate* row =
            ConfigDataTemplate<HairDiyTemplate>::Tem(ZXUtils::stringAddInt("", n, 3));
        // The first missing number ends the list, so a row after a gap would not be loaded.
        if (!row) break;
        DiyHairInfo hair;
        hair.key = row->Key;
        hair.hairId = row->HairId;
        hair.colourId = row->ColourId;
        hair.variants = row->Variants;
        ZXUtils::split(row->DecoBones, ":", hair.decoNames);
        // One style per place, each starting at 0, which setDiyHairDeco takes as free.
        hair.decoStyles.assign(hair.decoNames.size(), 0);
        hair.unlocked = saved::readBool(kDiyHairPrefix + row->Key, row->Unlocked);
        s_diyHairs.push_back(std::move(hair));
    }
}

// Adds delta to one balance, or takes from it when delta is negative. Only gains are recorded as
// the last reward, even for a kind without a balance; such a kind then just flushes the saved
// data.
void MUtils::refreshUnlockItemNum(int kind, int delta) {
    // Without the load, the sum would start from an unread balance and be written over the saved
    // one.
    if (!s_balancesLoaded) loadBalances();
    if (delta > 0) {
        s_lastGetRewardId = kind;
        s_lastGetRewardNum = delta;
    }
    if (int* balance = balanceOf(kind)) {
        *balance = clampedSum(*balance, delta, 0, INT_MAX);
        saved::writeInt(kBalanceKeys[kind - 1], *balance);
    } else {
        saved::flush();
    }
}

int MUtils::getUnlockItemNum(int kind) {
    const int* balance = balanceOf(kind);
    return balance ? *balance : 0;
}

void MUtils::setOtherItemUnlocked(const std::string& key, bool unlocked) {
    OtherLockItem* item = getOtherLockItem(key);
    if (!item) return;
    item->unlocked = unlocked;
    if (!unlocked) return;
    // The price is taken in all three kinds. A balance below its price ends at 0, so 20 less 30
    // leaves 0, and the last reward stays as it was because no delta is above 0.
    refreshUnlockItemNum(1, -item->price1);
    refreshUnlockItemNum(2, -item->price2);
    refreshUnlockItemNum(3, -item->price3);
    saved::writeBool(key, true);
}

bool MUtils::isOtherItemUnlocked(const std::string& key) {
    const OtherLockItem* item = getOtherLockItem(key);
    return item && item->unlocked;
}

void MUtils::setDiyHairUnlocked(const std::string& key, bool unlocked) {
    DiyHairInfo* hair = getDiyHairInfo(key);
    if (!hair) return;
    hair->unlocked = unlocked;
    // Locking a hair again changes memory only.
    if (unlocked) saved::writeBool(kDiyHairPrefix + key, true);
}

bool MUtils::isDiyHairUnlocked(const std::string& key) {
    const DiyHairInfo* hair = getDiyHairInfo(key);
    return hair && hair->unlocked;
}

// ---- Votes and rank ----

void MUtils::initZazoVotes() {
    const VotesTemplate* row = ConfigDataTemplate<VotesTemplate>::Tem(kPlayerId);
    // The player's row in the votes configuration gives the starting count, or 0 when there is no
    // such row.
    s_zazoVotes = saved::readInt(kVotesKey, row ? row->Votes : 0, 0, INT_MAX);
    s_votesLoaded = true;
}

void MUtils::addZazoVotes(int n) {
    if (!s_votesLoaded) initZazoVotes();
    s_zazoVotesIncrease = n;
    // getNPCList reads s_zazoVotes, so this rank must be taken before the votes change and the
    // second one after.
    int before = getPlayerRank(getNPCList());
    s_zazoVotes = clampedSum(s_zazoVotes, n, 0, INT_MAX);
    saved::writeInt(kVotesKey, s_zazoVotes);
    int after = getPlayerRank(getNPCList());
    s_zazoRankBefore = before;
    s_zazoRankAfter = after;
    // A smaller number is a better rank: moving from 5 to 3 counts as up, and an unchanged rank
    // does not.
    s_bIsRankUp = after < before;
}
