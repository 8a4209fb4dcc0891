#pragma once
// MUtils: the game state of the whole run and its save model, with the look-ups
// over the shared records and the rival generator.
//
// One class of statics, in source files by concern: the class statics and the
// reset (m_utils.cpp), progress over the settings store — stars, level, votes,
// candies, props, custom hairs, achievements (m_utils_state.cpp), the photo album
// and the mask pictures (m_utils_pictures.cpp), the memory-only look and caches
// (m_utils_session.cpp), texts by key (m_utils_text.cpp), look-ups over the records
// (m_utils_records.cpp) and random rivals (m_utils_rivals.cpp).
//
// Saved progress lives in the engine's settings store, each write flushed at once;
// values read back from it are outside input and are checked as they are read (a
// number that does not parse or lies outside its range keeps the default, a picture
// name must be a bare 14-digit time stamp). Everything runs on the GL thread.

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/ref.h"
#include "engine/math/vec2.h"
#include "game/records/achievement_info.h"
#include "game/records/diy_hair_info.h"
#include "game/records/mask_info.h"
#include "game/records/model_info.h"
#include "game/records/npc_votes_info.h"
#include "game/records/other_lock_item.h"
#include "game/records/partner_info.h"
#include "game/records/pic_info.h"
#include "game/records/stage_info.h"
#include "shell/build_switches.h"

namespace engine {
class Image;
class RenderTexture;
class Sprite;
class Texture2D;
}  // namespace engine

// ---- Process-wide flags kept beside the game state ----

// Set when an activity is left for the map; the map reads and clears it.
extern bool g_isMiniGameFinish;
// Set by the match when it returns to the map; the map reads and clears it.
extern bool g_isLetterFlyFirst;
// The map's scroll position while a room is visited; clearAllData sets it to 0.
extern float g_lastMapPosX;
// Spacing of thumbnail list items.
extern float g_scrollSpace;
// Label font switches read when a label takes the game's own font.
extern bool M_CHANGE_TO_TTFFONT;
extern bool M_CHANGE_TO_BMFONT;

class MUtils {
  public:
    MUtils() = delete;

    // Most photos in the album and most mask pictures kept.
    static constexpr int kMaxPictures = 10;
    static constexpr int kMaxStars = 10;
    // Experience stops growing here, so no sum overflows.
    static constexpr int kMaxLevelEx = 1000000000;
    // The player's contestant id in the votes table and the ranking.
    static constexpr const char* kPlayerId = "020";

    // ---- Start and reset ----

    // Loads everything once per process (later calls do nothing), in this order: the
    // photo album, the custom hairs, the player's look, the stage look, the votes, the
    // candies and props, the mask pictures, the achievements.
    static void initAllData();
    // A new game: the memory-only look and caches start over (the look, the stage, the
    // makeup face, the painted surfaces, the pixel tests' image); saved progress stays.
    static void clearAllData();
    // Every class static and flag back to its value at process start (registered as a
    // state reset, so it runs after every test). The settings store is not touched.
    static void resetState();

    // ---- Stars (the prom bar, 0 to 10) ----

    // The first call reads "stars" (10 when absent).
    static float getStar();
    // Adds n, capped at 10; saves. No lower bound: callers pass positive n.
    static float addStar(int n);
    // All stars are spent when a match starts.
    static void subStar();

    // ---- Experience and level ----

    // The first call reads "levelEx" (0 when absent).
    static int getLevelEx();
    // 1 below 200, 2 below 600, 3 below 1400, else 4.
    static int getLevel(int levelEx);
    static int getLevel();
    // Progress within the level in percent; 100 for level 4 and any other number.
    static float getLevelPer(int level, int levelEx);
    static float getLevelPer();
    // Adds n (the sum kept within 0 to kMaxLevelEx); sets s_isLevelUp and, on a rise,
    // queues the achievements the new level reaches; saves.
    static void addLevelEx(int n);

    // ---- Achievements ("001" to "006", reached at levels 1, 2, 3, 3, 4, 4) ----

    static void initAchievements();
    // Appends every unclaimed id reached at `level`, in id order, even if already queued.
    static void setNewAchievement(int level);
    // The unclaimed ids reached at exactly `level`, in id order.
    static std::vector<std::string> getNewAchieveStr(int level);
    // Both false for an unknown id.
    static void getAchievementInfo(const std::string& id, bool& reached, bool& claimed);
    // True when a queued id is reached and unclaimed; otherwise empties the queue.
    static bool hastNewAchievement();
    // Sets the claimed flag; a claim (true) is saved and drops the id from the queue.
    static void setAchievementInfo(const std::string& id, bool claimed);

    // ---- Candies (kinds 1 to 3) and owned items ----

