#pragma once
// MUtils: the game state of the whole run and its save model, with the look-ups
// over the shared records and the rival generator.
//
// One class of statics, in source files by concern: the class statics and the
// reset (m_utils.cpp), progress over the settings store — stars, level, votes,
// candies, props, custom hairs, achievements (m_utils_state.cpp), the photo album
// and the mask pictures (m_utils_pictures.cpp), the memory-only look and caches
// (m_utils_session.cpp), texts by key and small text helpers (m_utils_text.cpp), look-ups
// over the records (m_utils_records.cpp) and random rivals (m_utils_rivals.cpp); and the
// game utilities the scenes share: label fitting and counting (m_utils_labels.cpp), node
// animations, sliding tools and the tip hand (m_utils_animations.cpp), pixel hit tests
// (m_utils_pixels.cpp), nodes made from layouts and node geometry (m_utils_nodes.cpp),
// the one- and two-button dialogs (m_utils_dialogs.cpp), sounds with a callback and
// particles along curves (m_utils_effects.cpp), picture variants (m_utils_files.cpp) and
// dressing a skeleton character from a look (m_utils_dress.cpp).
//
// Saved progress lives in the engine's settings store, each write flushed at once;
// values read back from it are outside input and are checked as they are read (a
// number that does not parse or lies outside its range keeps the default, a picture
// name must be a bare 14-digit time stamp). Everything runs on the GL thread.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/ref.h"
#include "engine/base/ref_vector.h"
#include "engine/math/color.h"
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

class ZXSkeletonAnimation;

