/*
 * Defines the game-wide flags and the MUtils statics with their start values, and puts them back
 * on a reset. The state is shared by the other MUtils sources and the scenes; resetState is
 * registered with the engine during static initialisation. Start values stand twice, at the
 * definitions and in resetState, so a new or changed static needs both places edited.
 */
#include "game/m_utils.h"

#include "engine/base/state_reset.h"
#include "engine/render/image.h"
#include "engine/render/render_texture.h"
#include "engine/render/sprite.h"
#include "engine/render/texture2d.h"
#include "game/m_model_manager.h"

bool g_isMiniGameFinish = false;
bool g_isLetterFlyFirst = false;
float g_lastMapPosX = 0;
float g_scrollSpace = 10.0f;
bool M_CHANGE_TO_TTFFONT = true;
bool M_CHANGE_TO_BMFONT = false;

// -1 means not read yet; 0 could not mark that, as it is a valid star count and a valid
// experience.
int MUtils::s_stars = -1;
int MUtils::s_levelEx = -1;
int MUtils::s_unlockItem01 = 0;
int MUtils::s_unlockItem02 = 0;
int MUtils::s_unlockItem03 = 0;
int MUtils::s_zazoVotes = 0;
int MUtils::s_zazoVotesIncrease = 0;
int MUtils::s_zazoRankBefore = 0;
int MUtils::s_zazoRankAfter = 0;
bool MUtils::s_bIsRankUp = false;
int MUtils::s_lastGetRewardId = 0;
int MUtils::s_lastGetRewardNum = 0;
int MUtils::s_lastGetLevelEx = 0;
bool MUtils::s_isLevelUp = false;
bool MUtils::s_isLoaingReallyFinish = false;
std::vector<std::string> MUtils::s_newAchievement;
std::map<std::string, AchievementInfo> MUtils::s_allAchievements;
std::vector<PicInfo> MUtils::s_localPhotos;
std::vector<MaskInfo> MUtils::s_allMasks;
std::vector<OtherLockItem> MUtils::s_otherLockItems;
std::vector<DiyHairInfo> MUtils::s_diyHairs;
std::map<int, PartnerInfo> MUtils::s_partnerInfos;
ModelInfo MUtils::s_modelInfo;
StageInfo MUtils::s_stageInfo;
std::string MUtils::s_currentTask;
int MUtils::s_lastTask = 0;
std::map<std::string, bool> MUtils::s_newSpriteInfos;
std::map<std::string, bool> MUtils::s_scrollFirstRunInfos;
std::string MUtils::s_tryItOnKey;
bool MUtils::s_isNewPoster = false;
std::string MUtils::s_tryItOnName;
std::map<std::string, std::string> MUtils::s_mapDecoInfos;
std::map<std::string, std::string> MUtils::s_mapLockItemsIcons;
engine::RefPtr<engine::Texture2D> MUtils::s_makeupTexture;
std::unordered_map<std::string, engine::RefPtr<engine::RenderTexture>> MUtils::s_modelMakeupData;
engine::RefPtr<engine::Image> MUtils::s_lastImage;
engine::WeakRef<engine::Sprite> MUtils::s_lastSprite;
std::string MUtils::s_lastNpcFace = "000";
std::string MUtils::s_lastImageFile;
int MUtils::s_pixelDecodeCount = 0;
bool MUtils::s_balancesLoaded = false;
bool MUtils::s_votesLoaded = false;
bool MUtils::s_isDataInitialized = false;
int MUtils::s_diyDecoTurn = 0;

namespace {
// The comma operator drops the call's result and yields true, which lets the registration run as
// the initialiser of a constant.
const bool kResetRegistered = (engine::addStateReset("MUtils", [] { MUtils::resetState(); }), true);
}  // namespace

void MUtils::resetState() {
    (void)kResetRegistered;
    g_isMiniGameFinish = false;
    g_isLetterFlyFirst = false;
    g_lastMapPosX = 0;
    g_scrollSpace = 10.0f;
    M_CHANGE_TO_TTFFONT = true;
    M_CHANGE_TO_BMFONT = false;

    s_stars = -1;
    s_levelEx = -1;
    s_unlockItem01 = s_unlockItem02 = s_unlockItem03 = 0;
    s_zazoVotes = 0;
    s_zazoVotesIncrease = 0;
    s_zazoRankBefore = s_zazoRankAfter = 0;
    s_bIsRankUp = false;
    s_lastGetRewardId = s_lastGetRewardNum = 0;
    s_lastGetLevelEx = 0;
    s_isLevelUp = false;
    s_isLoaingReallyFinish = false;
    s_newAchievement.clear();
    s_allAchievements.clear();
    s_localPhotos.clear();
    s_allMasks.clear();
    s_otherLockItems.clear();
    s_diyHairs.clear();
    s_partnerInfos.clear();
    // Assigning a fresh record takes the defaults from the record type, so a field added there is
    // reset without a change here.
    s_modelInfo = ModelInfo();
    s_stageInfo = StageInfo();
    s_currentTask.clear();
    s_lastTask = 0;
    s_newSpriteInfos.clear();
    s_scrollFirstRunInfos.clear();
    s_tryItOnKey.clear();
    s_isNewPoster = false;
    s_tryItOnName.clear();
    s_mapDecoInfos.clear();
    s_mapLockItemsIcons.clear();
    // Drops this class's reference only; a texture that another owner still holds lives on.
    s_makeupTexture.reset();
    s_modelMakeupData.clear();
    // The image, its sprite and its file name describe one cache entry, so all three are emptied
    // in this reset.
    s_lastImage.reset();
    s_lastSprite.reset();
    s_lastNpcFace = "000";
    // These positions are kept by MModelManager, outside this class, and are cleared here along
    // with the rest.
    MModelManager::resetKeptPositions();
    s_lastImageFile.clear();
    s_pixelDecodeCount = 0;
    // Has to go false along with the candy balances zeroed above: left true, the next change would
    // count from 0 and save that over the stored balance. The votes flag below follows the same
    // rule.
    s_balancesLoaded = false;
    s_votesLoaded = false;
    s_isDataInitialized = false;
    s_diyDecoTurn = 0;
}