    static void initOtherLockItems();
    static void initDiyHairs();
    // Adds delta to a kind's balance, never below 0, and saves it; another kind changes
    // nothing. A positive delta is recorded as the last reward whatever the kind.
    static void refreshUnlockItemNum(int kind, int delta);
    // The balance of kind 1 to 3; 0 for another kind.
    static int getUnlockItemNum(int kind);
    // Sets the item's flag; buying (true) pays its three prices and saves the flag.
    // It does not check the balances or whether the item is owned already: the caller does.
    static void setOtherItemUnlocked(const std::string& key, bool unlocked);
    static bool isOtherItemUnlocked(const std::string& key);
    // Sets the custom hair's flag; true is saved.
    static void setDiyHairUnlocked(const std::string& key, bool unlocked);
    static bool isDiyHairUnlocked(const std::string& key);

    // ---- Votes and rank ----

    // Reads "votes", the player's row of the votes table as default.
    static void initZazoVotes();
    // Adds n, saves, and records the player's place in the ranking before and after.
    static void addZazoVotes(int n);

    // ---- Photo album (at most 10, oldest first) ----

    static void initLocalPhotos();
    // A new photo's name (a 14-digit local time stamp, not used by any photo in the
    // album or on disk); with a full album the oldest photo and its file go. The album
    // is saved; the caller writes the picture to getLocalPhotoPath(name).
    static std::string addLocalPhoto();
    // Deletes the photo's file and entry; "" and no change outside 0 to size - 1.
    static std::string removeLocalPhoto(int index);
    static void saveLocalPhotos();
    static std::vector<PicInfo> getLocalPhotos();
    static int getLocalPhotosSize();
    // The album's record (its marked flag may be changed through it), or null.
    static PicInfo* getLocalPhotoInfo(int index);
    static bool is2LocalPhotoMax();
    // The temporary folder + "photo" + name + ".png".
    static std::string getLocalPhotoPath(const std::string& name);

    // ---- Mask pictures (at most 10, oldest first) ----

    static void initMasks();
    // A new mask's name (as for photos) with its anchor; with 10 masks the oldest and
    // its file go and the worn mask's number follows the shift. Saved; the caller
    // writes the picture to getMaskPath(name).
    static std::string addMask(const engine::Vec2& anchor);
    // Deletes the mask's file and entry, the worn mask's number following; "" and no
    // change outside 0 to count - 1.
    static std::string removeMask(int index);
    static void saveMasks();
    static std::vector<MaskInfo> getAllMasks();
    static MaskInfo* getMaskInfo(int index);
    // The temporary folder + "mask" + name + ".png".
    static std::string getMaskPath(const std::string& name);
    // True for a bare picture name: exactly 14 decimal digits.
    static bool isPictureName(const std::string& name);

    // ---- The memory-only look and caches ----

    static void initModelInfos();
    static void initStageInfos();
    // The player's look, for reading and writing.
    static ModelInfo& getModelInfo();
    static void setModelGameId(int gameId);
    static StageInfo& getStageInfo();
    // The task number; a first call after clearTask draws 1 to 3 and keeps it.
    static int getCurrentTask();
    // "tast001" to "tast003" for tasks 1 to 3, else "".
    static std::string getCurrentTaskName();
    static void clearTask();
    // Does nothing.
    static void getTaskDress(int task, std::string& a, std::string& b) {}
    // The player's finished makeup face, kept (retained) across scenes; may be null.
    static void setMakeupTexture(engine::Texture2D* texture);
    static engine::Texture2D* getMakeupTexture();
    // Painted surfaces kept across scenes by key; the first surface kept under a key stays.
    static engine::RenderTexture* getRenderData(const std::string& key);
    static void addRenderData(const std::string& key, engine::RenderTexture* surface);
    // The key's "new" badge flag, or `fallback` when never set.
    static bool isNewSprite(const std::string& key, bool fallback);
    static void setNewSprite(const std::string& key, bool isNew);
    // True when never set.
    static bool isScrollThumbFirstRun(const std::string& key);
    static void setScrollThumbFirstRun(const std::string& key, bool firstRun);
    // Look-ups in maps that nothing fills: "" for every key.
    static std::string getMapLockItemKey(const std::string& key);
    static std::string getMapDecoItem(const std::string& key);
    // Changes an existing entry only (so nothing, as the map is empty) and then saves it.
    static void setMapDecoItem(const std::string& key, const std::string& value);

    // ---- Texts ----

    // The message table's text for the key in the current language; the key itself when
    // the table has no row for it (also when the table could not be read).
    static std::string getMessageByKey(const std::string& key);

    // ---- Look-ups over the records ----