namespace engine {
class FiniteTimeAction;
class Image;
class Label;
class Node;
class ProgressTimer;
class RenderTexture;
class Sprite;
class Texture2D;
}  // namespace engine
class QVModalDialog;
class ZXButton;
class ZXLayerJson;
class ZXScrollLayer;
class ZXTouchEvent;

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
    // An item handed to the next dress-up scene to put on: a category key ("mask" or
    // "prop") and an item name. The mask design and the mystery house set it just before
    // they switch there (through P006::setTryItOn, or this where a scene may not name
    // another); the dress-up scene clears it when it starts. Memory only.
    static void setTryItOn(const std::string& key, const std::string& name);
    // Look-ups in maps that nothing fills: "" for every key.
    static std::string getMapLockItemKey(const std::string& key);
    static std::string getMapDecoItem(const std::string& key);
    // Changes an existing entry only (so nothing, as the map is empty) and then saves it.
    static void setMapDecoItem(const std::string& key, const std::string& value);

    // ---- Texts ----

    // The message table's text for the key in the current language; the key itself when
    // the table has no row for it (also when the table could not be read).
    static std::string getMessageByKey(const std::string& key);

    // The text after the last ":" (the whole text without one).
    static std::string getLastKey(const std::string& text);
    // The texts joined with "|".
    static std::string getStringWithSeparate(const std::vector<std::string>& texts);
    // The first character as an ASCII lower (upper) case letter, in place; returns the text.
    static std::string& getFirstCharLower(std::string& text);
    static std::string& getFirstCharUpper(std::string& text);
    // "%d-%d-%d %d:%d:%d" read as local calendar time (no daylight saving), in seconds;
    // -1 for a text that does not read so.
    static int64_t stringToDatetime(const std::string& text);
    // Local time as "%Y-%m-%d %H:%M:%S" (not the 14 digits of ZXUtils::getSystemYMDHMS).
    static std::string getSystemYMDHMS();

    // ---- Labels ----

    // English only: the TrueType size drops by fontDelta. Then one line at its natural
    // width, or wrapped at `width` when that line (times the x scale) is at least as wide.
    static void modifyText(engine::Label* label, float width, int fontDelta = 0);
    // Scales the label into the box: with fit to the smaller of the two fitting scales (it
    // may grow), without to the smallest of them and its scale (it never grows). Nothing
    // for a 0 x 0 box or a label without size.
    static void setLabelLimit(engine::Label* label, const engine::Size& box, bool fit);
    // Shows prefix + from + suffix, then counts to `to` every 0.01 s: half of what is left,
    // or 1 when fewer than 4 are left. Tag kLabelCountTag on the label.
    static void setLabelByAni(engine::Label* label, int from, int to, const std::string& prefix = "",
                              const std::string& suffix = "");
    // The game's font: a label not on "fonts/system.ttf" is switched to it and returned;
    // null when it had it already (the bitmap-font twin is off in this build).
    static engine::Label* changeToOwnerFont(engine::Label* label);
    // Four copies in `colour` one z below the label, moved by (+-width, +-width).
    static void createOutline(engine::Label* label, const engine::Color3B& colour, float width);
    // One copy in `colour` at the label's position plus offset, z -2.
    static void createShadow(engine::Label* label, const engine::Color3B& colour, const engine::Vec2& offset);

    // ---- Node animations (engine action tags below) ----

    static constexpr int kRotateTipTag = 1100;
    static constexpr int kBreathingTag = 350;
    static constexpr int kQBreathingTag = 351;
    static constexpr int kCircleTag = 1000;
    static constexpr int kMoveInToolTag = 9901;
    static constexpr int kMoveOutToolTag = 9902;
    static constexpr int kTipsHandTag = 771;
    static constexpr int kLabelCountTag = 1101;
    static constexpr const char* kTipsHandName = "tipsHand";
    static constexpr const char* kTipsHandFile = "game/ui/hand.png";

    static void runActionRotateTip(engine::Node* node);
    static void stopActionRotateTip(engine::Node* node);
    static void runActionBreathing(engine::Node* node, float duration, float factor);
    static void stopActionBreathing(engine::Node* node);
    static void runActionQBreathing(engine::Node* node, bool loop);
    static void stopActionQBreathing(engine::Node* node);
    static void runActionQScale(engine::Node* node, float scale, bool loop);
    // times -1: forever.
    static void runActionJump(engine::Node* node, int times, float pause);
    // A touch-aware node is replaced by a clone that falls; the node goes.
    static void runActionFalling(engine::Node* node);
    static void runActionBlink(engine::Node* node, float pause);
    static void runActionCircle(engine::Node* node, float interval, float radius, float speed,
                                const engine::Vec2& offset);
    static void stopActionCircle(engine::Node* node);
    static void runActionVisible(engine::Node* node, bool visible, float delay);

    // Slides the node in from its position + offset after `delay` (shown, the sound key
    // played), then the callback. A touch-aware node whose saved position is (0, 0) saves
    // its position first. Stops a slide out.
    static void moveInTool(engine::Node* node, float duration, const engine::Vec2& offset,
                           std::function<void()> callback = {}, float delay = 0,
                           const std::string& soundKey = "");
    // Slides it out by offset after `delay`, hides it, puts it back, then the callback.
    static void moveOutTool(engine::Node* node, float duration, const engine::Vec2& offset,
                            std::function<void()> callback = {}, float delay = 0);
    // The hand "tipsHand" on parent (z 9999, hidden); after 4 s it shows the way from -> to
    // twice, then waits 4 s, forever (tag 771 on the parent).
    static engine::Sprite* createTipsHand(engine::Node* parent, const engine::Vec2& from,
                                          const engine::Vec2& to);
    static void removeTipsHand(engine::Node* parent);

    // ---- Geometry ----

    static engine::Vec2 circleTo(const engine::Vec2& centre, float radius, float angle, bool flip);
    // (0, 0) for a null node.
    static engine::Vec2 getWorldPosition(const engine::Node* node);
    // In target's space (null: the node's parent).
    static engine::Vec2 getNodePosition(const engine::Node* node, const engine::Node* target = nullptr);
    // A point of from's space in to's space.
    static engine::Vec2 getPositionFromTo(const engine::Vec2& point, const engine::Node* to,
                                          const engine::Node* from);
    // The world point in the node's parent's space.
    static engine::Vec2 getNodeSpace(const engine::Node* node, const engine::Vec2& worldPoint);
    static bool isIPad();

    // ---- Pixel hit tests ("opaque": alpha above kOpaqueAlpha) ----

    static constexpr int kOpaqueAlpha = 50;
    // The touch lies on an opaque pixel of the sprite's picture.
    static bool isTouchInPixel(engine::Sprite* sprite, ZXTouchEvent* event);
    static bool isTouchInPixel(engine::Sprite* sprite, const engine::Vec2& worldPoint);
    // The point (sprite space) lies on an opaque pixel at least dx, dy inside the picture,
    // with at least one opaque pixel dx left or right or dy up or down of it.
    static bool isSpriteInSpriteByPixel(const engine::Vec2& point, engine::Sprite* sprite, int dx, int dy);
    static bool isSpriteInSpriteByPixel(engine::Sprite* sprite, engine::Sprite* other, bool byPixel);
    // Opaque points on a 2-pixel grid (y up), thinned so that no two lie closer than 10.
    static std::vector<engine::Vec2> getSpritePixelPoints(engine::Sprite* sprite);
    // The sprite's picture, decoded once for a run of tests on it; null when it cannot be read.
    static engine::Image* getSpriteImage(engine::Sprite* sprite);
    // How many pictures the pixel tests decoded (tests).
    static int s_pixelDecodeCount;

    // ---- Nodes made from layouts ----

    // The layout's button of the name, or a button made from its sprite of the name that
    // takes the sprite's place; null when neither exists.
    static ZXButton* getButtonFromJson(ZXLayerJson* layout, const std::string& name);
    // A progress timer in the sprite's place: "O" radial, "LR", "RL", "BT" bars, any other
    // text top to bottom.
    static engine::ProgressTimer* createProgressBar(engine::Sprite* sprite, const std::string& type);
    static engine::ProgressTimer* createProgressBar(ZXLayerJson* layout, const std::string& name,
                                                    const std::string& type);
    // The union of the boxes of the node's children that have a size, in the node's space;
    // false (and the box untouched) when none has.
    static bool childrenBox(const engine::Node* node, engine::Rect* box);
    // A nested layout keeps the window's size and ignores its anchor, so a middle anchor
    // would move it by half the window. This gives the node the box of what its children
    // draw (from its origin) and places it by its anchor, without moving it on screen.
    // Nothing changes for a node without children.
    static void fitToChildren(engine::Node* node);
    // A clipping node of the sprite's picture on the layout's sprite, registered as name + "Clipping".
    static engine::Sprite* createClippingArea(ZXLayerJson* layout, const std::string& name);
    // The touch rect becomes the union with the node held as its user object; false without one.
    static bool setSpriteTouchRect(engine::Sprite* sprite);
    static bool isScrollTouchEnabel(ZXScrollLayer* list, ZXTouchEvent* event);

    // ---- Dialogs ----

    static constexpr int kDialogCloseTag = 3103;
    // The layout centred in a modal dialog on parent (z 1001) whose button runs the callback.
    static QVModalDialog* showDialogOneButton(engine::Node* parent, const std::string& layoutPath,
                                              const std::string& buttonName, std::function<void()> callback,
                                              const std::string& titleKey = "");
    // The same with two buttons (z 1000); the callback gets the clicked node.
    static QVModalDialog* showDialogTwoButton(engine::Node* parent, const std::string& layoutPath,
                                              const std::string& firstName, const std::string& secondName,
                                              std::function<void(engine::Node*)> callback,
                                              const std::string& firstTitleKey = "",
                                              const std::string& secondTitleKey = "");

    // ---- Sounds and particles ----

    // Plays the key; the callback runs when the sound ends (never when it is stopped: no
    // time-out), or for a key that plays nothing after the minimum wait, on the node (on
    // the shared timer without one). The callback is tied to the node: it does not run
    // once the node is gone. Returns the sound id or -1.
    static int playEffectWithCallback(engine::Node* node, const std::string& key,
                                      std::function<void()> callback, float minimumWait);
    // Without a curve file the particle plays at point on a holder node of parent; with
    // one it runs along each curve of the file.
    static void runActionParticle(engine::Node* parent, const std::string& particleFile,
                                  const engine::Vec2& point, int z, const std::string& curveFile = "",
                                  float duration = 0, bool closed = false, bool loop = false);
    // For each curve: a place at its first point, then one Bezier move per further point,
    // each duration / n long (n the curve's points). Bad indices are skipped with a log line.
    static std::vector<engine::RefVector<engine::FiniteTimeAction>> readBezierActionPlist(
        const std::string& file, float duration, bool closed);

    // ---- Picture variants ----

    // The name with its last (suffix + extension) characters replaced by suffix +
    // extension when that file exists; the name unchanged otherwise (or when too short).
    static std::string newFilePath(const std::string& name, const std::string& suffix,
                                   const std::string& extension);
    // With ".jpg" for a name ending so, else ".png".
    static std::string newImageFilePath(const std::string& name, const std::string& suffix);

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

    // ---- Dressing a skeleton character ----

    // Plays the skeleton's first animation on track 0; nothing when it has none.
    static void playDefaultAnimation(ZXSkeletonAnimation* skeleton, bool loop);
    // Dresses the skeleton completely in the look: skin, face, hair, clothes, accessories,
    // mask and props. A rival ("npc..." name) gets a random face, never the one the
    // previous rival got; anyone else wears the player's makeup face when there is one.
    static void setDressInfo(ZXSkeletonAnimation* skeleton, const ModelInfo& look);
    // In the player's look.
    static void setDressInfo(ZXSkeletonAnimation* skeleton);

    // ---- Class statics ----

    static int s_stars;    // -1 until read by initAllData or the getter
    static int s_levelEx;  // -1 until read by initAllData or the getter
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
    static std::string s_tryItOnKey;   // "" when nothing is pending
    // The studio saved a new poster that the map has not shown yet (the map clears it).
    static bool s_isNewPoster;
    static std::string s_tryItOnName;
    static std::map<std::string, std::string> s_mapDecoInfos;
    static std::map<std::string, std::string> s_mapLockItemsIcons;
    static engine::RefPtr<engine::Texture2D> s_makeupTexture;  // may be null
    static std::unordered_map<std::string, engine::RefPtr<engine::RenderTexture>> s_modelMakeupData;
    // The pixel tests' one-entry cache: the decoded picture of the sprite last tested.
    // The sprite is weak, so a sprite that died (and a new one at its address) misses.
    static engine::RefPtr<engine::Image> s_lastImage;
    static engine::WeakRef<engine::Sprite> s_lastSprite;
    static std::string s_lastNpcFace;  // the face the last dressed rival got, "000" at start
    // The picture file the cached image was decoded from: a sprite that shows another
    // picture misses too.
    static std::string s_lastImageFile;

  private:
    static void loadBalances();

    // Balances and votes were read from the store; until then a change would overwrite
    // the saved value with one counted from 0.
    static bool s_balancesLoaded;
    static bool s_votesLoaded;
    static bool s_isDataInitialized;
    static int s_diyDecoTurn;  // the turn of setDiyHairDeco, shared by all hairs
};
