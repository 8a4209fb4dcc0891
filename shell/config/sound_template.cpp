/*
 * Holds the game's sounds as a constant list and copies it into the look-up table, adding the play
 * mode, delay and volume that all rows share. Scenes address a sound by its key, whose part before
 * the colon names a group that Lis can return as a whole. Common::loadCommonEffect uses this to
 * preload the "Common" group. The values are the same in every language, but a change of the
 * language name still discards the rows and builds them again.
 */
#include "shell/config/sound_template.h"

#include <memory>

namespace {

// One line of the list below. The lines are initialised by position, so a new field must be added
// to every line in the same place, or go at the end, where lines that omit it get zero or null.
struct SoundRow {
    // Matched exactly, with upper and lower case distinct. The group prefix has an effect of its
    // own: any row starting with "Common:" joins the preload, wherever it stands in the list, as
    // "Common:longSFX" near the end does. Lis returns a group in key order and not in list order,
    // so "P004" gives "P004:change" before "P004:makeup_tip".
    const char* key;
    // One or more paths joined by ":", so a path cannot contain a colon itself. "P004:change"
    // offers five files, "sound/zazo006.mp3" to "sound/zazo010.mp3", and "Common:button" just one.
    // Different keys may share a file: "BGM:bgm_hair" and "BGM:bgm_makeup" name the same music,
    // and "P006:change" reuses all five files of "P004:change" and adds one.
    const char* files;
    // True for every "BGM:" row and for two effects, "Common:water" and "P010:progress".
    bool loop;
    // Zero except for two rows, "Common:brush" with 0.8 and "Common:wipe" with 0.7.
    float duration;
    // In this list the text is either empty or the row's own key. A row whose key is renamed needs
    // the same change here, or it goes on naming the old key.
    const char* exclusion;
};

// Every row picks its files without immediate repetition, starts at once at full volume.
const char* const kMode = "NoRepetitionRandom";
// The delay and the volume have no column in SoundRow. A sound that needs its own value requires a
// new field there and a matching change in InitData; altering the constant changes every sound.
const float kDelay = 0;
const float kVolume = 1.0f;

// Keys a scene plays without a row here play nothing and return -1. One such key stays
// so on purpose: "P010:male01NoVO", the party's greeting without voice-over, which then
// waits out its minimum time instead of a voice.
// clang-format off
// key, files, loop, duration (s), exclusion keys
const SoundRow kRows[] = {
    {"Common:button", "sound/button.mp3", false, 0, ""},
    {"Common:camera", "sound/camera.mp3", false, 0, ""},
    {"Common:close", "sound/close.mp3", false, 0, ""},
    {"Common:popup", "sound/popup.mp3", false, 0, ""},
    {"Common:menu", "sound/Common_menu.mp3", false, 0, "Common:menu"},
    {"Common:getfree", "sound/getfree.mp3", false, 0, "Common:getfree"},
    {"Common:click", "sound/Common_click.mp3", false, 0, ""},
    {"Common:SFX", "sound/Common_SFX.mp3", false, 0, ""},
    {"Common:straight", "sound/Common_straight.mp3", false, 0, ""},
    {"Common:shampoo01", "sound/Spa_012.mp3", false, 0, ""},
    {"Common:shampoo02", "sound/Spa_006_1.mp3:sound/Spa_006_2.mp3", false, 0, ""},
    {"Common:brush", "sound/Common_brush.mp3", false, 0.8f, "Common:brush"},
    {"Common:change", "sound/Common_change.mp3", false, 0, "Common:change"},
    {"Common:done", "sound/Common_done.mp3", false, 0, "Common:done"},
    {"Common:box_close", "sound/Common_box_close.mp3", false, 0, ""},
    {"Common:box_move", "sound/Common_box_move.mp3", false, 0, ""},
    {"Common:box_open", "sound/Common_box_open.mp3", false, 0, ""},
    {"Common:box_new", "sound/Common_box_new.mp3", false, 0, ""},
    {"Common:1", "sound/Common_1.mp3", false, 0, ""},
    {"Common:3", "sound/Common_3.mp3", false, 0, ""},
    {"Common:4", "sound/Common_4.mp3", false, 0, ""},
    {"Common:deco", "sound/deco.mp3", false, 0, ""},
    {"Common:diyshow", "sound/diyshow.mp3", false, 0, ""},
    {"Common:water", "sound/Common_water.mp3", true, 0, ""},
    {"Common:title", "sound/title.mp3", false, 0, ""},
    {"Common:enter", "sound/Common_014.mp3", false, 0, "Common:enter"},
    {"Common:gem_move", "sound/Common_charisma02.mp3", false, 0, ""},
    {"Common:wipe", "sound/Common_wipe.mp3", false, 0.7f, "Common:wipe"},
    {"Common:drop", "sound/Common_drop.mp3", false, 0, ""},
    {"Common:photo_move", "sound/Common_photo_move.mp3", false, 0, ""},
    {"Common:star", "sound/Common_016.mp3", false, 0, ""},
    {"Common:choose01", "sound/Common_choose01.mp3", false, 0, ""},
    {"Common:finish", "sound/Common_finish.mp3", false, 0, ""},
    {"BGM:bgm_main", "sound/bgm_main.mp3", true, 0, ""},
    {"BGM:bgm_Mystery", "sound/bgm_Mystery.mp3", true, 0, ""},
    {"BGM:bgm_makeup", "sound/bgm_makeup.mp3", true, 0, ""},
    {"BGM:bgm_hair", "sound/bgm_makeup.mp3", true, 0, ""},
    {"BGM:bgm_mask", "sound/bgm_Mystery.mp3", true, 0, ""},
    {"BGM:bgm_dresss", "sound/bgm_dresss.mp3", true, 0, ""},
    {"BGM:bgm_studio", "sound/bgm_studio.mp3", true, 0, ""},
    {"BGM:bgm_train", "sound/bgm_train.mp3", true, 0, ""},
    {"BGM:bgm_show01", "sound/bgm_show01.mp3", true, 0, ""},
    {"BGM:bgm_show02", "sound/bgm_show02.mp3", true, 0, ""},
    {"BGM:bgm_show03", "sound/bgm_show03.mp3", true, 0, ""},
    {"BGM:bgm_show04", "sound/bgm_show04.mp3", true, 0, ""},
    {"BGM:bgm_lobby", "sound/bgm_lobby.mp3", true, 0, ""},
    {"P001:welcome01", "sound/welcome01.mp3", false, 0, ""},
    {"P001:welcome02", "sound/welcome02.mp3", false, 0, ""},
    {"P001:welcome03", "sound/welcome03.mp3", false, 0, ""},
    {"P001:welcome04", "sound/welcome04.mp3", false, 0, ""},
    {"P004:makeup_tip", "sound/makeup_tip01.mp3:sound/makeup_tip02.mp3", false, 0, ""},
    {"P004:change", "sound/zazo006.mp3:sound/zazo007.mp3:sound/zazo008.mp3:sound/zazo009.mp3:sound/zazo010.mp3", false, 0, "P004:change"},
    {"P006:change", "sound/zazo005.mp3:sound/zazo006.mp3:sound/zazo007.mp3:sound/zazo008.mp3:sound/zazo009.mp3:sound/zazo010.mp3", false, 0, "P006:change"},
    {"P006:dress_tip", "sound/dress_tip01.mp3:sound/dress_tip02.mp3", false, 0, ""},
    {"P003:hair_talk01", "sound/hair_talk01.mp3", false, 0, ""},
    {"P003:hair_talk02", "sound/hair_talk02.mp3", false, 0, ""},
    {"P003:hair_tip", "sound/zazo016.mp3:sound/zazo017.mp3:sound/zazo018.mp3", false, 0, ""},
    {"P003:hood", "sound/P003_hood.mp3", false, 0, ""},
    {"P003:switch", "sound/P003_switch.mp3", false, 0, ""},
    {"P005:train_talk", "sound/train_talk.mp3", false, 0, ""},
    {"P002:studio_talk", "sound/studio_talk.mp3", false, 0, ""},
    {"P002:studio_tip", "sound/studio_tip.mp3", false, 0, ""},
    {"P002:closer", "sound/P002_closer.mp3", false, 0, ""},
    {"P010:right", "sound/P010_right.mp3", false, 0, ""},
    {"P010:show_host01", "sound/show_host01.mp3", false, 0, ""},
    {"P010:show_host02", "sound/show_host02.mp3", false, 0, ""},
    {"P010:movein", "sound/P010_movein.mp3", false, 0, ""},
    {"P010:show_result", "sound/show_result.mp3", false, 0, ""},
    {"P010:win01", "sound/zazo026.mp3", false, 0, ""},
    {"P010:win02", "sound/zazo028.mp3", false, 0, ""},
    {"P010:vote_up", "sound/zazo029.mp3:sound/zazo030.mp3", false, 0, ""},
    {"P010:progress", "sound/P010_progress.mp3", true, 0, ""},
    {"P010:win", "sound/win.mp3", false, 0, ""},
    {"P010:cheer", "sound/P010_cheer.mp3", false, 0, ""},
    {"P010:male01", "sound/male01.mp3", false, 0, ""},
    {"P010:male02", "sound/male02.mp3", false, 0, ""},
    {"P010:male03", "sound/male03.mp3", false, 0, ""},
    {"P010:male04", "sound/male04.mp3", false, 0, ""},
    {"P010:male05", "sound/male05.mp3", false, 0, ""},
    {"P011:mask_talk01", "sound/mask_talk01.mp3", false, 0, ""},
    {"P011:mask_talk02", "sound/mask_talk02.mp3", false, 0, ""},
    {"P012:npc", "sound/npc01.mp3:sound/npc02.mp3:sound/npc03.mp3:sound/npc04.mp3:sound/npc05.mp3:sound/npc06.mp3", false, 0, ""},
    {"P015:main_tip", "sound/main_tip.mp3", false, 0, ""},
    {"P008:laser", "sound/laser.mp3", false, 0, ""},
    {"P008:arm", "sound/arm.mp3", false, 0, ""},
    {"P008:paint", "sound/paint.mp3", false, 0, "P008:paint"},
    {"P008:ereaser", "sound/ereaser.mp3", false, 0, "P008:ereaser"},
    {"P005:coin", "sound/coin.mp3", false, 0, ""},
    {"P005:cloud_move", "sound/cloud_move.mp3", false, 0, ""},
    {"P005:monster", "sound/monster.mp3", false, 0, ""},
    {"P005:life", "sound/life.mp3", false, 0, ""},
    {"P005:magnet", "sound/magnet.mp3", false, 0, ""},
    {"P005:smoke", "sound/P005_smoke.mp3", false, 0, ""},
    {"Common:longSFX", "sound/longSFX.mp3", false, 0, ""},
    {"Common:noStar", "sound/noStar.mp3", false, 0, ""},
};
// clang-format on

}  // namespace

void SoundTemplate::InitData() {
    // This marks the table as built before the first row goes in. A look-up of this table made
    // from inside the loop would not start a second build; it would see only the rows inserted so
    // far.
    if (!ConfigDataTemplate<SoundTemplate>::beginBuild()) return;
    for (const SoundRow& r : kRows) {
        // Each row is its own heap object owned by the table. Pointers from Tem and Lis stay good
        // until the next rebuild or reset, which is why code that may trigger one should copy the
        // keys first, as Common::loadCommonEffect does.
        auto row = std::make_unique<SoundTemplate>();
        row->Key = r.key;
        row->Files = r.files;
        row->Mode = kMode;
        row->Duration = r.duration;
        row->Delay = kDelay;
        row->Loop = r.loop;
        row->Exclusion = r.exclusion;
        row->Volume = kVolume;
        // A key that is already present keeps its earlier row and the new one is dropped without
        // notice. To change a sound, edit its line; a second line with the same key further down
        // has no effect.
        ConfigDataTemplate<SoundTemplate>::insert(std::move(row));
    }
}