    // 1 to 4, else null.
    static PartnerInfo* getPartnerInfo(int id);
    static DiyHairInfo* getDiyHairInfo(const std::string& key);
    static DiyHairInfo* getDiyHairInfo(const std::string& hairId, const std::string& colourId);
    // The first custom hair of that shape and colour, "" when none.
    static std::string getDiyHairKey(const std::string& hairId, const std::string& colourId);
    // Puts a bow of `style` (a number in the text; 0 = none) on the custom hair: on the
    // place `decoName` names, or, when it is empty, on the first free place or (every
    // place taken) on the place of a turn shared by all hairs, whose name is returned
    // in decoName.
    static void setDiyHairDeco(const std::string& key, const std::string& style, std::string& decoName);
    static OtherLockItem* getOtherLockItem(const std::string& key);
    static MPositionType getPositionTypeByKey(const std::string& key);
    // "hand", "ground", "special"; anything else is none.
    static MPositionType getPositionTypeByString(const std::string& text);
    // The first item in key order with that position and variant, "" when none.
    static std::string getOtherItemKey(MPositionType position, const std::string& variantId);
    // The ids "001" to "050" for the dress-up prop list: owned items first, then by number.
    static std::vector<std::string> getPropSortInfos();
    // The twenty contestants by votes, most first; equal votes in id order.
    static std::vector<NPCVotesInfo> getNPCList();
    // The player's 1-based place in a ranking, 0 when absent.
    static int getPlayerRank(const std::vector<NPCVotesInfo>& ranking);

    // ---- Random rivals (the C library's lrand48, seeded by the game) ----

    // A draw from 0 to n - 1 that is neither a nor b (-1 excludes nothing); -1 when no
    // value is left.
    static int randomIntExcept(int n, int a, int b);
    // An id from base to base + n - 1 other than current's (an empty current counts as
    // "001"), padded as wide as current; "" when no value is left.
    static std::string randomStrExcept(int n, const std::string& current, int base);
    // A random rival's look that differs from `other` part by part. Eyes, mask, game id
    // and flag of `out` keep their values.
    static void getANPCData(ModelInfo& out, const ModelInfo& other);

    // ---- Class statics ----

    static int s_stars;    // -1 until read
    static int s_levelEx;  // -1 until read
    static int s_unlockItem01;
    static int s_unlockItem02;
    static int s_unlockItem03;
    static int s_zazoVotes;
    static int s_zazoVotesIncrease;  // the n of the last addZazoVotes
    static int s_zazoRankBefore;     // 1-based places around the last addZazoVotes
    static int s_zazoRankAfter;
    static bool s_bIsRankUp;        // the map clears it after showing the rise
    static int s_lastGetRewardId;   // kind of the last candy gain; the reward fly-in clears it
    static int s_lastGetRewardNum;  // its amount
    static int s_lastGetLevelEx;  // experience won by the last activity; the level fly-in adds and clears it
    static bool s_isLevelUp;      // the last addLevelEx raised the level
    // Set by the scene switch and the welcome scene, read and cleared by the scene base.
    static bool s_isLoaingReallyFinish;
    static std::vector<std::string> s_newAchievement;  // reached, unclaimed, not announced yet
    static std::map<std::string, AchievementInfo> s_allAchievements;
    static std::vector<PicInfo> s_localPhotos;
    static std::vector<MaskInfo> s_allMasks;
    static std::vector<OtherLockItem> s_otherLockItems;  // in key order
    static std::vector<DiyHairInfo> s_diyHairs;          // in key order
    static std::map<int, PartnerInfo> s_partnerInfos;
    static ModelInfo s_modelInfo;
    static StageInfo s_stageInfo;
    static std::string s_currentTask;  // "001" to "003", or "" before a draw
    static int s_lastTask;             // the map's last drawn task
    static std::map<std::string, bool> s_newSpriteInfos;
    static std::map<std::string, bool> s_scrollFirstRunInfos;
    static std::map<std::string, std::string> s_mapDecoInfos;
    static std::map<std::string, std::string> s_mapLockItemsIcons;
    static engine::RefPtr<engine::Texture2D> s_makeupTexture;  // may be null
    static std::unordered_map<std::string, engine::RefPtr<engine::RenderTexture>> s_modelMakeupData;
    // The pixel tests' one-entry cache: the decoded picture of the sprite last tested.
    // The sprite is weak, so a sprite that died (and a new one at its address) misses.
    static engine::RefPtr<engine::Image> s_lastImage;
    static engine::WeakRef<engine::Sprite> s_lastSprite;

  private:
    static void loadBalances();

    // Balances and votes were read from the store; until then a change would overwrite
    // the saved value with one counted from 0.
    static bool s_balancesLoaded;
    static bool s_votesLoaded;
    static bool s_isDataInitialized;
    static int s_diyDecoTurn;  // the turn of setDiyHairDeco, shared by all hairs
};
